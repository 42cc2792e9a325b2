/*
 * Encodes a payload with libqrencode and draws the result as an uncompressed bitmap. WriteQrBitmap
 * copies the modules out of the library's structure, picks a scale and hands both to
 * BitmapOfModules, which builds the whole file in memory; ReplaceWholeFile then stores it. Only
 * the encoding runs under the lock.
 */
#include "QrBitmap.h"

#include <windows.h>

#include <qrencode.h>

#include <algorithm>
#include <mutex>

#include "StateFiles.h"

namespace {

void PutLe(std::string& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string BitmapOfModules(const std::string& darkModules, int width, int scale)
{
    const int side = (width + 2 * kQrQuietModules) * scale;
    // BMP rows are padded to a multiple of four bytes: a side of 290 pixels needs 870 bytes and
    // takes 872.
    const int rowBytes = (side * 3 + 3) & ~3;
    const unsigned imageBytes = static_cast<unsigned>(rowBytes) * static_cast<unsigned>(side);
    std::string bmp;
    bmp.reserve(54 + imageBytes);
    // BITMAPFILEHEADER
    bmp += "BM";
    PutLe(bmp, 54 + imageBytes, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 54, 4);
    // BITMAPINFOHEADER: positive height, so rows go bottom-up
    PutLe(bmp, 40, 4);
    PutLe(bmp, static_cast<unsigned>(side), 4);
    PutLe(bmp, static_cast<unsigned>(side), 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 24, 2);
    PutLe(bmp, BI_RGB, 4);
    PutLe(bmp, imageBytes, 4);
    PutLe(bmp, 2835, 4);  // 72 dpi
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 0, 4);

    // The buffer is reused for each row; only the first side * 3 bytes are rewritten, so the
    // padding stays zero.
    std::string row(static_cast<size_t>(rowBytes), '\0');
    for (int y = side - 1; y >= 0; --y) {
        const int my = y / scale - kQrQuietModules;
        for (int x = 0; x < side; ++x) {
            const int mx = x / scale - kQrQuietModules;
            // Coordinates outside the code are the quiet zone. With width 21 and scale 10, x 0 to
            // 39 gives mx -4 to -1, and x 250 gives 21, so both are white.
            const bool dark = mx >= 0 && my >= 0 && mx < width && my < width &&
                              darkModules[static_cast<size_t>(my) * width + mx];
            const char value = dark ? '\0' : '\xFF';
            const size_t at = static_cast<size_t>(x) * 3;
            row[at] = row[at + 1] = row[at + 2] = value;
        }
        bmp += row;
    }
    return bmp;
}

bool WriteQrBitmap(const std::string& payload, const std::wstring& path)
{
    if (payload.empty() || payload.size() > 0x7FFFFFFF)
        return false;
    std::string modules;
    int width = 0;
    {
        // libqrencode is built without thread support: one encoding at a time.
        static std::mutex encoding;
        std::lock_guard<std::mutex> hold(encoding);
        QRcode* code = QRcode_encodeData(static_cast<int>(payload.size()),
                                         reinterpret_cast<const unsigned char*>(payload.data()), 0, QR_ECLEVEL_M);
        if (!code)
            return false;
        width = code->width;
        modules.resize(static_cast<size_t>(width) * width);
        // Only the lowest bit of a libqrencode module byte is its colour; the others describe the
        // module's role.
        for (size_t i = 0; i < modules.size(); ++i)
            modules[i] = (code->data[i] & 1) ? 1 : 0;
        QRcode_free(code);
    }
    // Width 21 gives 300 / 29 = 10, a picture 290 pixels wide. Width 177 would give 1, so the
    // minimum of 2 applies and the picture grows to 370.
    const int scale = std::max(2, kQrTargetPixels / (width + 2 * kQrQuietModules));
    return ReplaceWholeFile(path, BitmapOfModules(modules, width, scale));
}
