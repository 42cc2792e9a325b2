/*
 * Holds a memory DC and the white bitmap selected into it. Create must succeed before Resize is
 * called.
 */
#include "OffscreenSurface.h"

#include <algorithm>

namespace wke {

OffscreenSurface::~OffscreenSurface()
{
    if (!dc_)
        return;
    // GDI does not delete a bitmap while it is selected, so the first one goes back in.
    SelectObject(dc_, original_);
    DeleteDC(dc_);  // the bitmap is deleted after, by its owner
}

bool OffscreenSurface::Create()
{
    dc_ = CreateCompatibleDC(nullptr);
    return dc_ != nullptr;
}

bool OffscreenSurface::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScopedBitmap bitmap(CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return false;
    std::fill_n(static_cast<DWORD*>(bits), static_cast<size_t>(width) * height, 0x00FFFFFFu);
    const HGDIOBJ previous = SelectObject(dc_, bitmap.Get());
    // Only the first Resize gets the DC's own bitmap back; later ones get the previous image,
    // which must not replace it.
    if (!original_)
        original_ = previous;
    bitmap_ = std::move(bitmap);
    return true;
}

}  // namespace wke
