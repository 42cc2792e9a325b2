#include "WindowTestSupport.h"

#include <objidl.h>

#include <gdiplus.h>

#include <mutex>

using namespace UiLib;

void TestWindow::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
        ++windowInits;
    if (msg.sType == L"click" && msg.pSender != nullptr) {
        clicks.push_back(Utf8(msg.pSender->GetName()));
        if (msg.pSender->GetName() == L"BtnOk")
            Close(closeCodeForOk);
    }
}

LRESULT TestWindow::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (msg == kTestPostedMessage)
        ++posted;
    if (msg == UIMSG_MENUCLICK)
        menuClicks.push_back(Utf8(*reinterpret_cast<CDuiString*>(wParam)));
    handled = FALSE;
    return 0;
}

void PostClick(HWND hwnd, POINT pt)
{
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

POINT ControlCenter(const CControlUI* control)
{
    const RECT& rc = control->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

std::vector<DWORD> CaptureScreen(const RECT& rc)
{
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    std::vector<DWORD> pixels(static_cast<size_t>(cx) * cy, 0);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, cx, cy, screen, rc.left, rc.top, SRCCOPY);
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = p[i] & 0x00FFFFFF;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool SavePng(const std::wstring& path, int cx, int cy, const std::vector<DWORD>& pixels)
{
    static std::once_flag once;
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
    std::vector<DWORD> opaque(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        opaque[i] = pixels[i] | 0xFF000000;
    Gdiplus::Bitmap bitmap(cx, cy, cx * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(opaque.data()));
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
            return bitmap.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
    return false;
}

std::string Utf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}
