// Test helpers for UiLib: a paint manager on a message-only window (no display needed), input
// fed to it as window messages, a notification recorder and image helpers.
#pragma once

#include <UiLib/UiLib.h>

#include <windows.h>

#include <string>
#include <vector>

// A message-only window whose messages go to its paint manager.
class HeadlessWindow : public UiLib::CWindowWnd {
public:
    HeadlessWindow(int cx = 800, int cy = 600);
    ~HeadlessWindow() override;

    LPCTSTR GetWindowClassName() const override { return L"UiLibTestHeadless"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Builds the skin text into the manager and attaches it; NULL when it does not build.
    UiLib::CControlUI* Build(const wchar_t* xml, UiLib::IDialogBuilderCallback* callback = nullptr);
    void Resize(int cx, int cy);
    void Layout();  // the pending layout pass (and "windowinit" the first time)

    UiLib::CControlUI* Find(const wchar_t* name) const { return pm.FindControl(name); }
    template <class T> T* FindAs(const wchar_t* name) const { return static_cast<T*>(pm.FindControl(name)); }

    // Mouse and keys, as the window would get them (client coordinates).
    void MoveTo(POINT pt);
    void Press(POINT pt);
    void Release(POINT pt);
    void Click(POINT pt);
    void Click(UiLib::CControlUI* control);
    void RightPress(POINT pt);
    void Wheel(POINT pt, int delta);
    void Key(UINT vk);
    void Type(const wchar_t* text);

    UiLib::CPaintManagerUI pm;
    UiLib::CDialogBuilder builder;
};

POINT CenterOf(const UiLib::CControlUI* control);

// Runs the thread's message loop for about ms milliseconds.
void PumpFor(DWORD ms);
// Runs the loop until done() or ms passed; gives done().
template <class F>
bool PumpUntil(F done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms)
        PumpFor(5);
    return done();
}

// Records notifications as "type:sender" (sender "-" when there is none).
class NotifyRecorder : public UiLib::INotifyUI {
public:
    explicit NotifyRecorder(std::vector<std::string>* log, const char* tag = "") : log_(log), tag_(tag) {}
    void Notify(UiLib::TNotifyUI& msg) override;

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

std::string Narrow(const wchar_t* text);

// A 32-bit DIB the tests paint into; pixels are 0xAARRGGBB.
class TestCanvas {
public:
    TestCanvas(int cx, int cy);
    ~TestCanvas();
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;
    HDC Dc() const { return dc_; }
    DWORD Pixel(int x, int y) const;   // without alpha: 0x00RRGGBB
    void Fill(DWORD rgb);

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* bits_ = nullptr;
    int cx_, cy_;
};

// Writes a PNG made of rectangles of solid ARGB colours (with alpha kept).
struct PngRect {
    RECT rc;
    DWORD argb;
};
bool WritePng(const std::wstring& path, int cx, int cy, const std::vector<PngRect>& rects);
std::wstring Widen(const std::string& text);
