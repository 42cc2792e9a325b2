// The GDI+ shapes the tile icon draws over its images, each anti-aliased, straight onto a
// device context (a window's or a memory bitmap's).
#pragma once

#include <windows.h>

typedef DWORD ARGB;

// An arc of the ellipse in the square box (x, y, size, size); angles in degrees, 0 at three
// o'clock, a positive sweep turning clockwise.
void DrawArcRing(HDC dc, int x, int y, int size, float startAngle, float sweepAngle, int penWidth, ARGB colour);
void FillPolygonArgb(HDC dc, const POINT* points, int count, ARGB colour);
void DrawLineArgb(HDC dc, const POINT* from, const POINT* to, int penWidth, ARGB colour);
