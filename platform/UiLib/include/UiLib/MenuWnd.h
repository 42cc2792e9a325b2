// CMenuWnd: a pop-up menu built from a menu skin: <Window> with a <Menu> holding
// <MenuElement>s (code may add more elements). Make it with new: it deletes itself when its
// window ends. It closes on Escape, when it loses the keyboard focus (WM_KILLFOCUS only), and
// after an element was chosen.
//
// Menu-click message: UIMSG_MENUCLICK (WM_USER+121) is sent to the main manager's window when
// an element is chosen; wParam is a CDuiString* holding the element's name, valid during the
// call; lParam is 0; the result is not used. The menu is hidden while the message is handled.
#pragma once

#include "DuiString.h"
#include "PaintManagerUI.h"
#include "StringOrId.h"
#include "UiEvents.h"
#include "UiLibExport.h"
#include "WindowWnd.h"

#include <windows.h>

#include <map>

namespace UiLib {

class CMenuUI;
class CMenuElementUI;

constexpr UINT UIMSG_MENUCLICK = WM_USER + 121;

// Placement of the menu against the point given to Init.
enum MenuAlignment {
    eMenuAlignment_Left = 1 << 1,    // the menu's left edge at the point
    eMenuAlignment_Top = 1 << 2,     // the menu's top edge at the point
    eMenuAlignment_Right = 1 << 3,   // the menu's right edge at the point
    eMenuAlignment_Bottom = 1 << 4,  // the menu's bottom edge at the point
};

class UILIB_API CMenuWnd : public CWindowWnd {
public:
    CMenuWnd();
    ~CMenuWnd() override;

    // Builds the skin, sizes the menu to it, places it at point (screen coordinates) and shows
    // it with the keyboard focus. ownerElement is kept for the caller (menus do not nest).
    void Init(CMenuElementUI* ownerElement, STRINGorID xml, POINT point, CPaintManagerUI* mainManager,
              std::map<CDuiString, bool>* checkMap = nullptr,
              DWORD alignment = eMenuAlignment_Left | eMenuAlignment_Top);

    CMenuUI* GetMenuUI() const;
    // Measures the menu again (after code added elements) and keeps it on the work area.
    void ResizeMenu();
    CPaintManagerUI* GetMainManager() const;
    CMenuElementUI* GetOwnerElement() const;
    std::map<CDuiString, bool>* GetMenuCheckInfo() const;

    // An element was chosen: hide, tell the main window, close.
    virtual void OnItemClicked(CMenuElementUI* element);

    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnFinalMessage(HWND hWnd) override;
    void Place();

    CPaintManagerUI m_pm;
    CMenuUI* menu_ = nullptr;                     // owned by m_pm's tree
    CPaintManagerUI* mainManager_ = nullptr;      // not owned
    CMenuElementUI* ownerElement_ = nullptr;      // not owned
    std::map<CDuiString, bool>* checkMap_ = nullptr;  // not owned
    POINT point_ = {0, 0};
    DWORD alignment_ = eMenuAlignment_Left | eMenuAlignment_Top;
};

}  // namespace UiLib
