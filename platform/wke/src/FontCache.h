// The GDI fonts of one view, made on first use for each text style.
#pragma once

#include "ScopedWin.h"

#include <windows.h>

#include <deque>

namespace wke {

struct TextStyle {
    int size = 16;  // pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    COLORREF color = RGB(32, 32, 32);

    bool SameFont(const TextStyle& o) const
    {
        return size == o.size && bold == o.bold && italic == o.italic && underline == o.underline;
    }
    bool operator==(const TextStyle& o) const { return SameFont(o) && color == o.color; }
};

class FontCache {
public:
    // The skins' CJK face; Windows has it, and the test set-up maps it to WenQuanYi.
    static constexpr const wchar_t* kFace = L"微软雅黑";

    struct Font {
        TextStyle style;
        ScopedFont font;
        int ascent = 0;
        int descent = 0;
        int spaceWidth = 0;
    };

    explicit FontCache(HDC dc) : dc_(dc) {}
    ~FontCache() { SelectObject(dc_, GetStockObject(SYSTEM_FONT)); }
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for the style, selected into the cache's DC; the reference stays valid.
    const Font& Select(const TextStyle& style);
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    std::deque<Font> fonts_;
};

}  // namespace wke
