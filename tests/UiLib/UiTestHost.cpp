/*
 * Lets tests drive controls without a visible window, and gives them message pumping, text
 * conversion, a notification log, a bitmap to paint on and PNG files to load. The headless window
 * passes its messages to its paint manager first, and the input helpers send ordinary window
 * messages, so controls react as they would to a user. Sent messages are handled before the helper
 * returns; only timers and posted messages need PumpFor().
 */
#include "UiTestHost.h"

#include <objidl.h>

#include <gdiplus.h>

#include <mutex>

using namespace UiLib;

HeadlessWindow::HeadlessWindow(int cx, int cy)
{
    // A message-only window gets messages but is never shown. It must exist before pm.Init(),
    // which takes its handle.
    Create(HWND_MESSAGE, L"headless", WS_POPUP, 0, 0, 0, cx, cy);
    pm.Init(GetHWND());
}

HeadlessWindow::~HeadlessWindow()
{
    // Done here while pm still exists, because destroying the window sends messages through
    // HandleMessage() to it.
    if (GetHWND() != nullptr)
        DestroyWindow(GetHWND());
}

LRESULT HeadlessWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (pm.MessageHandler(msg, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

CControlUI* HeadlessWindow::Build(const wchar_t* xml, IDialogBuilderCallback* callback)
{
    // Markup that doesn't load, or a tree that can't be created, gives nullptr and attaches
    // nothing.
    if (!builder.GetMarkup()->Load(xml))
        return nullptr;
    CControlUI* root = builder.Create(callback, &pm);
    if (root != nullptr)
        pm.AttachDialog(root);
    return root;
}

void HeadlessWindow::Resize(int cx, int cy)
{
    SetWindowPos(GetHWND(), nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    pm.NeedUpdate();
}

void HeadlessWindow::Layout() { pm.UpdateLayout(); }

void HeadlessWindow::MoveTo(POINT pt) { ::SendMessageW(GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y)); }

void HeadlessWindow::Press(POINT pt)
{
    // Moves first, as a real pointer would, so the control under it knows of the pointer before
    // the button goes down.
    MoveTo(pt);
    ::SendMessageW(GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

void HeadlessWindow::Release(POINT pt) { ::SendMessageW(GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }

void HeadlessWindow::Click(POINT pt)
{
    Press(pt);
    Release(pt);
}

// Uses the position from the last layout, so Layout() has to run before a control is clicked.
void HeadlessWindow::Click(CControlUI* control) { Click(CenterOf(control)); }

void HeadlessWindow::RightPress(POINT pt)
{
    MoveTo(pt);
    ::SendMessageW(GetHWND(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
}

void HeadlessWindow::Wheel(POINT pt, int delta)
{
    POINT screen = pt;
    // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates.
    ClientToScreen(GetHWND(), &screen);
    ::SendMessageW(GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
}

void HeadlessWindow::Key(UINT vk)
{
    ::SendMessageW(GetHWND(), WM_KEYDOWN, vk, 1);
    ::SendMessageW(GetHWND(), WM_KEYUP, vk, 0xC0000001);
}

void HeadlessWindow::Type(const wchar_t* text)
{
    // Sends one WM_CHAR for each UTF-16 unit and no key messages; an empty text sends nothing.
    for (const wchar_t* p = text; *p != 0; ++p)
        ::SendMessageW(GetHWND(), WM_CHAR, *p, 1);
}

POINT CenterOf(const CControlUI* control)
{
    const RECT& rc = control->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Sleeps up to 5 ms unless a message arrives, so waiting doesn't keep the processor busy.
        // The loop body runs at least once, even for 0 ms, and the unsigned difference stays right
        // when the tick count wraps.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

std::string Narrow(const wchar_t* text)
{
    if (text == nullptr)
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The length n counts the final null: "abc" gives 4 and a string of 3. A failed conversion
    // gives 0 and an empty string.
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Widen(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], n);
    return out;
}

void NotifyRecorder::Notify(TNotifyUI& msg)
{
    const std::string sender = msg.pSender != nullptr ? Narrow(msg.pSender->GetName()) : std::string("-");
    log_->push_back(tag_ + Narrow(msg.sType) + ":" + sender);
}

TestCanvas::TestCanvas(int cx, int cy) : cx_(cx), cy_(cy)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // A negative height stores the top row first, so pixel (x, y) is at y * cx + x.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<DWORD*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    Fill(0x000000);
}

TestCanvas::~TestCanvas()
{
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

DWORD TestCanvas::Pixel(int x, int y) const
{
    // GDI may hold drawing calls back in a batch; they must be finished before the bits are read
    // directly.
    GdiFlush();
    // A point outside gives a value no real pixel can have, since the top byte of those is masked
    // off.
    if (x < 0 || y < 0 || x >= cx_ || y >= cy_)
        return 0xFFFFFFFF;
    return bits_[y * cx_ + x] & 0x00FFFFFF;
}

void TestCanvas::Fill(DWORD rgb)
{
    GdiFlush();
    for (int i = 0; i < cx_ * cy_; ++i)
        bits_[i] = rgb;
}

namespace {

bool PngEncoder(CLSID* clsid)
{
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // Sized in bytes and not by count, because the strings the entries point to lie in the same
    // buffer.
    std::vector<BYTE> buffer(size);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

void StartGdiplusOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        // The token isn't kept, so GDI+ stays started until the process ends.
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}

}  // namespace

bool WritePng(const std::wstring& path, int cx, int cy, const std::vector<PngRect>& rects)
{
    // Must come before the bitmap, as GDI+ objects need the library started.
    StartGdiplusOnce();
    Gdiplus::Bitmap bitmap(cx, cy, PixelFormat32bppARGB);
    // Right and bottom edges are left out, later rectangles paint over earlier ones, and pixels
    // that none covers stay transparent.
    for (const PngRect& r : rects)
        for (int y = r.rc.top; y < r.rc.bottom; ++y)
            for (int x = r.rc.left; x < r.rc.right; ++x)
                bitmap.SetPixel(x, y, Gdiplus::Color(r.argb));
    CLSID png;
    return PngEncoder(&png) && bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}
