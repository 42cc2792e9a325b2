// The export of the QR-code library Glyphmint.dll: an undecorated __cdecl function looked
// up by name. QRmain writes a bitmap (BMP) of the QR code of text to bitmapPath; both are
// ANSI texts. Result: 0 when the file was written, -1 otherwise. It creates no folders.
#pragma once

constexpr wchar_t kGlyphmintLibrary[] = L"Glyphmint.dll";

using GlyphmintQRmainFn = int(__cdecl*)(const char* text, const char* bitmapPath);
