// A web view between the host window and a real wke view: it forwards every operation to the
// real view and records what reached it, so tests see the exact events, flags and points the
// window passes on and how often views are made and destroyed.
#pragma once

#include "WkeWebkitWnd.h"

#include <wke.h>

#include <string>
#include <vector>

struct ViewEvent {
    enum Kind { Mouse, Wheel, ContextMenu, KeyDown, KeyUp, KeyPress, Focus, Unfocus, Resize, LoadUrl, LoadFile };
    explicit ViewEvent(Kind k) : kind(k) {}
    Kind kind;
    UINT message = 0;  // Mouse
    int x = 0;         // Mouse, Wheel, ContextMenu; Resize: width
    int y = 0;         // Resize: height
    int delta = 0;     // Wheel
    unsigned code = 0;   // keys
    unsigned flags = 0;  // mouse and keys
    bool systemKey = false;
    std::wstring text;  // LoadUrl, LoadFile
};

class RecordingView final : public IWkeWebView {
public:
    explicit RecordingView(wkeWebView real) : real_(real) {}
    ~RecordingView() { wkeDestroyWebView(real_); }
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    void SetBufHandler(_wkeBufHandler* handler) override { real_->SetBufHandler(handler); }
    void LoadUrl(const wchar_t* url) override;
    void LoadFile(const wchar_t* path) override;
    void Resize(int width, int height) override;
    void Update() override { real_->Update(); }
    HDC GetViewDC() override { return real_->GetViewDC(); }
    bool MouseEvent(UINT message, int x, int y, unsigned flags) override;
    bool ContextMenuEvent(int x, int y, unsigned flags) override;
    bool MouseWheel(int x, int y, int delta, unsigned flags) override;
    bool KeyDown(unsigned code, unsigned flags, bool systemKey) override;
    bool KeyUp(unsigned code, unsigned flags, bool systemKey) override;
    bool KeyPress(unsigned code, unsigned flags, bool systemKey) override;
    void Focus() override;
    void Unfocus() override;
    wkeRect GetCaret() override { return useCaret ? caret : real_->GetCaret(); }
    const wchar_t* GetUrl() override { return real_->GetUrl(); }
    const wchar_t* GetTitle() override { return real_->GetTitle(); }
    bool IsLoading() override { return real_->IsLoading(); }

    std::vector<ViewEvent> events;
    bool useCaret = false;  // answer GetCaret with caret instead of the real view's
    wkeRect caret = {0, 0, 0, 0};

private:
    wkeWebView real_;
};

// The views the host windows make while installed (made through wke, wrapped in a recorder).
class RecordingViews {
public:
    // Puts the recorders between every host window made from now on and wke.
    RecordingViews();
    // Back to wke's own functions; views still alive stay recorders until destroyed.
    ~RecordingViews();
    RecordingViews(const RecordingViews&) = delete;
    RecordingViews& operator=(const RecordingViews&) = delete;

    static int Created();           // views made
    static int Destroyed();         // views destroyed
    static int StrayDestroys();     // destroy calls for a view that is not alive (a second destroy)
    static RecordingView* Last();   // the last view made, while it is alive, else NULL
    static void FailNextCreate();   // the next create gives NULL, as wke does when it cannot
};
