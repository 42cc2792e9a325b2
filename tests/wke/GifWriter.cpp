#include "GifWriter.h"

#include <algorithm>

namespace {

void Put16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

class BitWriter {
public:
    void Put(unsigned code, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            current_ |= ((code >> i) & 1u) << used_;
            if (++used_ == 8)
                Flush();
        }
    }
    std::string Finish()
    {
        if (used_ > 0)
            Flush();
        return bytes_;
    }

private:
    void Flush()
    {
        bytes_ += static_cast<char>(current_);
        current_ = 0;
        used_ = 0;
    }
    std::string bytes_;
    unsigned current_ = 0;
    int used_ = 0;
};

}  // namespace

std::string GifBytes(int w, int h, DWORD rgb, bool halfClear)
{
    constexpr unsigned kClear = 256, kEnd = 257;
    std::string out = "GIF89a";
    Put16(out, w);
    Put16(out, h);
    out += static_cast<char>(0xF7);  // a global table of 256 colours
    out += '\0';
    out += '\0';
    for (int i = 0; i < 256; ++i) {  // 0: the colour, 1: white (the clear one)
        const DWORD c = i == 0 ? rgb : 0xFFFFFF;
        out += static_cast<char>((c >> 16) & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>(c & 0xFF);
    }
    if (halfClear)
        out += std::string("\x21\xF9\x04\x01\x00\x00\x01\x00", 8);  // colour 1 is transparent
    out += '\x2C';
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out += '\0';
    out += '\x08';  // LZW minimum code size
    BitWriter bits;
    int sinceClear = 0;
    bits.Put(kClear, 9);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (sinceClear == 250) {  // a clear before the table would need 10-bit codes
                bits.Put(kClear, 9);
                sinceClear = 0;
            }
            bits.Put(halfClear && x >= w / 2 ? 1u : 0u, 9);
            ++sinceClear;
        }
    bits.Put(kEnd, 9);
    const std::string data = bits.Finish();
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out += static_cast<char>(n);
        out.append(data, i, n);
    }
    out += '\0';
    out += '\x3B';
    return out;
}
