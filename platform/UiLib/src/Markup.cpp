/*
 * Loads XML from a string, a memory block or a file and keeps it as flat arrays that small node
 * handles walk. A load records the source name, turns bytes into wide text where needed and goes
 * on to Parse, where MarkupParser appends elements, attribute offsets and zero-terminated strings.
 * Elements refer to each other by index and to strings by pool offset, so the arrays may grow
 * while parsing goes on. A CMarkupNode is an owner and an index, so it has a meaning just until
 * its CMarkup is released, loaded again or destroyed. A failed load leaves no tree, but an error
 * text that starts with the source.
 */
#include "UiLib/Markup.h"

#include "ResourcePath.h"
#include "TextCodec.h"

#include <wchar.h>

#include <algorithm>
#include <string>
#include <unordered_set>

namespace UiLib {

// Recursive-descent parser over the decoded text; fills the CMarkup's arrays. It runs in time
// linear in the text and refuses elements nested deeper than kMaxDepth, so a hostile skin can
// neither hang the program nor overflow its stack.
class MarkupParser {
public:
    // The text is held by reference and must outlive the parser; Parse keeps both for the length
    // of one call.
    MarkupParser(CMarkup& markup, const std::wstring& text) : m_(markup), text_(text) {}

    // Expects exactly one root element, with nothing but white space, comments, processing
    // instructions and a DOCTYPE around it. The root gets parent -1 and depth 1.
    bool Run()
    {
        SkipMisc();
        if (AtEnd())
            return Fail(L"no root element");
        if (Peek() != L'<')
            return Fail(L"text before the root element");
        if (!ParseElement(-1, 1))
            return false;
        SkipMisc();
        if (!AtEnd())
            return Fail(L"content after the root element");
        return true;
    }

    CDuiString error;

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Gives 0 past the end. Decoded text may itself hold a 0 character, so loops ask AtEnd instead
    // of testing for 0.
    wchar_t Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : 0; }
    // Needs pos_ <= text_.size(), since compare throws beyond that; Advance keeps to this limit.
    // Near the end the remaining text is shorter than s and simply does not match.
    bool StartsWith(const wchar_t* s) const { return text_.compare(pos_, wcslen(s), s) == 0; }
    // The one place that moves pos_, so line_ keeps in step with the line breaks passed and error
    // lines are right.
    void Advance(size_t n = 1)
    {
        for (size_t i = 0; i < n && pos_ < text_.size(); ++i)
            if (text_[pos_++] == L'\n')
                ++line_;
    }
    // The longest reference needed in practice, such as "&#x10FFFF;", has its ';' 9 places after
    // the '&', well inside this limit.
    static constexpr size_t kMaxEntityLength = 12;  // from '&' to ';'

    static bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
    // Any character from 0x80 up counts, so names in other scripts work. There is no extra rule
    // for the first character: a name may start with a digit.
    static bool IsNameChar(wchar_t c)
    {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
               c == L'-' || c == L'.' || c == L':' || c >= 0x80;
    }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek()))
            Advance();
    }

    // Returns false so that callers can fail in one statement. The text holds line and reason, as
    // in "12: unknown entity"; CMarkup::Parse puts the source in front.
    bool Fail(const wchar_t* what)
    {
        error.Format(L"%d: %s", line_, what);
        return false;
    }

    // Whitespace, comments, processing instructions and DOCTYPE between elements.
    bool SkipMisc()
    {
        for (;;) {
            SkipSpace();
            if (StartsWith(L"<!--")) {
                if (!SkipPast(L"-->"))
                    return false;
            } else if (StartsWith(L"<?")) {
                if (!SkipPast(L"?>"))
                    return false;
            } else if (StartsWith(L"<!DOCTYPE")) {
                if (!SkipPast(L">"))
                    return false;
            } else {
                return true;
            }
        }
    }

    bool SkipPast(const wchar_t* end)
    {
        // The search starts at pos_, which still stands on the opening mark. If the end mark is
        // missing, moving to the end of the text makes the error name the last line.
        const size_t hit = text_.find(end, pos_);
        if (hit == std::wstring::npos) {
            Advance(text_.size() - pos_);
            return Fail(L"unexpected end of file");
        }
        Advance(hit + wcslen(end) - pos_);
        return true;
    }

    // Returns an offset and not a pointer, because a later append may move the pool. The 0 pushed
    // after the string lets it be handed out as a C string.
    int AddText(const std::wstring& s)
    {
        const int offset = static_cast<int>(m_.pool_.size());
        m_.pool_.append(s);
        m_.pool_.push_back(0);
        return offset;
    }

    // Stops at the first character that cannot be in a name, and gives false if that leaves the
    // name empty.
    bool ParseName(std::wstring& name)
    {
        name.clear();
        while (!AtEnd() && IsNameChar(Peek())) {
            name.push_back(Peek());
            Advance();
        }
        return !name.empty();
    }

    // An entity after '&'; appends its character(s).
    bool ParseEntity(std::wstring& out)
    {
        // The ';' is looked for only as far as an entity can reach.
        size_t semi = std::wstring::npos;
        // Bounding the search keeps a text full of lone '&' characters linear: each one costs at
        // most 12 steps instead of a scan to the end.
        const size_t end = std::min(text_.size(), pos_ + kMaxEntityLength + 1);
        for (size_t k = pos_ + 1; k < end && semi == std::wstring::npos; ++k)
            if (text_[k] == L';')
                semi = k;
        if (semi == std::wstring::npos)
            return Fail(L"unterminated entity");
        const std::wstring ent = text_.substr(pos_ + 1, semi - pos_ - 1);
        if (ent == L"lt")
            out.push_back(L'<');
        else if (ent == L"gt")
            out.push_back(L'>');
        else if (ent == L"amp")
            out.push_back(L'&');
        else if (ent == L"quot")
            out.push_back(L'"');
        else if (ent == L"apos")
            out.push_back(L'\'');
        else if (ent.size() > 1 && ent[0] == L'#') {
            wchar_t* end = nullptr;
            const bool hex = ent[1] == L'x' || ent[1] == L'X';
            const unsigned long cp = wcstoul(ent.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
            // Digits must run up to the end of the entity, so "&#12z;" fails at *end. "&#x;" has
            // no digits and yields 0, which is refused as well, as are lone surrogates and values
            // above the Unicode range.
            if (end == nullptr || *end != 0 || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return Fail(L"bad character reference");
            // A wchar_t has 16 bits on Windows, so higher code points become a surrogate pair. For
            // 0x1F600, v is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
            // 0xDE00.
            if (cp >= 0x10000) {
                const unsigned long v = cp - 0x10000;
                out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
                out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
            } else {
                out.push_back(static_cast<wchar_t>(cp));
            }
        } else {
            return Fail(L"unknown entity");
        }
        Advance(semi + 1 - pos_);
        return true;
    }

    bool ParseAttributeValue(std::wstring& value)
    {
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside. Line breaks and spaces are kept as written.
        const wchar_t quote = Peek();
        if (quote != L'"' && quote != L'\'')
            return Fail(L"attribute value without quotes");
        Advance();
        value.clear();
        for (;;) {
            if (AtEnd())
                return Fail(L"unterminated attribute value");
            const wchar_t c = Peek();
            if (c == quote) {
                Advance();
                return true;
            }
            if (c == L'<')
                return Fail(L"'<' inside an attribute value");
            if (c == L'&') {
                if (!ParseEntity(value))
                    return false;
                continue;
            }
            value.push_back(c);
            Advance();
        }
    }

    // depth: 1 for the root element.
    bool ParseElement(int parent, int depth)
    {
        if (depth > CMarkup::kMaxDepth) {
            const std::wstring what = L"elements nested deeper than " + std::to_wstring(CMarkup::kMaxDepth) + L" levels";
            return Fail(what.c_str());
        }
        // Taken before the tag is read, so GetLine gives the line of the '<' even when attributes
        // run over several lines.
        const int elementLine = line_;
        Advance();  // '<'
        std::wstring name;
        if (!ParseName(name))
            return Fail(L"element name expected after '<'");
        // Kept as an index: parsing a child may reallocate elements_, so a reference to this
        // element would dangle.
        const int index = static_cast<int>(m_.elements_.size());
        {
            CMarkup::Element e;
            e.name = AddText(name);
            e.parent = parent;
            e.line = elementLine;
            // attrs_ holds a name offset and a value offset in turn, so half its size is the
            // number of pairs so far. An element's pairs stay together because its attributes are
            // read before its children.
            e.firstAttr = static_cast<int>(m_.attrs_.size() / 2);
            m_.elements_.push_back(e);
        }
        // Attributes.
        std::unordered_set<std::wstring> attrNames;
        for (;;) {
            // Remembered before the space is skipped, so that a="1"b="2" is refused while a tag
            // end right after a value is still accepted.
            const bool spaced = !AtEnd() && IsSpace(Peek());
            SkipSpace();
            if (AtEnd())
                return Fail(L"unexpected end of file inside a tag");
            if (StartsWith(L"/>")) {
                Advance(2);
                m_.elements_[index].value = AddText(L"");
                return true;
            }
            if (Peek() == L'>') {
                Advance();
                break;
            }
            if (!spaced)
                return Fail(L"space expected between attributes");
            std::wstring attrName;
            if (!ParseName(attrName))
                return Fail(L"attribute name expected");
            SkipSpace();
            if (Peek() != L'=')
                return Fail(L"'=' expected after an attribute name");
            Advance();
            SkipSpace();
            std::wstring value;
            if (!ParseAttributeValue(value))
                return false;
            // The set finds a repeated name without comparing it to each earlier one, which would
            // make a tag with very many attributes quadratic.
            if (!attrNames.insert(attrName).second)
                return Fail(L"attribute given twice");
            m_.attrs_.push_back(AddText(attrName));
            m_.attrs_.push_back(AddText(value));
            ++m_.elements_[index].attrCount;
        }
        // Content.
        std::wstring content;
        int lastChild = -1;
        for (;;) {
            if (AtEnd())
                return Fail(L"unexpected end of file: an element is not closed");
            if (StartsWith(L"</")) {
                Advance(2);
                std::wstring endName;
                // The result needs no check: an empty end name cannot equal the element's name,
                // which is never empty, so the comparison below refuses it.
                ParseName(endName);
                SkipSpace();
                if (endName != name || Peek() != L'>') {
                    std::wstring what = L"</" + name + L"> expected";
                    return Fail(what.c_str());
                }
                Advance();
                // Text from before, between and after the children is joined into one value, white
                // space included: <a>x<b/>y</a> gives "xy" for a.
                m_.elements_[index].value = AddText(content);
                return true;
            }
            if (StartsWith(L"<!--")) {
                if (!SkipPast(L"-->"))
                    return false;
            } else if (StartsWith(L"<![CDATA[")) {
                Advance(9);
                const size_t end = text_.find(L"]]>", pos_);
                if (end == std::wstring::npos)
                    return Fail(L"unterminated CDATA section");
                // CDATA goes in as it stands, without entity decoding, so "&lt;" stays four
                // characters here.
                content.append(text_, pos_, end - pos_);
                Advance(end + 3 - pos_);
            } else if (StartsWith(L"<?")) {
                if (!SkipPast(L"?>"))
                    return false;
            } else if (Peek() == L'<') {
                // The child's index is known beforehand, because ParseElement appends its own
                // element before it reads any child. It is then linked from the parent, if it is
                // the first, or from the sibling before it.
                const int child = static_cast<int>(m_.elements_.size());
                if (!ParseElement(index, depth + 1))
                    return false;
                (lastChild < 0 ? m_.elements_[index].firstChild : m_.elements_[lastChild].nextSibling) = child;
                lastChild = child;
            } else if (Peek() == L'&') {
                if (!ParseEntity(content))
                    return false;
            } else {
                content.push_back(Peek());
                Advance();
            }
        }
    }

    CMarkup& m_;
    const std::wstring& text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// The empty node. Navigation returns it when there is nothing to go to, and its own methods answer
// with empty nodes, empty texts and zeros, so lookups can be chained without checks in between.
CMarkupNode::CMarkupNode() : owner_(nullptr), index_(-1) {}

CMarkupNode CMarkupNode::GetParent() const
{
    if (owner_ == nullptr)
        return CMarkupNode();
    const int p = owner_->elements_[index_].parent;
    return p >= 0 ? CMarkupNode(owner_, p) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetSibling() const
{
    if (owner_ == nullptr)
        return CMarkupNode();
    const int s = owner_->elements_[index_].nextSibling;
    return s >= 0 ? CMarkupNode(owner_, s) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetChild() const
{
    if (owner_ == nullptr)
        return CMarkupNode();
    const int c = owner_->elements_[index_].firstChild;
    return c >= 0 ? CMarkupNode(owner_, c) : CMarkupNode();
}

// Finds the first direct child with exactly this name, not deeper ones. A null name matches
// nothing.
CMarkupNode CMarkupNode::GetChild(LPCTSTR name) const
{
    for (CMarkupNode child = GetChild(); child.IsValid(); child = child.GetSibling())
        if (name != nullptr && wcscmp(child.GetName(), name) == 0)
            return child;
    return CMarkupNode();
}

bool CMarkupNode::HasChildren() const { return owner_ != nullptr && owner_->elements_[index_].firstChild >= 0; }

bool CMarkupNode::HasSiblings() const { return owner_ != nullptr && owner_->elements_[index_].nextSibling >= 0; }

LPCTSTR CMarkupNode::GetName() const { return owner_ != nullptr ? owner_->Text(owner_->elements_[index_].name) : L""; }

LPCTSTR CMarkupNode::GetValue() const
{
    return owner_ != nullptr ? owner_->Text(owner_->elements_[index_].value) : L"";
}

int CMarkupNode::GetLine() const { return owner_ != nullptr ? owner_->elements_[index_].line : 0; }

bool CMarkupNode::HasAttributes() const { return GetAttributeCount() > 0; }

// Relies on the lookup by name giving null for a missing attribute; one that is present but empty
// counts as there.
bool CMarkupNode::HasAttribute(LPCTSTR name) const { return GetAttributeValue(name) != nullptr; }

int CMarkupNode::GetAttributeCount() const { return owner_ != nullptr ? owner_->elements_[index_].attrCount : 0; }

// An empty node has a count of 0, so the range check also keeps owner_ from being used while it is
// null.
LPCTSTR CMarkupNode::GetAttributeName(int index) const
{
    if (index < 0 || index >= GetAttributeCount())
        return L"";
    // firstAttr counts pairs, hence the factor 2: with firstAttr 3, attribute 1 has its name in
    // slot 8 and its value in slot 9.
    return owner_->Text(owner_->attrs_[(owner_->elements_[index_].firstAttr + index) * 2]);
}

LPCTSTR CMarkupNode::GetAttributeValue(int index) const
{
    if (index < 0 || index >= GetAttributeCount())
        return L"";
    return owner_->Text(owner_->attrs_[(owner_->elements_[index_].firstAttr + index) * 2 + 1]);
}

// Gives null if there is no such attribute, unlike the lookup by index, which answers an empty
// text when out of range.
LPCTSTR CMarkupNode::GetAttributeValue(LPCTSTR name) const
{
    if (name == nullptr)
        return nullptr;
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i)
        if (wcscmp(GetAttributeName(i), name) == 0)
            return GetAttributeValue(i);
    return nullptr;
}

// With a null text nothing is parsed: the object stays without a tree and without an error.
// Calling Load with null does report an error.
CMarkup::CMarkup(LPCTSTR xml)
{
    if (xml != nullptr)
        Load(xml);
}

CMarkup::~CMarkup() = default;

// Leaves source_ and error_ alone, because the loaders call it on failure and then report with
// them.
void CMarkup::Release()
{
    elements_.clear();
    attrs_.clear();
    pool_.clear();
    valid_ = false;
}

// source_ must be set before the call, since it goes into the error message.
bool CMarkup::Parse(const std::wstring& text)
{
    Release();
    error_.Empty();
    MarkupParser parser(*this, text);
    if (!parser.Run()) {
        // Drops the elements read before the error, so nobody sees half a tree.
        Release();
        error_ = source_ + L":" + parser.error;
        return false;
    }
    valid_ = true;
    return true;
}

// Null is taken as an empty text, so it fails with "no root element".
bool CMarkup::Load(LPCTSTR xml)
{
    source_ = L"<text>";
    return Parse(xml != nullptr ? std::wstring(xml) : std::wstring());
}

bool CMarkup::LoadFromMem(const BYTE* data, DWORD size, int encoding)
{
    return LoadFromBytes(data, size, encoding, L"<memory>");
}

bool CMarkup::LoadFromBytes(const BYTE* data, DWORD size, int encoding, LPCTSTR source)
{
    source_ = source != nullptr ? source : L"<memory>";
    // A byte-order mark wins over the encoding the caller expects.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        // Steps over the two bytes of the mark, so it does not end up as a character in front of
        // the root element.
        data += 2;
        size -= 2;
        encoding = XMLFILE_ENCODING_UNICODE;
    } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        encoding = XMLFILE_ENCODING_UTF8;
    }
    std::wstring text;
    if (encoding == XMLFILE_ENCODING_UNICODE) {
        // Two bytes make one character; an odd byte at the end is left out by the division.
        text.assign(reinterpret_cast<const wchar_t*>(data), size / 2);
    } else if (encoding == XMLFILE_ENCODING_ANSI) {
        text = DecodeAnsi(data, size);
    } else {
        // Reached for any encoding value other than the two above, so UTF-8 is the default.
        int badLine = 0;
        if (!DecodeUtf8(data, size, text, badLine)) {
            Release();
            error_.Format(L"%s:%d: not valid UTF-8", source_.GetData(), badLine);
            return false;
        }
    }
    return Parse(text);
}

bool CMarkup::LoadFromFile(LPCTSTR file, int encoding)
{
    std::vector<BYTE> bytes;
    const CDuiString path = ResolveResourcePath(file);
    // The message names the resolved path and not the name passed in, which shows where the file
    // was looked for.
    if (!ReadWholeFile(path, bytes)) {
        Release();
        source_ = path;
        error_ = path + L": cannot be read";
        return false;
    }
    return LoadFromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), encoding, path);
}

// The root is element 0, because an element is appended before its children.
CMarkupNode CMarkup::GetRoot() const { return valid_ && !elements_.empty() ? CMarkupNode(this, 0) : CMarkupNode(); }

}  // namespace UiLib
