// Block and line layout of a parsed page at a given width, and its painting. Text is broken
// into lines at blanks and around each CJK character; links, buttons and elements with an
// onclick become the targets of the boxes inside them. A picture is drawn once it has loaded;
// while it loads its place stays empty, and only a picture that failed shows a box with the
// element's alt text.
#pragma once

#include "FontCache.h"
#include "HtmlDocument.h"
#include "PageImages.h"

#include <windows.h>

#include <string>
#include <vector>

namespace wke {

struct LayoutBox {
    enum class Kind { Text, Button, Picture, Blank, Image, Rule };  // Image: the alt box
    Kind kind = Kind::Text;
    RECT rect = {};     // document coordinates
    int lineTop = 0;    // top of the box's line; lines come in order
    int baseline = 0;   // Text and Button: baseline of the text
    std::wstring text;  // Text: the words; Button: the label; Image: the alt text
    const DecodedImage* picture = nullptr;  // Picture: owned by the page's PageImages
    const HtmlNode* element = nullptr;      // Picture, Blank, Image: the <img> element
    TextStyle style;
    const HtmlNode* target = nullptr;
};

class PageLayout {
public:
    static constexpr int kMargin = 8;
    static constexpr size_t kMaxBoxes = 100000;  // the rest of a larger page is not laid out
    static constexpr COLORREF kLinkColor = RGB(0, 0, 238);

    // images: the page's pictures, or NULL when it has none.
    void Build(const HtmlNode& root, int width, FontCache& fonts, const PageImages* images);
    // Brings the boxes of pictures sized by their elements up to date (loaded, failed); the
    // pictures that size themselves need a new Build.
    void UpdatePictures(const PageImages& images);
    int Height() const { return height_; }
    const HtmlNode* TargetAt(int x, int y) const;  // document coordinates
    RECT BoundsOf(const HtmlNode* target) const;  // document coordinates; empty when none

    struct PaintState {
        int scrollY;
        int viewWidth;
        int viewHeight;
        const HtmlNode* hover;
        const HtmlNode* pressed;
    };
    // Paints the page's part inside clip (view coordinates); the caller clips the DC.
    void Paint(HDC dc, const RECT& clip, const PaintState& state, FontCache& fonts) const;

private:
    std::vector<LayoutBox> boxes_;
    int height_ = 0;
};

}  // namespace wke
