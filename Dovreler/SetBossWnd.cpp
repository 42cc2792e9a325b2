/*
 * Lets the user pick the boss key and switch it off. OnInit shows the stored key, each key press
 * replaces capturedKey_ and usually the label, and nothing is stored until OnYes. OnYes saves the
 * settings, posts the matching request to the owner and closes, while the No and close buttons
 * only close.
 */
#include "SetBossWnd.h"

#include "ModalDialog.h"
#include "WindowMessages.h"

using namespace UiLib;

namespace {

struct KeyName {
    int code;
    const wchar_t* name;
};

// F10 arrives only as a system key; its name is here too so that a stored F10 shows as "F10".
const KeyName kKeyNames[] = {
    {13, L"Return"}, {16, L"Shift"}, {17, L"Ctrl"}, {20, L"CapsLock"}, {27, L"Esc"}, {32, L"Space"},
    {93, L"Menu"},   {112, L"F1"},   {113, L"F2"},  {114, L"F3"},      {115, L"F4"}, {116, L"F5"},
    {117, L"F6"},    {118, L"F7"},   {119, L"F8"},  {120, L"F9"},      {121, L"F10"}, {122, L"F11"},
    {123, L"F12"},
};

constexpr int kF10 = 121;

}  // namespace

const wchar_t* BossKeyName(int code)
{
    for (const KeyName& key : kKeyNames) {
        if (key.code == code)
            return key.name;
    }
    return nullptr;
}

// Call this after ShowKeyCharacter, whose text it replaces when the code has a name. Code 116
// first shows as "t" and then becomes "F5"; code 65 has no name and stays "A".
void BossKeyNames(CSetBossWnd* dialog, int code)
{
    const wchar_t* name = BossKeyName(code);
    if (name != nullptr && dialog->laHotKey_ != nullptr)
        dialog->laHotKey_->SetText(name);
}

LRESULT CSetBossWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCLBUTTONDBLCLK:
        return 0;
    case WM_KEYDOWN:
        // Kept even when no name is known, as OnYes stores the code and not the label. The message
        // still goes on to the base class.
        capturedKey_ = static_cast<int>(wParam);
        ShowKeyCharacter(capturedKey_);
        BossKeyNames(this, capturedKey_);
        break;
    case WM_SYSKEYDOWN:
        // Alt with a key, and F10: captured, but only F10 changes the label.
        capturedKey_ = static_cast<int>(wParam);
        if (capturedKey_ == kF10 && laHotKey_ != nullptr)
            laHotKey_->SetText(L"F10");
        break;
    case WM_SYSCOMMAND:
        // F10 and Alt with a key are keys to capture here, not the way into the system menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    default:
        break;
    }
    return CMaskedDialog::HandleMessage(msg, wParam, lParam);
}

void CSetBossWnd::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit") {
        OnInit();
        return;
    }
    if (msg.sType != L"click" || msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (name == L"BtnClose" || name == L"BtnNo")
        CloseDialog();
    else if (name == L"BtnYes")
        OnYes();
}

void CSetBossWnd::OnInit()
{
    RemoveMaximizeBox(GetHWND());
    laHotKey_ = m_PaintManager.FindControl(L"LaHotKey");
    opCode_ = static_cast<COptionUI*>(m_PaintManager.FindControl(L"opCode"));
    // A true BossKey setting selects opCode_, which stands for switched off, matching what OnYes
    // saves.
    if (CVellConfig::IsTrue(config_.BossKey()) && opCode_ != nullptr)
        opCode_->Selected(true);
    // A text that is not a number gives 0, which has no name and leaves the label empty.
    const int stored = _wtoi(config_.BossNum().c_str());
    ShowKeyCharacter(stored);
    BossKeyNames(this, stored);
}

void CSetBossWnd::OnYes()
{
    int key = capturedKey_;
    // No key was pressed, so the stored one is kept; changing only the switch does not lose it.
    if (key == -1)
        key = _wtoi(config_.BossNum().c_str());
    const bool off = opCode_ != nullptr && opCode_->IsSelected();
    config_.SetBossKeyOff(off);
    // The key is saved and sent in both cases, so it is still there when the boss key is switched
    // on again.
    config_.SetBossNum(key);
    ::PostMessageW(Owner(), off ? WM_CLEAR_BOSS_KEY : WM_SET_BOSS_KEY, static_cast<WPARAM>(key), 0);
    CloseDialog();
}

void CSetBossWnd::ShowKeyCharacter(int code)
{
    if (laHotKey_ == nullptr)
        return;
    // The code itself is taken as a character, which fits letters and digits because their key
    // codes equal their upper-case characters: 65 is "A", 48 is "0".
    const wchar_t text[2] = {static_cast<wchar_t>(code), L'\0'};
    laHotKey_->SetText(text);
}
