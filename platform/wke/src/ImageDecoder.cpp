#include "ImageDecoder.h"

#include <objidl.h>
#include <shlwapi.h>

#include <gdiplus.h>


#include <memory>
#include <mutex>

namespace wke {
namespace {

unsigned Byte(const std::string& b, size_t i) { return static_cast<unsigned char>(b[i]); }
int Big16(const std::string& b, size_t i) { return static_cast<int>(Byte(b, i) << 8 | Byte(b, i + 1)); }
int Little16(const std::string& b, size_t i) { return static_cast<int>(Byte(b, i + 1) << 8 | Byte(b, i)); }
long long Big32(const std::string& b, size_t i)
{
    return static_cast<long long>(Byte(b, i)) << 24 | Byte(b, i + 1) << 16 | Byte(b, i + 2) << 8 | Byte(b, i + 3);
}

ImageHeader PngHeader(const std::string& b)
{
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
        return {};
    const long long w = Big32(b, 16), h = Big32(b, 20);
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return {};
    return {ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
}

ImageHeader GifHeader(const std::string& b)
{
    if (b.size() < 10 || (b.compare(0, 6, "GIF87a") != 0 && b.compare(0, 6, "GIF89a") != 0))
        return {};
    return {ImageFormat::Gif, Little16(b, 6), Little16(b, 8)};
}

ImageHeader JpegHeader(const std::string& b)
{
    if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8)
        return {};
    // Segments up to the first start-of-frame, which holds the size.
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (Byte(b, i) != 0xFF)
            return {};
        const unsigned marker = Byte(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;  // markers without a length
            continue;
        }
        const size_t length = static_cast<size_t>(Big16(b, i + 2));
        if (length < 2)
            return {};
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size() || length < 7)
                return {};
            return {ImageFormat::Jpeg, Big16(b, i + 7), Big16(b, i + 5)};
        }
        if (marker == 0xD9 || marker == 0xDA)  // end of image, or the scan before any frame
            return {};
        i += 2 + length;
    }
    return {};
}

bool StartGdiplus()
{
    // Started once for the process and never shut down, as UiLib does: other modules may hold
    // GDI+ objects until the process ends.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return started;
}

struct StreamRelease {
    void operator()(IStream* s) const { s->Release(); }
};

}  // namespace

ImageHeader ReadImageHeader(const std::string& bytes)
{
    for (ImageHeader (*read)(const std::string&) : {PngHeader, JpegHeader, GifHeader}) {
        const ImageHeader header = read(bytes);
        if (header.format != ImageFormat::Unknown)
            return header;
    }
    return {};
}

bool ImageDecoder::Decode(const std::string& bytes, DecodedImage& out, std::wstring& why)
{
    const ImageHeader header = ReadImageHeader(bytes);
    if (header.format == ImageFormat::Unknown) {
        why = L"不是 PNG、JPEG 或 GIF 图片";
        return false;
    }
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide || header.height > kMaxSide) {
        why = L"图片太大";
        return false;
    }
    if (!StartGdiplus()) {
        why = L"GDI+ 无法启动";
        return false;
    }
    std::unique_ptr<IStream, StreamRelease> stream(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    if (!stream) {
        why = L"内存不足";
        return false;
    }
    Gdiplus::Bitmap picture(stream.get(), FALSE);
    const int width = static_cast<int>(picture.GetWidth());
    const int height = static_cast<int>(picture.GetHeight());
    if (picture.GetLastStatus() != Gdiplus::Ok || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide) {
        why = L"图片无法解码";
        return false;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScopedBitmap dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) {
        why = L"内存不足";
        return false;
    }
    // Drawn into the DIB's own pixels: GDI+ converts every source format (indexed GIF frames
    // too) to premultiplied 32-bit pixels that way.
    {
        Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
        Gdiplus::Graphics g(&target);
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        if (g.DrawImage(&picture, 0, 0, width, height) != Gdiplus::Ok) {
            why = L"图片无法解码";
            return false;
        }
    }
    out.bitmap = std::move(dib);
    out.width = width;
    out.height = height;
    return true;
}

}  // namespace wke
