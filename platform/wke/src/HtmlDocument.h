// The parsed page: a tree of elements and text, the title and the inline scripts in document
// order. Parsing is forgiving, as a browser's is, and bounded: nesting deeper than
// kMaxDepth continues at that depth, and elements after the kMaxNodes-th are dropped.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wke {

struct HtmlNode {
    std::wstring tag;   // lower case; empty for a text node
    std::wstring text;  // text nodes: the decoded text
    std::vector<std::pair<std::wstring, std::wstring>> attributes;  // names lower case
    std::vector<std::unique_ptr<HtmlNode>> children;
    HtmlNode* parent = nullptr;

    bool IsText() const { return tag.empty(); }
    const std::wstring* Attribute(const wchar_t* name) const;
};

struct HtmlDocument {
    static constexpr size_t kMaxDepth = 128;
    static constexpr size_t kMaxNodes = 50000;

    std::unique_ptr<HtmlNode> root;  // tag "#root"
    std::wstring title;
    std::vector<std::wstring> scripts;

    static HtmlDocument Parse(const std::wstring& source);
};

// Decodes character references (&amp; &#20013; &#x4E2D; ...); unknown ones stay as written.
std::wstring DecodeEntities(const std::wstring& text);

// Collapses runs of white space into one blank and trims both ends.
std::wstring CollapseWhiteSpace(const std::wstring& text);

}  // namespace wke
