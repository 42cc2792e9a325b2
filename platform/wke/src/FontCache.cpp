/*
 * Finds or makes the GDI font for a text style and leaves it selected in the DC. Metrics are
 * measured once, while the new font is selected.
 */
#include "FontCache.h"

namespace wke {

const FontCache::Font& FontCache::Select(const TextStyle& style)
{
    for (const Font& f : fonts_) {
        // Colour is ignored, so styles that differ only in colour share a font.
        if (f.style.SameFont(style)) {
            SelectObject(dc_, f.font.Get());
            return f;
        }
    }
    Font f;
    f.style = style;
    // A negative height means character height, not cell height: size 16 passes -16.
    f.font.Reset(CreateFontW(-style.size, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, style.italic, style.underline,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, kFace));
    SelectObject(dc_, f.font.Valid() ? static_cast<HGDIOBJ>(f.font.Get()) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc_, &tm);
    f.ascent = tm.tmAscent;
    f.descent = tm.tmDescent;
    SIZE space = {};
    GetTextExtentPoint32W(dc_, L" ", 1, &space);
    f.spaceWidth = space.cx;
    fonts_.push_back(std::move(f));
    return fonts_.back();
}

}  // namespace wke
