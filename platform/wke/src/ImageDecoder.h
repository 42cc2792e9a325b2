// Pictures of a page: PNG, JPEG and GIF (its first frame) decoded through GDI+ into a 32-bit
// premultiplied top-down DIB, ready for AlphaBlend. The format and size are read from the
// file's own header first, so an unknown format or a picture beyond the limits is refused
// before anything is decoded.
#pragma once

#include "ScopedWin.h"

#include <windows.h>

#include <string>

namespace wke {

struct DecodedImage {
    ScopedBitmap bitmap;
    int width = 0;
    int height = 0;
};

enum class ImageFormat { Unknown, Png, Jpeg, Gif };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

// The format and size a file's header announces; Unknown when it is none of the three.
ImageHeader ReadImageHeader(const std::string& bytes);

class ImageDecoder {
public:
    static constexpr int kMaxSide = 2048;  // pixels, either way

    // False (and why) for an unknown format, a size beyond kMaxSide or a file GDI+ refuses.
    static bool Decode(const std::string& bytes, DecodedImage& out, std::wstring& why);
};

}  // namespace wke
