// The boss-key dialog: shows the stored boss key, captures the next key pressed in it, and on
// Yes stores the key and the on/off switch and tells the owner to register or drop the hot key
// (WM_SET_BOSS_KEY or WM_CLEAR_BOSS_KEY with the key). Posts WM_DIALOG_CLOSED when it closes.
#pragma once

#include "MaskedDialog.h"
#include "VellConfig.h"

#include <UiLib/UiLib.h>

class CSetBossWnd : public CMaskedDialog {
public:
    explicit CSetBossWnd(HWND owner) : CMaskedDialog(owner) {}

    LPCTSTR GetWindowClassName() const override { return L"BossWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"BossWnd.xml"; }

private:
    friend void BossKeyNames(CSetBossWnd* dialog, int code);

    void OnInit();
    void OnYes();
    void ShowKeyCharacter(int code);

    CVellConfig config_;
    UiLib::CControlUI* laHotKey_ = nullptr;
    UiLib::COptionUI* opCode_ = nullptr;  // selected: the boss key is off
    int capturedKey_ = -1;                // the last key pressed in the dialog; -1 none
};

// The name LaHotKey shows for a virtual-key code ("F5", "Ctrl", ...), NULL for codes shown as
// the character with their code.
const wchar_t* BossKeyName(int code);

// Sets LaHotKey to the code's name; a code without a name leaves the text as it is.
void BossKeyNames(CSetBossWnd* dialog, int code);
