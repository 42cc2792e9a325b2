#include "ApkIcon.h"

#include "ApkIconDrawing.h"

#include <math.h>
#include <wchar.h>

using namespace UiLib;

LPVOID CApkIcon::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"ApkIcon") == 0)
        return this;
    return CButtonUI::GetInterface(name);
}

void CApkIcon::SetSweep(float degrees)
{
    sweep_ = degrees;
    Invalidate();
}

void CApkIcon::PaintStatusImage(HDC dc)
{
    CButtonUI::PaintStatusImage(dc);
    const RECT& rc = GetPos();
    PaintOverlay(dc, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void CApkIcon::PaintOverlay(HDC dc, int cx, int cy) const
{
    if (sweep_ != 0.0f && fabsf(sweep_) <= 360.0f)
        DrawArcRing(dc, cx - 25, cy - 25, 49, -90.0f, sweep_, 7, kApkIconGreen);
    if (resumeGlyph_ || startGlyph_) {
        const POINT triangle[3] = {{cx - 12, cy - 15}, {cx - 12, cy + 15}, {cx + 12, cy}};
        FillPolygonArgb(dc, triangle, 3, kApkIconGreen);
    }
    if (pauseGlyph_) {
        const POINT left[2] = {{cx - 8, cy - 14}, {cx - 8, cy + 14}};
        const POINT right[2] = {{cx + 8, cy - 14}, {cx + 8, cy + 14}};
        DrawLineArgb(dc, &left[0], &left[1], 8, kApkIconGreen);
        DrawLineArgb(dc, &right[0], &right[1], 8, kApkIconGreen);
    }
}
