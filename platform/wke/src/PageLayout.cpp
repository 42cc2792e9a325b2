#include "PageLayout.h"

#include <stdlib.h>

#include <algorithm>

namespace wke {
namespace {

constexpr size_t kMeasureChunk = 2048;
constexpr int kLeading = 4;
constexpr int kIndent = 40;
constexpr int kButtonPadX = 12;
constexpr int kButtonPadY = 5;

// The no-break space is left out on purpose of layout: it counts as part of a word and never
// becomes a line break.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f'; }

// CJK text breaks around every character.
bool IsCjk(wchar_t c)
{
    // Tests single UTF-16 units, so a character stored as a surrogate pair is not matched and its
    // two halves stay together in a word.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool OneOf(const std::wstring& tag, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names)
        if (tag == name)
            return true;
    return false;
}

// Node skips these together with everything inside them.
bool IsHidden(const std::wstring& tag)
{
    return OneOf(tag, {L"head", L"title", L"script", L"style", L"meta", L"link", L"noscript", L"template",
                       L"select", L"option", L"iframe", L"object", L"embed", L"textarea"});
}

bool IsBlock(const std::wstring& tag)
{
    return OneOf(tag, {L"html", L"body", L"div", L"p", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"ul", L"ol", L"li",
                       L"table", L"tr", L"form", L"center", L"header", L"footer", L"section", L"article", L"nav",
                       L"main", L"aside", L"blockquote", L"pre", L"dl", L"dt", L"dd", L"address", L"fieldset",
                       L"figure", L"figcaption"});
}

struct HeadingStyle {
    int size;
    int margin;
};

// Browsers' default sizes and margins of h1 to h6.
const HeadingStyle kHeadings[] = {{32, 21}, {24, 20}, {19, 18}, {16, 21}, {13, 22}, {11, 25}};

// Reads the leading digits and ignores the rest: "50%" gives 50 and "5000" is capped to 2000,
// while "auto", "0" and "-5" give the fallback.
int AttributeInt(const HtmlNode& n, const wchar_t* name, int fallback)
{
    const std::wstring* v = n.Attribute(name);
    if (!v || v->empty())
        return fallback;
    const long value = wcstol(v->c_str(), nullptr, 10);
    return value > 0 ? static_cast<int>(std::min(value, 2000L)) : fallback;
}

std::wstring AltText(const HtmlNode& n)
{
    const std::wstring* alt = n.Attribute(L"alt");
    return alt ? CollapseWhiteSpace(*alt) : std::wstring();
}

void AllText(const HtmlNode& n, std::wstring& out)
{
    if (n.IsText()) {
        out += n.text;
        // Keeps the texts of neighbouring elements from running together; the surplus blanks go
        // when Button collapses the label.
        out += L' ';
    }
    for (const auto& c : n.children)
        AllText(*c, out);
}

class Builder {
public:
    Builder(int width, FontCache& fonts, const PageImages* images, std::vector<LayoutBox>& boxes)
        : fonts_(fonts), images_(images), boxes_(boxes), left_(PageLayout::kMargin), right_(std::max(width - PageLayout::kMargin, left_ + 1)),
          x_(left_), y_(PageLayout::kMargin)
    {
    }

    // Call once, after the walk: the last line is still open until then, and the margin below the
    // last block counts towards the page height.
    int Finish()
    {
        FlushLine();
        return y_ + pendingMargin_ + PageLayout::kMargin;
    }

    // style and target are copies, so a change made for one element reaches its descendants but
    // not its siblings. target is the innermost enclosing link or onclick element, and it is what
    // a click on the resulting boxes reports.
    void Node(const HtmlNode& n, TextStyle style, const HtmlNode* target)
    {
        if (full_)
            return;
        if (n.IsText()) {
            Text(n.text, style, target);
            return;
        }
        const std::wstring& tag = n.tag;
        if (IsHidden(tag))
            return;
        if (tag == L"br") {
            LineBreak(style);
            return;
        }
        if (tag == L"hr") {
            Rule();
            return;
        }
        if (tag == L"img") {
            Image(n, style, target);
            return;
        }
        if (tag == L"button") {
            std::wstring label;
            AllText(n, label);
            Button(n, label, style);
            return;
        }
        if (tag == L"input") {
            const std::wstring* type = n.Attribute(L"type");
            const std::wstring* value = n.Attribute(L"value");
            if (type && (*type == L"button" || *type == L"submit" || *type == L"reset"))
                Button(n, value ? *value : L"", style);
            return;
        }
        if (tag == L"a" && n.Attribute(L"href")) {
            target = &n;
            style.color = PageLayout::kLinkColor;
            style.underline = true;
        } else if (n.Attribute(L"onclick")) {
            target = &n;
        }
        int margin = 0;
        if (tag == L"b" || tag == L"strong") {
            style.bold = true;
        } else if (tag == L"i" || tag == L"em" || tag == L"cite") {
            style.italic = true;
        } else if (tag == L"u") {
            style.underline = true;
        } else if (tag == L"small") {
            // Size 16 becomes 13, and nested uses shrink further, but not below 8.
            style.size = std::max(style.size * 13 / 16, 8);
        } else if (tag.size() == 2 && tag[0] == L'h' && tag[1] >= L'1' && tag[1] <= L'6') {
            // The digit picks the row: h3 gives index 2, size 19 and margin 18.
            style.size = kHeadings[tag[1] - L'1'].size;
            style.bold = true;
            margin = kHeadings[tag[1] - L'1'].margin;
        } else if (OneOf(tag, {L"p", L"ul", L"ol", L"blockquote", L"dl", L"pre"})) {
            margin = style.size;
        }
        // Inline elements add to the line already open, and no margin applies to them.
        if (!IsBlock(tag)) {
            for (const auto& c : n.children)
                Node(*c, style, target);
            return;
        }

        FlushLine();
        space_ = false;
        // Adjoining margins merge into the larger one instead of adding up: an h1 with 21 followed
        // by a paragraph with 16 leaves a gap of 21.
        pendingMargin_ = std::max(pendingMargin_, margin);
        const int savedLeft = left_;
        // Deep nesting stops indenting when too little width would remain. With left_ at 200 and
        // right_ at 270, 240 is not below 230, so the block stays at 200.
        if (OneOf(tag, {L"ul", L"ol", L"blockquote", L"dd"}) && left_ + kIndent < right_ - kIndent)
            left_ += kIndent;
        x_ = left_;
        const bool list = tag == L"ul" || tag == L"ol";
        if (list)
            listItems_.push_back(tag == L"ol" ? 0 : -1);
        // The marker goes through the normal text path. Its trailing blank sets space_, which
        // yields the gap before the item's first word.
        if (tag == L"li")
            Text(ListMarker(), style, nullptr);
        for (const auto& c : n.children)
            Node(*c, style, target);
        if (list)
            listItems_.pop_back();
        FlushLine();
        space_ = false;
        left_ = savedLeft;
        x_ = left_;
        // The lower margin only waits here; the next line or rule to be placed adds it to y_,
        // after merging it with that block's upper margin.
        pendingMargin_ = std::max(pendingMargin_, margin);
    }

private:
    // A piece of the open line. Its horizontal place is settled when it is added, but its vertical
    // one must wait until the tallest piece of the line is known.
    struct Pending {
        LayoutBox box;
        int x;
        int width;
        int ascent;
        int descent;
    };

    // A bullet, or the item's number inside an ordered list.
    std::wstring ListMarker()
    {
        if (listItems_.empty() || listItems_.back() < 0)
            return L"\u2022 ";
        // Counting up before use makes the first item 1. Each open list has its own entry, so an
        // outer list resumes its numbering after an inner one closes.
        return std::to_wstring(++listItems_.back()) + L". ";
    }

    // White space is not stored, only noted in space_, and the next piece turns it into a gap.
    // Runs of blanks therefore collapse, also across element borders, and blanks at the end of a
    // line vanish.
    void Text(const std::wstring& raw, const TextStyle& style, const HtmlNode* target)
    {
        const FontCache::Font& font = fonts_.Select(style);
        const HDC dc = fonts_.Dc();
        std::vector<int> dx;
        size_t i = 0;
        while (i < raw.size() && !full_) {
            if (IsSpace(raw[i])) {
                space_ = true;
                ++i;
                continue;
            }
            // A chunk of words measured in one call; it ends at a blank or a CJK character.
            size_t end = std::min(raw.size(), i + kMeasureChunk);
            if (end < raw.size()) {
                size_t cut = end;
                // Moves the end back to just after a blank or CJK character, so that a word is not
                // split between two measurements. If there is no such place, the chunk keeps its
                // full length and the word is split there.
                while (cut > i + 1 && !IsSpace(raw[cut - 1]) && !IsCjk(raw[cut - 1]))
                    --cut;
                if (cut > i + 1)
                    end = cut;
            }
            const int len = static_cast<int>(end - i);
            dx.assign(static_cast<size_t>(len), 0);
            SIZE size = {};
            // With no fit count requested, the width limit of 0 is ignored and dx receives the
            // running width at every character.
            GetTextExtentExPointW(dc, raw.data() + i, len, 0, nullptr, dx.data(), &size);
            size_t w = i;
            while (w < end && !full_) {
                if (IsSpace(raw[w])) {
                    space_ = true;
                    ++w;
                    continue;
                }
                size_t e = w + 1;
                if (!IsCjk(raw[w]))
                    while (e < end && !IsSpace(raw[e]) && !IsCjk(raw[e]))
                        ++e;
                // If dx is 8, 16, 20, 28, 36 for "ab cd", the second word starts at offset 3 with
                // base 20, and its width is 36 - 20 = 16.
                PlaceWord(raw.data() + w, e - w, dx.data() + (w - i), w > i ? dx[w - i - 1] : 0, font, style,
                          target);
                w = e;
            }
            i = end;
        }
    }

    // cumulative[k]: width of the chunk up to and including character k of the word; base:
    // the width before the word.
    void PlaceWord(const wchar_t* s, size_t len, const int* cumulative, int base, const FontCache::Font& font,
                   const TextStyle& style, const HtmlNode* target)
    {
        int width = cumulative[len - 1] - base;
        if (width <= right_ - left_) {
            PlaceText(s, len, width, font, style, target);
            return;
        }
        // Wider than a line: cut it where each line is full.
        size_t start = 0;
        while (start < len && !full_) {
            if (!line_.empty())
                FlushLine();
            const int startBase = start > 0 ? cumulative[start - 1] : base;
            // Taking one character unconditionally guarantees progress even if it is wider than
            // the line. With a line of 100 and running widths of 30, 60, 90 and 120, three
            // characters fit and the fourth starts the next line. The last part leaves its line
            // open for the text that follows.
            size_t end = start + 1;
            while (end < len && cumulative[end] - startBase <= right_ - left_)
                ++end;
            PlaceText(s + start, end - start, cumulative[end - 1] - startBase, font, style, target);
            start = end;
        }
    }

    void PlaceText(const wchar_t* s, size_t len, int width, const FontCache::Font& font, const TextStyle& style,
                   const HtmlNode* target)
    {
        int gap = Gap(font);
        // With x_ at 80, a gap of 5, a width of 20 and right_ at 100, the sum of 105 moves the
        // word to a new line, where the gap is dropped.
        if (!line_.empty() && x_ + gap + width > right_) {
            FlushLine();
            gap = 0;
        }
        space_ = false;
        if (!line_.empty()) {
            Pending& last = line_.back();
            // Words of the same style and target grow the last box instead of adding one each,
            // which saves on the box limit. The blank added to the text matches the gap added to
            // the width, so the string drawn later fits its rectangle.
            if (last.box.kind == LayoutBox::Kind::Text && last.box.style == style && last.box.target == target) {
                if (gap > 0)
                    last.box.text += L' ';
                last.box.text.append(s, len);
                last.width += gap + width;
                x_ += gap + width;
                return;
            }
        }
        Pending p;
        p.box.kind = LayoutBox::Kind::Text;
        p.box.text.assign(s, len);
        p.box.style = style;
        p.box.target = target;
        p.x = x_ + gap;
        p.width = width;
        p.ascent = font.ascent;
        p.descent = font.descent;
        x_ += gap + width;
        line_.push_back(std::move(p));
    }

    // A line never starts with a gap, whatever white space came before it.
    int Gap(const FontCache::Font& font) const { return space_ && !line_.empty() ? font.spaceWidth : 0; }

    void PlaceInline(Pending p, const FontCache::Font& font)
    {
        int gap = Gap(font);
        if (!line_.empty() && x_ + gap + p.width > right_) {
            FlushLine();
            gap = 0;
        }
        space_ = false;
        p.x = x_ + gap;
        x_ += gap + p.width;
        line_.push_back(std::move(p));
    }

    void Button(const HtmlNode& n, const std::wstring& label, const TextStyle& style)
    {
        TextStyle buttonStyle;
        // Of the surrounding style only the size carries over, so 16 gives 14; colour, bold and
        // underline do not.
        buttonStyle.size = std::max(style.size * 7 / 8, 8);
        buttonStyle.color = RGB(0, 0, 0);
        const FontCache::Font& font = fonts_.Select(buttonStyle);
        Pending p;
        p.box.kind = LayoutBox::Kind::Button;
        p.box.text = CollapseWhiteSpace(label);
        p.box.style = buttonStyle;
        p.box.target = &n;
        SIZE size = {};
        GetTextExtentPoint32W(fonts_.Dc(), p.box.text.c_str(), static_cast<int>(p.box.text.size()), &size);
        // A long label cannot make the button wider than the line; Paint clips the text to the
        // box.
        p.width = std::min<int>(size.cx + 2 * kButtonPadX, right_ - left_);
        p.ascent = kButtonPadY + font.ascent;
        p.descent = font.descent + kButtonPadY;
        // Selects the surrounding font again, since the gap before the button is a blank of the
        // text around it, not of the label.
        PlaceInline(std::move(p), fonts_.Select(style));
    }

    void Image(const HtmlNode& n, const TextStyle& style, const HtmlNode* target)
    {
        const DecodedImage* picture = nullptr;
        const PageImages::State state = images_ ? images_->StateOf(&n, &picture) : PageImages::State::Failed;
        if (state == PageImages::State::Failed)
            AltBox(n, style, target);
        else
            PictureBox(n, picture, style, target);
    }

    // A loaded picture in the element's width and height (one of them alone keeps the
    // picture's proportions), at most a line wide; while it loads, the space the element asks.
    void PictureBox(const HtmlNode& n, const DecodedImage* picture, const TextStyle& style, const HtmlNode* target)
    {
        long long w = AttributeInt(n, L"width", 0);
        long long h = AttributeInt(n, L"height", 0);
        if (picture) {
            if (w == 0 && h == 0) {
                w = picture->width;
                h = picture->height;
            } else if (w == 0) {
                w = std::max(1LL, h * picture->width / picture->height);
            } else if (h == 0) {
                h = std::max(1LL, w * picture->height / picture->width);
            }
        }
        const long long line = right_ - left_;
        if (w > line) {
            h = std::max(1LL, h * line / w);
            w = line;
        }
        Pending p;
        p.box.kind = picture ? LayoutBox::Kind::Picture : LayoutBox::Kind::Blank;
        p.box.picture = picture;
        p.box.element = &n;
        p.box.style = style;
        p.box.target = target;
        p.width = static_cast<int>(w);
        p.ascent = static_cast<int>(h);
        p.descent = 0;
        PlaceInline(std::move(p), fonts_.Select(style));
    }

    void AltBox(const HtmlNode& n, const TextStyle& style, const HtmlNode* target)
    {
        const FontCache::Font& font = fonts_.Select(style);
        Pending p;
        p.box.kind = LayoutBox::Kind::Image;
        p.box.element = &n;
        p.box.text = AltText(n);
        p.box.style = style;
        p.box.target = target;
        SIZE size = {};
        GetTextExtentPoint32W(fonts_.Dc(), p.box.text.c_str(), static_cast<int>(p.box.text.size()), &size);
        const bool hasAlt = !p.box.text.empty();
        p.width = std::min(AttributeInt(n, L"width", hasAlt ? size.cx + 8 : 16), right_ - left_);
        p.ascent = AttributeInt(n, L"height", hasAlt ? font.ascent + font.descent + 6 : 16);
        p.descent = 0;
        PlaceInline(std::move(p), font);
    }

    void Rule()
    {
        FlushLine();
        // Leaves at least 8 pixels above the rule and, through the margin set at the end, below it
        // too.
        pendingMargin_ = std::max(pendingMargin_, 8);
        ApplyMargin();
        LayoutBox box;
        box.kind = LayoutBox::Kind::Rule;
        box.rect = {left_, y_, right_, y_ + 2};
        box.lineTop = y_;
        Add(std::move(box));
        y_ += 2;
        pendingMargin_ = 8;
        space_ = false;
    }

    void LineBreak(const TextStyle& style)
    {
        // After text, the first break only ends the line; a second one finds it empty and moves
        // down by one blank line in the current font.
        if (line_.empty()) {
            ApplyMargin();
            const FontCache::Font& font = fonts_.Select(style);
            y_ += font.ascent + font.descent + kLeading;
        } else {
            FlushLine();
        }
        space_ = false;
    }

    void ApplyMargin()
    {
        y_ += pendingMargin_;
        pendingMargin_ = 0;
    }

    void FlushLine()
    {
        if (line_.empty())
            return;
        ApplyMargin();
        int ascent = 0, descent = 0;
        for (const Pending& p : line_) {
            ascent = std::max(ascent, p.ascent);
            descent = std::max(descent, p.descent);
        }
        // Pieces with ascents 12 and 20 and descents 4 and 5 at y_ 100 share the baseline 100 + 2
        // + 20 = 122. The smaller one starts at 110, and the next line begins at 100 + 20 + 5 + 4
        // = 129.
        const int baseline = y_ + kLeading / 2 + ascent;
        for (Pending& p : line_) {
            p.box.rect = {p.x, baseline - p.ascent, p.x + p.width, baseline + p.descent};
            // The same for the whole line, unlike rect.top, which differs with each piece's
            // height.
            p.box.lineTop = y_;
            p.box.baseline = baseline;
            Add(std::move(p.box));
        }
        y_ += ascent + descent + kLeading;
        line_.clear();
        x_ = left_;
    }

    void Add(LayoutBox box)
    {
        if (boxes_.size() >= PageLayout::kMaxBoxes) {
            // Boxes past the limit are dropped, and the flag makes Node and Text give up on the
            // rest of the page.
            full_ = true;
            return;
        }
        boxes_.push_back(std::move(box));
    }

    FontCache& fonts_;
    const PageImages* images_;
    std::vector<LayoutBox>& boxes_;
    std::vector<Pending> line_;
    std::vector<int> listItems_;  // per open list: items so far, -1 for a bulleted one
    int left_;
    int right_;
    int x_;
    int y_;
    int pendingMargin_ = 0;
    bool space_ = false;
    bool full_ = false;
};

class ScopedSolidBrush {
public:
    explicit ScopedSolidBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
    HBRUSH Get() const { return brush_.Get(); }

private:
    ScopedBrush brush_;
};

void Fill(HDC dc, const RECT& r, COLORREF color)
{
    ScopedSolidBrush brush(color);
    FillRect(dc, &r, brush.Get());
}

void Frame(HDC dc, const RECT& r, COLORREF color)
{
    ScopedSolidBrush brush(color);
    FrameRect(dc, &r, brush.Get());
}

// The picture scaled into r, blended over the page by its alpha.
void DrawPicture(HDC dc, const RECT& r, const DecodedImage& picture)
{
    const HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    const HGDIOBJ old = SelectObject(source, picture.bitmap.Get());
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0, picture.width, picture.height,
               blend);
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

void PageLayout::Build(const HtmlNode& root, int width, FontCache& fonts, const PageImages* images)
{
    boxes_.clear();
    Builder builder(width, fonts, images, boxes_);
    builder.Node(root, TextStyle(), nullptr);
    height_ = builder.Finish();
}

void PageLayout::UpdatePictures(const PageImages& images)
{
    for (LayoutBox& b : boxes_) {
        if (b.kind != LayoutBox::Kind::Blank)
            continue;
        const DecodedImage* picture = nullptr;
        const PageImages::State state = images.StateOf(b.element, &picture);
        if (state == PageImages::State::Ready) {
            b.kind = LayoutBox::Kind::Picture;
            b.picture = picture;
        } else if (state == PageImages::State::Failed) {
            b.kind = LayoutBox::Kind::Image;
            b.text = AltText(*b.element);
        }
    }
}

// Takes page coordinates, so a caller starting from a view position must add the scroll offset to
// y first.
const HtmlNode* PageLayout::TargetAt(int x, int y) const
{
    const POINT pt = {x, y};
    for (const LayoutBox& b : boxes_) {
        if (b.lineTop > y)
            break;
        if (b.target && PtInRect(&b.rect, pt))
            return b.target;
    }
    return nullptr;
}

RECT PageLayout::BoundsOf(const HtmlNode* target) const
{
    RECT bounds = {};
    if (!target)
        return bounds;
    // A link that wraps has a box on each line, so the result is the rectangle around them all. It
    // stays empty for a node that produced no boxes.
    for (const LayoutBox& b : boxes_)
        if (b.target == target)
            UnionRect(&bounds, &bounds, &b.rect);
    return bounds;
}

void PageLayout::Paint(HDC dc, const RECT& clip, const PaintState& state, FontCache& fonts) const
{
    Fill(dc, clip, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    RECT docClip = clip;
    OffsetRect(&docClip, 0, state.scrollY);
    for (const LayoutBox& b : boxes_) {
        if (b.lineTop >= docClip.bottom)
            break;
        RECT unused;
        if (!IntersectRect(&unused, &b.rect, &docClip))
            continue;
        RECT r = b.rect;
        OffsetRect(&r, 0, -state.scrollY);
        const int baseline = b.baseline - state.scrollY;
        switch (b.kind) {
        case LayoutBox::Kind::Text:
            fonts.Select(b.style);
            SetTextColor(dc, b.style.color);
            SetTextAlign(dc, TA_BASELINE | TA_LEFT);
            ExtTextOutW(dc, r.left, baseline, 0, nullptr, b.text.c_str(), static_cast<UINT>(b.text.size()), nullptr);
            break;
        case LayoutBox::Kind::Button: {
            const bool pressed = b.target == state.pressed && b.target == state.hover;
            const bool hover = b.target == state.hover;
            Fill(dc, r, pressed ? RGB(204, 228, 247) : hover ? RGB(229, 241, 251) : RGB(225, 225, 225));
            Frame(dc, r, hover ? RGB(0, 120, 215) : RGB(173, 173, 173));
            fonts.Select(b.style);
            SetTextColor(dc, b.style.color);
            SetTextAlign(dc, TA_BASELINE | TA_CENTER);
            ExtTextOutW(dc, (r.left + r.right) / 2, baseline, ETO_CLIPPED, &r, b.text.c_str(),
                        static_cast<UINT>(b.text.size()), nullptr);
            break;
        }
        case LayoutBox::Kind::Image: {
            Fill(dc, r, RGB(245, 245, 245));
            Frame(dc, r, RGB(192, 192, 192));
            const FontCache::Font& font = fonts.Select(b.style);
            SetTextColor(dc, RGB(96, 96, 96));
            SetTextAlign(dc, TA_BASELINE | TA_LEFT);
            const int textBaseline = r.top + (r.bottom - r.top + font.ascent - font.descent) / 2;
            ExtTextOutW(dc, r.left + 4, textBaseline, ETO_CLIPPED, &r, b.text.c_str(),
                        static_cast<UINT>(b.text.size()), nullptr);
            break;
        }
        case LayoutBox::Kind::Picture:
            DrawPicture(dc, r, *b.picture);
            break;
        case LayoutBox::Kind::Blank:
            break;
        case LayoutBox::Kind::Rule:
            Fill(dc, r, RGB(210, 210, 210));
            break;
        }
    }
    if (height_ > state.viewHeight && state.viewHeight > 0) {  // where the view is in the page
        const int thumb = std::max(20, state.viewHeight * state.viewHeight / height_);
        const int top = static_cast<int>(static_cast<long long>(state.scrollY) * (state.viewHeight - thumb) /
                                         (height_ - state.viewHeight));
        Fill(dc, {state.viewWidth - 7, top, state.viewWidth - 1, top + thumb}, RGB(190, 190, 190));
    }
}

}  // namespace wke
