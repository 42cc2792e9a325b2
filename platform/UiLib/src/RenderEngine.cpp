/*
 * Turns image bytes and image strings into pixels on a DC, along with plain colours, borders and
 * text. DecodeImage makes a premultiplied 32-bit DIB once, and each later draw reaches it through
 * the paint manager. DrawImageString is the way in for controls: it takes the parsed string from
 * the manager, lays per-call changes over a copy, works out the two rectangles and hands them to
 * DrawImage, which cuts them into pieces for Blit. Blit picks a plain copy or AlphaBlend, so the
 * premultiplied form is a rule that everything passed to it with alpha set must keep.
 */
#include "RenderEngine.h"

#include "AttributeParse.h"
#include "ScopedWin.h"

#include <objidl.h>

#include <gdiplus.h>
#include <shlwapi.h>

#include <mutex>
#include <wchar.h>

namespace UiLib {

namespace {

// A memory DC holding one bitmap for the life of the object.
class MemoryDc {
public:
    // The bitmap stays the caller's and must outlive this object, since GDI will not delete a
    // bitmap that is still selected into a DC. Get returns null when no DC could be made.
    MemoryDc(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference))
    {
        if (dc_ != nullptr)
            old_ = SelectObject(dc_, bitmap);
    }
    ~MemoryDc()
    {
        if (dc_ != nullptr) {
            // The DC's first bitmap goes back before the DC is deleted, which frees the caller's
            // bitmap for deletion or for another DC.
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// The caller deletes the returned bitmap; bits points into it and dies with it. At 32 bits a row
// is exactly cx pixels with no padding, so callers may index pixel (x, y) as y * cx + x.
HBITMAP CreateDib(int cx, int cy, void** bits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
}

bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

void Blit(HDC hdc, HDC src, const RECT& d, const RECT& s, bool alpha, BYTE fade)
{
    const int dw = d.right - d.left;
    const int dh = d.bottom - d.top;
    const int sw = s.right - s.left;
    const int sh = s.bottom - s.top;
    // The nine-piece drawing relies on this: a corner of width 0, or a middle squeezed to nothing,
    // arrives here as an empty piece and is dropped.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // Opaque pixels at full strength need no blending, so the cheaper copy will do; the source's
    // alpha byte plays no part in it.
    if (!alpha && fade == 255) {
        if (dw == sw && dh == sh) {
            BitBlt(hdc, d.left, d.top, dw, dh, src, s.left, s.top, SRCCOPY);
        } else {
            // COLORONCOLOR drops surplus rows and columns instead of combining their bits, which
            // would spoil colours when shrinking. The caller's mode is put back afterwards.
            const int old = SetStretchBltMode(hdc, COLORONCOLOR);
            StretchBlt(hdc, d.left, d.top, dw, dh, src, s.left, s.top, sw, sh, SRCCOPY);
            SetStretchBltMode(hdc, old);
        }
        return;
    }
    // AC_SRC_ALPHA expects colours already multiplied by their alpha. Without that flag only the
    // constant fade counts, so an opaque image can still be drawn faint.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, fade, static_cast<BYTE>(alpha ? AC_SRC_ALPHA : 0)};
    AlphaBlend(hdc, d.left, d.top, dw, dh, src, s.left, s.top, sw, sh, bf);
}

}  // namespace

bool StartGdiplus()
{
    // Started once for the process and never shut down: other modules may hold GDI+ objects
    // until the process ends, and the program starts GDI+ itself as well.
    static std::once_flag once;
    static bool started = false;
    // A failed start is not tried again: call_once counts the lambda as done once it returns, and
    // later calls give the same false. The token is dropped because only a shutdown would need it.
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return started;
}

ImageDrawInfo ParseImageString(LPCTSTR image)
{
    ImageDrawInfo info;
    if (image == nullptr)
        return info;
    if (!LooksLikeAttributeList(image)) {
        info.file = image;
        return info;
    }
    ModifyImageDrawInfo(info, image);
    return info;
}

// Only the keys present in modify are changed, so the remaining fields keep what info held before;
// a key given twice ends with its last value, and unknown keys are ignored. hasSource and hasDest
// record that a rectangle was given at all, which its numbers alone could not tell.
void ModifyImageDrawInfo(ImageDrawInfo& info, LPCTSTR modify)
{
    ForEachAttribute(modify, [&info](const CDuiString& key, const CDuiString& value) {
        if (key == L"file") {
            info.file = value;
        } else if (key == L"source") {
            info.source = ParseRect(value);
            info.hasSource = true;
        } else if (key == L"dest") {
            info.dest = ParseRect(value);
            info.hasDest = true;
        } else if (key == L"corner") {
            info.corner = ParseRect(value);
        } else if (key == L"mask") {
            info.mask = ParseColor(value);
        } else if (key == L"fade") {
            const int fade = _wtoi(value);
            // Clamped before the cast, which would otherwise wrap: 300 becomes 255 rather than 44.
            info.fade = static_cast<BYTE>(fade < 0 ? 0 : fade > 255 ? 255 : fade);
        }
    });
}

// Returns null for empty input, undecodable bytes or a failed allocation of the stream or DIB. No
// frame is selected, so an animated GIF yields its first one.
TImageInfo* DecodeImage(const std::vector<BYTE>& bytes, DWORD mask)
{
    if (bytes.empty() || !StartGdiplus())
        return nullptr;
    IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    if (stream == nullptr)
        return nullptr;
    TImageInfo* result = nullptr;
    {
        Gdiplus::Bitmap bitmap(stream);
        const UINT cx = bitmap.GetWidth();
        const UINT cy = bitmap.GetHeight();
        Gdiplus::BitmapData data = {};
        Gdiplus::Rect all(0, 0, static_cast<INT>(cx), static_cast<INT>(cy));
        // The side limit keeps the sizes in range: 16384 * 16384 * 4 bytes is 1 GiB, which still
        // fits an int. LockBits converts whatever format the file has to plain ARGB, not yet
        // premultiplied.
        if (bitmap.GetLastStatus() == Gdiplus::Ok && cx > 0 && cy > 0 && cx <= 16384 && cy <= 16384 &&
            bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
            void* bits = nullptr;
            HBITMAP dib = CreateDib(static_cast<int>(cx), static_cast<int>(cy), &bits);
            if (dib != nullptr) {
                bool alpha = false;
                const DWORD maskRgb = mask & 0x00FFFFFF;
                for (UINT y = 0; y < cy; ++y) {
                    // Stride is signed and may be negative for a bottom-up bitmap, hence the
                    // signed row offset; Scan0 is the top row either way.
                    const DWORD* src = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(data.Scan0) +
                                                                      static_cast<INT_PTR>(y) * data.Stride);
                    DWORD* dst = static_cast<DWORD*>(bits) + static_cast<size_t>(y) * cx;
                    for (UINT x = 0; x < cx; ++x) {
                        DWORD p = src[x];
                        // Only the RGB part is compared. Since 0 means no mask, black is masked by
                        // giving it an alpha, as in 0xFF000000.
                        if (mask != 0 && (p & 0x00FFFFFF) == maskRgb)
                            p = 0;
                        const DWORD a = p >> 24;
                        // One pixel that is not fully opaque, a masked one included, sends the
                        // whole image down the AlphaBlend path.
                        if (a != 255)
                            alpha = true;
                        // Premultiplies for AlphaBlend: 0x80FF4000 has alpha 128, so red 255
                        // becomes 128, green 64 becomes 32, and 0x80802000 is stored.
                        const DWORD r = ((p >> 16) & 0xFF) * a / 255;
                        const DWORD g = ((p >> 8) & 0xFF) * a / 255;
                        const DWORD b = (p & 0xFF) * a / 255;
                        dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
                    }
                }
                result = new TImageInfo;
                result->hBitmap = dib;
                result->nX = static_cast<int>(cx);
                result->nY = static_cast<int>(cy);
                result->alphaChannel = alpha;
                result->mask = mask;
            }
            bitmap.UnlockBits(&data);
        }
    }
    // The block above has ended by now, so the GDI+ bitmap is gone before the stream it reads from
    // is released.
    stream->Release();
    return result;
}

// Accepts null. The image's bitmap must not be selected into a DC at this point, or DeleteObject
// fails.
void FreeImage(TImageInfo* image)
{
    if (image == nullptr)
        return;
    DeleteObject(image->hBitmap);
    delete image;
}

// The DC is saved in the initialiser, before the clip is narrowed. IntersectClipRect can only
// shrink the region, so nested scopes never draw outside the outer one.
ClipScope::ClipScope(HDC hdc, const RECT& rc) : hdc_(hdc), saved_(SaveDC(hdc))
{
    IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
}

// Goes back to the saved level, which also undoes fonts, colours and modes set on the DC inside
// the scope. Nested scopes on one DC must end in reverse order, since restoring an outer level
// discards the inner ones.
ClipScope::~ClipScope() { RestoreDC(hdc_, saved_); }

namespace Render {

void DrawColor(HDC hdc, const RECT& rc, DWORD argb)
{
    const BYTE alpha = static_cast<BYTE>(argb >> 24);
    if (alpha == 0 || IsEmpty(rc))
        return;
    if (alpha == 255) {
        ScopedBrush brush(CreateSolidBrush(ToColorRef(argb)));
        FillRect(hdc, &rc, brush.Get());
        return;
    }
    void* bits = nullptr;
    // GDI's solid brushes have no alpha, so one premultiplied pixel is stretched over rc instead.
    // For 0x80FF0000 that pixel is 0x80800000. It is declared before src, so the DC lets go of the
    // bitmap before it is deleted.
    ScopedBitmap pixel(CreateDib(1, 1, &bits));
    if (!pixel)
        return;
    const DWORD r = ((argb >> 16) & 0xFF) * alpha / 255;
    const DWORD g = ((argb >> 8) & 0xFF) * alpha / 255;
    const DWORD b = (argb & 0xFF) * alpha / 255;
    *static_cast<DWORD*>(bits) = (static_cast<DWORD>(alpha) << 24) | (r << 16) | (g << 8) | b;
    MemoryDc src(hdc, pixel.Get());
    const RECT one = {0, 0, 1, 1};
    Blit(hdc, src.Get(), rc, one, true, 255);
}

// The side strips leave out the corners, so a translucent colour is not blended twice there. With
// size 2 on a 100 by 50 rectangle the top covers rows 0..2, the bottom 48..50 and the sides 2..48.
void DrawBorder(HDC hdc, const RECT& rc, int size, DWORD argb)
{
    if (size <= 0 || (argb >> 24) == 0)
        return;
    DrawColor(hdc, {rc.left, rc.top, rc.right, rc.top + size}, argb);
    DrawColor(hdc, {rc.left, rc.bottom - size, rc.right, rc.bottom}, argb);
    DrawColor(hdc, {rc.left, rc.top + size, rc.left + size, rc.bottom - size}, argb);
    DrawColor(hdc, {rc.right - size, rc.top + size, rc.right, rc.bottom - size}, argb);
}

// corner is not a rectangle but four edge widths; all zero means one plain stretch. An empty dest
// or source, or a fade of 0, draws nothing.
void DrawImage(HDC hdc, const TImageInfo* image, const RECT& dest, const RECT& source, const RECT& corner, BYTE fade)
{
    if (image == nullptr || image->hBitmap == nullptr || IsEmpty(dest) || IsEmpty(source) || fade == 0)
        return;
    MemoryDc src(hdc, image->hBitmap);
    if (src.Get() == nullptr)
        return;
    const bool alpha = image->alphaChannel;
    if (corner.left == 0 && corner.top == 0 && corner.right == 0 && corner.bottom == 0) {
        Blit(hdc, src.Get(), dest, source, alpha, fade);
        return;
    }
    // Nine pieces: corners unscaled, edges stretched along one axis, the middle along both.
    const int dx[4] = {dest.left, dest.left + corner.left, dest.right - corner.right, dest.right};
    // Cut positions along one axis. With dest height 100, source height 30 and edges of 10, dy is
    // 0, 10, 90, 100 and sy is 0, 10, 20, 30, so the middle 10 rows stretch to 80.
    const int dy[4] = {dest.top, dest.top + corner.top, dest.bottom - corner.bottom, dest.bottom};
    const int sx[4] = {source.left, source.left + corner.left, source.right - corner.right, source.right};
    const int sy[4] = {source.top, source.top + corner.top, source.bottom - corner.bottom, source.bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const RECT d = {dx[col], dy[row], dx[col + 1], dy[row + 1]};
            const RECT s = {sx[col], sy[row], sx[col + 1], sy[row + 1]};
            Blit(hdc, src.Get(), d, s, alpha, fade);
        }
}

bool DrawImageString(HDC hdc, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, LPCTSTR image,
                     LPCTSTR modify)
{
    if (manager == nullptr || image == nullptr || image[0] == 0)
        return false;
    const ImageDrawInfo* cached = manager->GetImageDrawInfo(image);
    if (cached == nullptr)
        return false;
    // Copied so that modify affects this draw alone and not the entry the manager keeps for the
    // string.
    ImageDrawInfo info = *cached;
    if (modify != nullptr && modify[0] != 0)
        ModifyImageDrawInfo(info, modify);
    if (info.file.IsEmpty())
        return false;
    const TImageInfo* img = manager->GetImage(info.file, info.mask);
    if (img == nullptr)
        return false;
    RECT dest = rcItem;
    // All four dest numbers count from the item's top left corner, right and bottom included. For
    // an item spanning 20..120, a dest of 10 to 200 gives 30..220 and is cut to 30..120.
    if (info.hasDest) {
        dest.left = rcItem.left + info.dest.left;
        dest.top = rcItem.top + info.dest.top;
        dest.right = rcItem.left + info.dest.right;
        dest.bottom = rcItem.top + info.dest.bottom;
        if (dest.right > rcItem.right)
            dest.right = rcItem.right;
        if (dest.bottom > rcItem.bottom)
            dest.bottom = rcItem.bottom;
    }
    RECT test;
    // The image exists, so this still counts as success. rcPaint only decides whether to draw; it
    // does not clip the drawing.
    if (!IntersectRect(&test, &dest, &rcPaint))
        return true;
    RECT source = {0, 0, img->nX, img->nY};
    if (info.hasSource) {
        // Cut to the image's bounds. If nothing is left, DrawImage draws nothing, and the result
        // is still true.
        source = info.source;
        if (source.right > img->nX)
            source.right = img->nX;
        if (source.bottom > img->nY)
            source.bottom = img->nY;
        if (source.left < 0)
            source.left = 0;
        if (source.top < 0)
            source.top = 0;
    }
    DrawImage(hdc, img, dest, source, info.corner, info.fade);
    return true;
}

// The alpha byte of argb is ignored, as ToColorRef drops it. Font, background mode and colour are
// put back so that the caller's DC is left as it was.
void DrawText(HDC hdc, CPaintManagerUI* manager, RECT rc, LPCTSTR text, int length, DWORD argb, int font, UINT style)
{
    if (text == nullptr || manager == nullptr || IsEmpty(rc))
        return;
    const HGDIOBJ oldFont = SelectObject(hdc, manager->GetFont(font));
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(hdc, ToColorRef(argb));
    ::DrawTextW(hdc, text, length, &rc, style);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

// Measures on a memory DC, so no window or paint DC is needed. Ampersands count as ordinary
// characters because of DT_NOPREFIX, and a null text or manager gives 0 by 0.
SIZE MeasureText(CPaintManagerUI* manager, int font, LPCTSTR text, int length)
{
    SIZE size = {0, 0};
    if (manager == nullptr || text == nullptr)
        return size;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (dc == nullptr)
        return size;
    const HGDIOBJ old = SelectObject(dc, manager->GetFont(font));
    // DT_CALCRECT draws nothing and shrinks this oversized rectangle to the text.
    RECT rc = {0, 0, 9999, 9999};
    ::DrawTextW(dc, text, length, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

}  // namespace Render

}  // namespace UiLib
