// The view's off-screen image: a top-down 32-bit DIB section selected into a memory DC.
#pragma once

#include "ScopedWin.h"

#include <windows.h>

namespace wke {

class OffscreenSurface {
public:
    OffscreenSurface() = default;
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    // Makes the DC; false when GDI has none to give.
    bool Create();
    // A new, white image of the size (at least 1 x 1); false keeps the old one.
    bool Resize(int width, int height);
    HDC Dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    ScopedBitmap bitmap_;
    HGDIOBJ original_ = nullptr;
};

}  // namespace wke
