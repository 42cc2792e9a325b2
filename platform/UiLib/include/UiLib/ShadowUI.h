// CShadowUI: a soft shadow around a window, drawn in a layered window that stays just behind
// it and follows its moves, size and visibility (SetWindowPos with SWP_HIDEWINDOW or
// SWP_SHOWWINDOW included). A size of 0 shows nothing.
#pragma once

#include "UiEvents.h"
#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class CPaintManagerUI;

class UILIB_API CShadowUI : private IMessageFilterUI {
public:
    CShadowUI();
    ~CShadowUI();
    CShadowUI(const CShadowUI&) = delete;
    CShadowUI& operator=(const CShadowUI&) = delete;

    void ShowShadow(bool show);  // takes effect at Create, and at once afterwards
    bool IsShowShadow() const;
    // Makes the shadow window for the manager's window and starts following it.
    bool Create(CPaintManagerUI* manager);

    bool SetSize(int size);          // pixels beyond each edge, 0..20
    bool SetSharpness(int sharpness);  // pixels over which the edge fades, 0..20
    bool SetDarkness(BYTE darkness);   // alpha at the window's edge
    bool SetPosition(int x, int y);    // offset of the shadow, -20..20
    bool SetColor(COLORREF color);
    int GetSize() const;
    HWND GetHWND() const;  // the shadow window, NULL before Create

private:
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Update();

    CPaintManagerUI* manager_ = nullptr;  // not owned
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;  // owned
    bool show_ = false;
    int size_ = 0;
    int sharpness_ = 5;
    BYTE darkness_ = 150;
    int x_ = 0;
    int y_ = 0;
    COLORREF color_ = 0;
    bool dirty_ = true;         // the picture must be drawn again
    SIZE rendered_ = {0, 0};    // size of the picture in the layered window
};

}  // namespace UiLib
