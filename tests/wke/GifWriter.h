// GIF files for the tests: Wine's GDI+ has no working GIF encoder, so the tests write their
// own, one frame with a 256-colour table and LZW codes that never grow past 9 bits.
#pragma once

#include <windows.h>

#include <string>

// A w x h GIF in one colour (0xRRGGBB); with halfClear its right half is transparent.
std::string GifBytes(int w, int h, DWORD rgb, bool halfClear = false);
