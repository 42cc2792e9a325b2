// CWkeWebkitWnd: the child window of the web view control. It owns the wke view, forwards mouse,
// keyboard, focus and input-method input to it, runs its update step on a 50 ms timer and paints
// the view's off-screen image.
//
// Lifetime: made by CWkeWebkitUI::DoInit; the view lives from WM_CREATE to WM_DESTROY. Once
// its window was made, the object deletes itself after the window is gone (OnFinalMessage) and
// clears its host's pointer to it; when Create fails, its maker deletes it. UI thread only.
#pragma once

#include <UiLib/WindowWnd.h>
#include <wke.h>

#include <windows.h>

class CWkeWebkitUI;

class CWkeWebkitWnd : public UiLib::CWindowWnd, public _wkeBufHandler {
public:
    // How the windows make and end their views. wke's own functions unless a test puts a
    // recording view in between; applies to views made afterwards.
    struct ViewFunctions {
        wkeWebView(WKE_CALL* create)();
        void(WKE_CALL* destroy)(wkeWebView view);
    };
    static ViewFunctions DefaultViewFunctions();
    static void SetViewFunctions(const ViewFunctions& functions);

    explicit CWkeWebkitWnd(CWkeWebkitUI* host);
    // Normally the object deletes itself when its window goes. Deleted while the window still
    // exists, it destroys the view and the window without calling the host.
    ~CWkeWebkitWnd() override;

    // The view, or NULL before WM_CREATE, after WM_DESTROY and when it could not be made.
    wkeWebView GetView() const;
    // Called by a host that goes away first: the window no longer reaches it.
    void DetachHost();

    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // _wkeBufHandler: a changed area of the off-screen image, repainted on the next WM_PAINT.
    void OnBufUpdated(HDC dc, int x, int y, int width, int height) override;

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    LRESULT OnCreate();
    void OnDestroy();
    void OnSize();
    void OnPaint();
    bool OnMouse(UINT uMsg, WPARAM wParam, LPARAM lParam);
    bool OnMouseWheel(WPARAM wParam, LPARAM lParam);
    bool OnContextMenu(LPARAM lParam);
    bool OnKey(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void PlaceInputMethodWindows();
    void DestroyView();

    CWkeWebkitUI* host_;         // not owned
    wkeWebView view_ = nullptr;  // owned
    ViewFunctions functions_;    // the pair that made view_
    bool created_ = false;       // WM_CREATE succeeded
};
