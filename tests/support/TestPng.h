// PNG files for tests: a picture of the given size (a square of the colour, 0xRRGGBB, with a
// light circle), made with GDI+, which the caller has started.
#pragma once

#include <string>

std::string TestPngOfSize(int width, int height, unsigned rgb = 0x28A05A);
