// Drawing helpers shared by the controls: colours, images (decoded with GDI+ into premultiplied
// DIBs and drawn with AlphaBlend), image strings and text.
#pragma once

#include "UiLib/DuiString.h"
#include "UiLib/PaintManagerUI.h"

#include <windows.h>

#include <vector>

namespace UiLib {

// The parsed form of an image string: a bare file name, or key='value' pairs with file,
// source, dest, corner, mask and fade.
struct ImageDrawInfo {
    CDuiString file;
    RECT source = {0, 0, 0, 0};  // part of the image; empty: all of it
    RECT dest = {0, 0, 0, 0};    // offsets inside the control; empty: the whole control
    RECT corner = {0, 0, 0, 0};  // edges kept unscaled when stretching
    DWORD mask = 0;              // 0xAARRGGBB whose RGB becomes transparent; 0: none
    BYTE fade = 255;             // constant alpha
    bool hasSource = false;
    bool hasDest = false;
};

ImageDrawInfo ParseImageString(LPCTSTR image);
// Applies key='value' pairs of 'modify' over info.
void ModifyImageDrawInfo(ImageDrawInfo& info, LPCTSTR modify);

// Decodes PNG, JPEG, BMP or GIF bytes; NULL when they are no image. The caller frees the result
// with FreeImage.
TImageInfo* DecodeImage(const std::vector<BYTE>& bytes, DWORD mask);
void FreeImage(TImageInfo* image);
bool StartGdiplus();

namespace Render {

void DrawColor(HDC hdc, const RECT& rc, DWORD argb);
void DrawBorder(HDC hdc, const RECT& rc, int size, DWORD argb);
// Draws source of the image into dest, the corners unscaled.
void DrawImage(HDC hdc, const TImageInfo* image, const RECT& dest, const RECT& source, const RECT& corner, BYTE fade);
// Draws an image string inside rcItem; false when it names nothing that loads.
bool DrawImageString(HDC hdc, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, LPCTSTR image,
                     LPCTSTR modify = nullptr);
void DrawText(HDC hdc, CPaintManagerUI* manager, RECT rc, LPCTSTR text, int length, DWORD argb, int font, UINT style);
SIZE MeasureText(CPaintManagerUI* manager, int font, LPCTSTR text, int length = -1);

}  // namespace Render

// A DC clip limited to a rectangle for the life of the object.
class ClipScope {
public:
    ClipScope(HDC hdc, const RECT& rc);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    HDC hdc_;
    int saved_;
};

inline COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

}  // namespace UiLib
