// A QR code as a 24-bit Windows bitmap file: the payload's bytes in 8-bit mode, error
// correction level M, the smallest version that holds them, a quiet zone of four modules,
// and modules scaled to whole pixels so that the picture is about 300 pixels wide.
#pragma once

#include <string>

constexpr int kQrQuietModules = 4;
constexpr int kQrTargetPixels = 300;

// Writes the bitmap to a sibling temporary file and moves it over path; false (and no file
// left behind) when the payload does not fit a QR code or the file cannot be written.
bool WriteQrBitmap(const std::string& payload, const std::wstring& path);

// The BMP bytes of a square picture of modules (true = dark), each scale pixels wide.
std::string BitmapOfModules(const std::string& darkModules, int width, int scale);
