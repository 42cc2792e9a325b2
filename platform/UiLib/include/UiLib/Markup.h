// CMarkup: a parsed XML document (the skin files); CMarkupNode: a light handle on one of its
// elements. The parser takes UTF-8 (the default, with or without a byte-order mark), UTF-16
// with a byte-order mark, or the ANSI code page; it understands elements, attributes in single
// or double quotes, the five named entities and numeric character references, comments, CDATA,
// the <?xml?> declaration and a DOCTYPE line. A document that breaks these rules, or nests
// elements deeper than kMaxDepth, is not loaded; GetLastErrorMessage then names the file and
// the line.
#pragma once

#include "DuiString.h"
#include "UiLibExport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace UiLib {

enum {
    XMLFILE_ENCODING_UTF8 = 0,
    XMLFILE_ENCODING_UNICODE = 1,
    XMLFILE_ENCODING_ANSI = 2,
};

class CMarkup;

class UILIB_API CMarkupNode {
public:
    CMarkupNode();
    bool IsValid() const { return owner_ != nullptr; }

    CMarkupNode GetParent() const;
    CMarkupNode GetSibling() const;  // the next element at the same level
    CMarkupNode GetChild() const;    // the first child element
    CMarkupNode GetChild(LPCTSTR name) const;
    bool HasChildren() const;
    bool HasSiblings() const;

    LPCTSTR GetName() const;
    LPCTSTR GetValue() const;  // the element's text content
    int GetLine() const;       // 1-based line of the element's start tag

    bool HasAttributes() const;
    bool HasAttribute(LPCTSTR name) const;
    int GetAttributeCount() const;
    LPCTSTR GetAttributeName(int index) const;
    LPCTSTR GetAttributeValue(int index) const;
    LPCTSTR GetAttributeValue(LPCTSTR name) const;  // NULL when absent

private:
    friend class CMarkup;
    CMarkupNode(const CMarkup* owner, int index) : owner_(owner), index_(index) {}

    const CMarkup* owner_;  // not owned
    int index_;
};

class UILIB_API CMarkup {
public:
    static constexpr int kMaxDepth = 200;

    explicit CMarkup(LPCTSTR xml = nullptr);
    ~CMarkup();
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    bool Load(LPCTSTR xml);  // UTF-16 text
    bool LoadFromMem(const BYTE* data, DWORD size, int encoding = XMLFILE_ENCODING_UTF8);
    // A relative name is found under the resource folder (CPaintManagerUI::GetResourcePath).
    bool LoadFromFile(LPCTSTR file, int encoding = XMLFILE_ENCODING_UTF8);
    // Loads bytes that came from 'source' (a file or archive entry name used in messages).
    bool LoadFromBytes(const BYTE* data, DWORD size, int encoding, LPCTSTR source);
    void Release();
    bool IsValid() const { return valid_; }

    CMarkupNode GetRoot() const;
    CDuiString GetLastErrorMessage() const { return error_; }  // "<source>:<line>: <what>"
    CDuiString GetSource() const { return source_; }

private:
    friend class CMarkupNode;
    friend class MarkupParser;

    struct Element {
        int name = 0;  // offsets into pool_
        int value = 0;
        int parent = -1;
        int firstChild = -1;
        int nextSibling = -1;
        int firstAttr = 0;
        int attrCount = 0;
        int line = 0;
    };
    bool Parse(const std::wstring& text);
    LPCTSTR Text(int offset) const { return pool_.data() + offset; }

    std::vector<Element> elements_;
    std::vector<int> attrs_;  // pairs of pool offsets: name, value
    std::wstring pool_;       // NUL-separated names and values
    CDuiString source_;
    CDuiString error_;
    bool valid_ = false;
};

}  // namespace UiLib
