// WindowImplBase: a skinned top-level window. At WM_CREATE it takes the frame off, sets up its
// paint manager and the skin's resources (a folder, or a zip held in a resource), builds the
// skin with itself as builder callback, applies the skin's window size, attaches the tree,
// registers itself as notifier (after any notifier the build registered) and calls InitWindow.
// The skin's caption area drags the window, except over buttons, edits and other controls that
// take the mouse.
#pragma once

#include "DialogBuilder.h"
#include "PaintManagerUI.h"
#include "UiEvents.h"
#include "UiLibExport.h"
#include "WindowWnd.h"

#include <windows.h>

namespace UiLib {

// Where the skin comes from (the numbering follows the established one).
enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,         // files under the instance folder's skin folder
    UILIB_ZIPRESOURCE = 4,  // a zip archive held as resource type "ZIPRES" in the instance module
};

class UILIB_API WindowImplBase : public CWindowWnd,
                                 public CNotifyPump,
                                 public INotifyUI,
                                 public IMessageFilterUI,
                                 public IDialogBuilderCallback {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    virtual void InitWindow();
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR className) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // The builder's error when the skin did not load (file and line), else empty.
    CDuiString GetSkinError() const;

    CPaintManagerUI m_PaintManager;

protected:
    virtual CDuiString GetSkinFolder() = 0;
    virtual CDuiString GetSkinFile() = 0;
    UINT GetClassStyle() const override;
    virtual UILIB_RESOURCETYPE GetResourceType() const;
    virtual LPCTSTR GetResourceID() const;  // of the "ZIPRES" resource

    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

private:
    bool LoadSkinResources();

    CDuiString skinError_;
};

}  // namespace UiLib
