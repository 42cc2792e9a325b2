/*
 * Copies a screen rectangle through an in-memory bitmap into 32-bit pixel values, and encodes such
 * values as PNG with GDI+. CaptureScreen's result fits SavePng directly; cx and cy must then be
 * the width and height of the captured rectangle.
 */
#include "ScreenCapture.h"

#include <objidl.h>

#include <gdiplus.h>

#include <mutex>

std::vector<DWORD> CaptureScreen(const RECT& rc)
{
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    std::vector<DWORD> pixels(static_cast<size_t>(cx) * cy, 0);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so bits starts with the top row.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, cx, cy, screen, rc.left, rc.top, SRCCOPY);
    // GDI may batch the blit; flushing completes it before the bits are read directly.
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = p[i] & 0x00FFFFFF;
    // The bitmap has to be deselected before it can be deleted.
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
    // The pixels carry zero in the top byte, which ARGB would read as fully transparent.
    std::vector<DWORD> opaque(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        opaque[i] = pixels[i] | 0xFF000000;
    // Bitmap uses this buffer without copying it, so opaque must outlive bitmap.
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
