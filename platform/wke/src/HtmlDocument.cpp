#include "HtmlDocument.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <unordered_set>

namespace wke {
namespace {

// The no-break space is not in the list, so CollapseWhiteSpace keeps it.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f'; }
bool IsAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
wchar_t LowerChar(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool OneOf(const std::wstring& tag, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names)
        if (tag == name)
            return true;
    return false;
}

// These have no content, so Open never puts them on the stack and no end tag is awaited.
bool IsVoid(const std::wstring& tag)
{
    return OneOf(tag, {L"area", L"base", L"br", L"col", L"embed", L"hr", L"img", L"input", L"link", L"meta",
                       L"param", L"source", L"track", L"wbr"});
}

// Elements whose content is text up to their end tag, never markup.
bool IsRawText(const std::wstring& tag)
{
    return OneOf(tag, {L"script", L"style", L"title", L"textarea", L"xmp", L"iframe", L"noembed", L"noframes"});
}

bool IsHeading(const std::wstring& tag)
{
    return tag.size() == 2 && tag[0] == L'h' && tag[1] >= L'1' && tag[1] <= L'6';
}

// A start tag of these ends an open paragraph.
bool ClosesParagraph(const std::wstring& tag)
{
    return IsHeading(tag) || OneOf(tag, {L"address", L"article", L"aside", L"blockquote", L"div", L"dl", L"fieldset",
                                         L"footer", L"form", L"header", L"hr", L"main", L"nav", L"ol", L"p", L"pre",
                                         L"section", L"table", L"ul", L"li"});
}

// An implied end does not reach past these: a new li inside a nested ul must not close the outer
// li.
bool IsScopeBoundary(const std::wstring& tag)
{
    return OneOf(tag, {L"#root", L"html", L"body", L"div", L"li", L"td", L"th", L"table", L"button", L"ul", L"ol"});
}

constexpr size_t kMaxEntityLength = 32;  // from '&' to ';'
constexpr size_t kDirectCompare = 8;     // attributes of one element checked without a set

struct NamedEntity {
    const wchar_t* name;
    wchar_t value;
};

const NamedEntity kEntities[] = {
    {L"amp", L'&'},      {L"lt", L'<'},       {L"gt", L'>'},       {L"quot", L'"'},     {L"apos", L'\''},
    {L"nbsp", 0x00A0},   {L"copy", 0x00A9},   {L"reg", 0x00AE},    {L"middot", 0x00B7}, {L"hellip", 0x2026},
    {L"mdash", 0x2014},  {L"ndash", 0x2013},  {L"laquo", 0x00AB},  {L"raquo", 0x00BB},  {L"ldquo", 0x201C},
    {L"rdquo", 0x201D},  {L"lsquo", 0x2018},  {L"rsquo", 0x2019},  {L"yen", 0x00A5},    {L"times", 0x00D7},
    {L"divide", 0x00F7}, {L"deg", 0x00B0},    {L"bull", 0x2022},
};

void AppendCodePoint(std::wstring& out, unsigned long cp)
{
    // Values that are no valid character, and control characters other than tab, line feed and
    // carriage return, become U+FFFD.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000) || (cp < 0x20 && cp != 9 && cp != 10 && cp != 13))
        cp = 0xFFFD;
    if (cp > 0xFFFF) {
        // Split into a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<wchar_t>(cp);
    }
}

// Adds nodes below the innermost open element. Parents own their children through unique_ptr, so
// the raw pointers on the stack stay valid while the child vectors grow.
class TreeBuilder {
public:
    explicit TreeBuilder(HtmlDocument& doc) : doc_(doc) { stack_.push_back(doc_.root.get()); }

    void Text(const std::wstring& text)
    {
        if (text.empty())
            return;
        HtmlNode* top = stack_.back();
        // Joined to the text before it, so text on both sides of a comment becomes one node.
        if (!top->children.empty() && top->children.back()->IsText()) {
            top->children.back()->text += text;
            return;
        }
        auto node = std::make_unique<HtmlNode>();
        node->text = text;
        node->parent = top;
        top->children.push_back(std::move(node));
    }

    // Returns the new element, or NULL when it was dropped.
    HtmlNode* Open(const std::wstring& tag, std::vector<std::pair<std::wstring, std::wstring>> attributes)
    {
        // The limit counts elements; text nodes are not included.
        if (nodes_ >= HtmlDocument::kMaxNodes)
            return nullptr;
        ++nodes_;
        // The implied ends come before the parent is chosen, since they change the top of the
        // stack.
        if (ClosesParagraph(tag))
            CloseInScope(L"p");
        if (tag == L"li")
            CloseInScope(L"li");
        if (tag == L"a")
            CloseInScope(L"a");
        // Headings do not nest directly: an h2 right inside an open h1 ends the h1.
        if (IsHeading(tag) && IsHeading(stack_.back()->tag))
            stack_.pop_back();
        HtmlNode* top = stack_.back();
        auto node = std::make_unique<HtmlNode>();
        node->tag = tag;
        node->attributes = std::move(attributes);
        node->parent = top;
        HtmlNode* raw = node.get();
        top->children.push_back(std::move(node));
        // At the depth limit the element is added but not opened, so its content lands beside it
        // and the stack stays bounded.
        if (!IsVoid(tag) && stack_.size() < HtmlDocument::kMaxDepth)
            stack_.push_back(raw);
        return raw;
    }

    void Close(const std::wstring& tag)
    {
        // Stops at index 1, so the root is never closed. Unclosed elements above the match end
        // with it, and an end tag without a match changes nothing.
        for (size_t i = stack_.size(); i-- > 1;) {
            if (stack_[i]->tag == tag) {
                stack_.resize(i);
                return;
            }
        }
    }

    // Leaves a raw-text element that Open pushed.
    void CloseElement(HtmlNode* node)
    {
        // At the depth limit Open did not push the node, and the top is then another element that
        // must stay.
        if (stack_.size() > 1 && stack_.back() == node)
            stack_.pop_back();
    }

private:
    void CloseInScope(const wchar_t* tag)
    {
        for (size_t i = stack_.size(); i-- > 1;) {
            // Tested before the boundary check, because li is both a target and a boundary.
            if (stack_[i]->tag == tag) {
                stack_.resize(i);
                return;
            }
            if (IsScopeBoundary(stack_[i]->tag))
                return;
        }
    }

    HtmlDocument& doc_;
    // Index 0 is the root; the last entry receives new nodes.
    std::vector<HtmlNode*> stack_;
    size_t nodes_ = 0;
};

// Position of "</tag" (case-insensitive) at or after from, or npos.
size_t FindEndTag(const std::wstring& src, size_t from, const std::wstring& tag)
{
    for (size_t i = src.find(L"</", from); i != std::wstring::npos; i = src.find(L"</", i + 2)) {
        size_t k = 0;
        while (k < tag.size() && i + 2 + k < src.size() && LowerChar(src[i + 2 + k]) == tag[k])
            ++k;
        // The name must end here: a letter after it means another tag, so an end tag named scripts
        // does not close script.
        if (k == tag.size() && (i + 2 + k == src.size() || !IsAlpha(src[i + 2 + k])))
            return i;
    }
    return std::wstring::npos;
}

bool IsScriptType(const std::wstring* type)
{
    // No type means JavaScript. Types such as text/template or module contain neither word, so
    // those scripts are not collected.
    if (!type || type->empty())
        return true;
    std::wstring t;
    for (wchar_t c : *type)
        t += LowerChar(c);
    return t.find(L"javascript") != std::wstring::npos || t.find(L"ecmascript") != std::wstring::npos;
}

class Parser {
public:
    Parser(const std::wstring& src, HtmlDocument& doc) : src_(src), doc_(doc), tree_(doc) {}

    void Run()
    {
        const size_t n = src_.size();
        size_t textStart = 0;
        size_t i = 0;
        while (i < n) {
            if (src_[i] != L'<' || i + 1 >= n) {
                ++i;
                continue;
            }
            const wchar_t next = src_[i + 1];
            size_t end;
            if (IsAlpha(next)) {
                FlushText(textStart, i);
                end = StartTag(i + 1);
            } else if (next == L'/' && i + 2 < n && IsAlpha(src_[i + 2])) {
                FlushText(textStart, i);
                end = EndTag(i + 2);
            } else if (src_.compare(i, 4, L"<!--") == 0) {
                FlushText(textStart, i);
                end = src_.find(L"-->", i + 4);
                end = end == std::wstring::npos ? end : end + 3;
            } else if (next == L'!' || next == L'?' || next == L'/') {
                FlushText(textStart, i);
                end = src_.find(L'>', i + 2);
                end = end == std::wstring::npos ? end : end + 1;
            } else {
                // A less-than sign that starts no markup is text. textStart stays where it was, so
                // the sign is flushed with its surroundings.
                ++i;
                continue;
            }
            if (end == std::wstring::npos)  // a tag cut off by the end of the page is dropped
                return;
            i = textStart = end;
        }
        FlushText(textStart, n);
    }

private:
    void FlushText(size_t from, size_t to)
    {
        if (to > from)
            tree_.Text(DecodeEntities(src_.substr(from, to - from)));
    }

    // i: first letter of the name. Returns the position after the tag (and after the content
    // of a raw-text element), or npos at the end of the page.
    size_t StartTag(size_t i)
    {
        const size_t n = src_.size();
        std::wstring tag;
        while (i < n && !IsSpace(src_[i]) && src_[i] != L'/' && src_[i] != L'>')
            tag += LowerChar(src_[i++]);
        std::vector<std::pair<std::wstring, std::wstring>> attributes;
        // The first of a repeated attribute wins. A few are compared directly; past that a set
        // keeps the check linear.
        std::unordered_set<std::wstring> names;
        for (;;) {
            while (i < n && (IsSpace(src_[i]) || src_[i] == L'/'))
                ++i;
            if (i >= n)
                return std::wstring::npos;
            if (src_[i] == L'>') {
                ++i;
                break;
            }
            std::wstring name(1, LowerChar(src_[i++]));
            while (i < n && !IsSpace(src_[i]) && src_[i] != L'/' && src_[i] != L'>' && src_[i] != L'=')
                name += LowerChar(src_[i++]);
            while (i < n && IsSpace(src_[i]))
                ++i;
            std::wstring value;
            if (i < n && src_[i] == L'=') {
                ++i;
                while (i < n && IsSpace(src_[i]))
                    ++i;
                if (i < n && (src_[i] == L'"' || src_[i] == L'\'')) {
                    const size_t close = src_.find(src_[i], i + 1);
                    if (close == std::wstring::npos)
                        return std::wstring::npos;
                    value = src_.substr(i + 1, close - i - 1);
                    i = close + 1;
                } else {
                    while (i < n && !IsSpace(src_[i]) && src_[i] != L'>')
                        value += src_[i++];
                }
            }
            if (attributes.size() == kDirectCompare && names.empty())
                for (const auto& a : attributes)
                    names.insert(a.first);
            bool repeated = false;
            if (attributes.size() < kDirectCompare) {
                for (const auto& a : attributes)
                    repeated = repeated || a.first == name;
            } else {
                repeated = !names.insert(name).second;
            }
            if (!repeated)
                attributes.emplace_back(std::move(name), DecodeEntities(value));
        }

        HtmlNode* node = tree_.Open(tag, std::move(attributes));
        if (!IsRawText(tag))
            return i;
        const size_t close = FindEndTag(src_, i, tag);
        const std::wstring content = src_.substr(i, close == std::wstring::npos ? std::wstring::npos : close - i);
        if (tag == L"title") {
            if (doc_.title.empty())
                doc_.title = CollapseWhiteSpace(DecodeEntities(content));
        } else if (tag == L"script") {
            if (node && !node->Attribute(L"src") && IsScriptType(node->Attribute(L"type")))
                doc_.scripts.push_back(content);
        }
        if (node)
            tree_.CloseElement(node);
        if (close == std::wstring::npos)
            return src_.size();
        const size_t gt = src_.find(L'>', close);
        return gt == std::wstring::npos ? src_.size() : gt + 1;
    }

    size_t EndTag(size_t i)
    {
        std::wstring tag;
        while (i < src_.size() && !IsSpace(src_[i]) && src_[i] != L'/' && src_[i] != L'>')
            tag += LowerChar(src_[i++]);
        const size_t gt = src_.find(L'>', i);
        if (gt == std::wstring::npos)
            return gt;
        tree_.Close(tag);
        return gt + 1;
    }

    const std::wstring& src_;
    HtmlDocument& doc_;
    TreeBuilder tree_;
};

}  // namespace

// Parsed names are lower case and compared exactly, so name must be lower case too. The pointer
// refers into this node.
const std::wstring* HtmlNode::Attribute(const wchar_t* name) const
{
    for (const auto& a : attributes)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

HtmlDocument HtmlDocument::Parse(const std::wstring& source)
{
    HtmlDocument doc;
    doc.root = std::make_unique<HtmlNode>();
    doc.root->tag = L"#root";
    Parser(source, doc).Run();
    return doc;
}

std::wstring DecodeEntities(const std::wstring& text)
{
    const size_t first = text.find(L'&');
    if (first == std::wstring::npos)
        return text;
    std::wstring out = text.substr(0, first);
    for (size_t i = first; i < text.size(); ++i) {
        // A reference is short: the ';' is looked for only that far, so text full of '&'
        // costs no more than other text.
        size_t semi = std::wstring::npos;
        if (text[i] == L'&') {
            const size_t end = std::min(text.size(), i + kMaxEntityLength + 1);
            for (size_t k = i + 1; k < end && semi == std::wstring::npos; ++k)
                if (text[k] == L';')
                    semi = k;
        }
        if (semi == std::wstring::npos || semi == i + 1) {
            out += text[i];
            continue;
        }
        const std::wstring name = text.substr(i + 1, semi - i - 1);
        bool done = false;
        if (name[0] == L'#') {
            const bool hex = name.size() > 1 && (name[1] == L'x' || name[1] == L'X');
            const std::wstring digits = name.substr(hex ? 2 : 1);
            wchar_t* end = nullptr;
            const unsigned long cp = digits.empty() ? 0 : wcstoul(digits.c_str(), &end, hex ? 16 : 10);
            if (!digits.empty() && end && *end == 0 && digits[0] != L'-' && digits[0] != L'+') {
                AppendCodePoint(out, cp);
                done = true;
            }
        } else {
            for (const NamedEntity& e : kEntities) {
                if (name == e.name) {
                    out += e.value;
                    done = true;
                    break;
                }
            }
        }
        if (done)
            i = semi;
        else
            out += text[i];
    }
    return out;
}

std::wstring CollapseWhiteSpace(const std::wstring& text)
{
    std::wstring out;
    bool blank = false;
    for (wchar_t c : text) {
        if (IsSpace(c)) {
            // Remembered, not written, so blanks at the start and end vanish and a run in the
            // middle becomes one space.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += L' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace wke
