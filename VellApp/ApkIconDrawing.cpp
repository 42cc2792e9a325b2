#include "ApkIconDrawing.h"

#include <objidl.h>

#include <gdiplus.h>

#include <vector>

namespace {

void Smooth(Gdiplus::Graphics& g) { g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias); }

}  // namespace

void DrawArcRing(HDC dc, int x, int y, int size, float startAngle, float sweepAngle, int penWidth, ARGB colour)
{
    Gdiplus::Graphics g(dc);
    Smooth(g);
    Gdiplus::Pen pen(Gdiplus::Color(colour), static_cast<Gdiplus::REAL>(penWidth));
    g.DrawArc(&pen, x, y, size, size, startAngle, sweepAngle);
}

void FillPolygonArgb(HDC dc, const POINT* points, int count, ARGB colour)
{
    if (points == nullptr || count < 3)
        return;
    std::vector<Gdiplus::Point> corners;
    for (int i = 0; i < count; ++i)
        corners.emplace_back(points[i].x, points[i].y);
    Gdiplus::Graphics g(dc);
    Smooth(g);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g.FillPolygon(&brush, corners.data(), count, Gdiplus::FillModeAlternate);
}

void DrawLineArgb(HDC dc, const POINT* from, const POINT* to, int penWidth, ARGB colour)
{
    if (from == nullptr || to == nullptr)
        return;
    Gdiplus::Graphics g(dc);
    Smooth(g);
    Gdiplus::Pen pen(Gdiplus::Color(colour), static_cast<Gdiplus::REAL>(penWidth));
    g.DrawLine(&pen, static_cast<INT>(from->x), static_cast<INT>(from->y), static_cast<INT>(to->x), static_cast<INT>(to->y));
}
