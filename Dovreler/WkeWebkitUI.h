// CWkeWebkitUI: the skinned control of the web view (skin class "wkeWebkit"). The page itself is
// shown by its child window CWkeWebkitWnd, which the control makes in DoInit, keeps on its
// place and shows only while the control is visible.
#pragma once

#include <UiLib/ControlUI.h>
#include <UiLib/UiEvents.h>

#include <windows.h>

#include <string>

class CWkeWebkitWnd;

class CWkeWebkitUI : public UiLib::CControlUI {
public:
    CWkeWebkitUI();
    // Closes the child window, which destroys the view and then deletes itself.
    ~CWkeWebkitUI() override;

    LPCTSTR GetClass() const override;               // "WbkWebkitUI"
    LPVOID GetInterface(LPCTSTR name) override;      // "WbkWebkit": this control
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    // While covered, the page's last image, so that layers above the control dim it.
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    // Covered by a layer of the window (the mask of a modal dialog): the child window is hidden
    // and the control draws the page's image itself, under whatever the window draws above it.
    void SetCovered(bool covered);
    bool IsCovered() const { return covered_; }

    // Load an address (http, https, file:///) or a local file into the view; nothing happens
    // while the control has no child window or no view.
    void NavigateTo(std::wstring url);
    void LoadFile(std::wstring path);

    // The child window, or NULL before DoInit and after the window went away.
    CWkeWebkitWnd* GetWebkitWnd() const;

private:
    friend class CWkeWebkitWnd;

    // Shows the child window exactly while the control and every container above it are shown
    // and no layer covers it.
    void SyncWindowVisibility();

    CWkeWebkitWnd* wnd_ = nullptr;  // owned through its window: it deletes itself
    bool covered_ = false;
};
