#include "Url.h"

#include <windows.h>

#include <vector>

namespace wke {
namespace {

bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

// Strips control characters such as tabs and line ends as well as spaces; blank text becomes
// empty.
std::wstring Trim(const std::wstring& s)
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= L' ')
        ++b;
    while (e > b && s[e - 1] <= L' ')
        --e;
    return s.substr(b, e - b);
}

// Length of the scheme before ':', or 0 when the text has none. A single letter is a drive.
size_t SchemeLength(const std::wstring& url)
{
    if (url.empty() || !IsAsciiAlpha(url[0]))
        return 0;
    for (size_t i = 1; i < url.size(); ++i) {
        const wchar_t c = url[i];
        if (c == L':')
            return i >= 2 ? i : 0;
        if (!IsAsciiAlpha(c) && !(c >= L'0' && c <= L'9') && c != L'+' && c != L'-' && c != L'.')
            return 0;
    }
    return 0;
}

bool IsDrivePath(const std::wstring& s)
{
    return s.size() >= 3 && IsAsciiAlpha(s[0]) && s[1] == L':' && (s[2] == L'\\' || s[2] == L'/');
}

// Removes "." and ".." segments from a path that starts with "/".
std::wstring RemoveDotSegments(const std::wstring& path)
{
    std::vector<std::wstring> out;
    size_t pos = 1;
    bool trailingSlash = false;
    // The test is <= so that the empty segment after a final slash is read too: "/a/" yields "a"
    // and "", which join to "/a/" again.
    while (pos <= path.size()) {
        size_t next = path.find(L'/', pos);
        if (next == std::wstring::npos)
            next = path.size();
        const std::wstring segment = path.substr(pos, next - pos);
        const bool last = next == path.size();
        if (segment == L".") {
            trailingSlash = last;
        } else if (segment == L"..") {
            // A ".." at the root has nothing to remove and is dropped. "/a/b/../c" becomes "/a/c".
            if (!out.empty())
                out.pop_back();
            trailingSlash = last;
        } else {
            out.push_back(segment);
            trailingSlash = false;
        }
        pos = next + 1;
    }
    std::wstring result;
    for (const std::wstring& segment : out)
        result += L"/" + segment;
    // A path ending in a dot segment names a directory and keeps its slash: "/a/b/.." becomes
    // "/a/".
    if (trailingSlash || result.empty())
        result += L"/";
    return result;
}

// Takes one UTF-16 unit or a surrogate pair, which needs at most 4 bytes, so the buffer is large
// enough. U+4E2D becomes %E4%B8%AD.
void AppendUtf8Escapes(std::wstring& out, const wchar_t* units, int count)
{
    char bytes[8];
    const int n = WideCharToMultiByte(CP_UTF8, 0, units, count, bytes, sizeof bytes, nullptr, nullptr);
    static const wchar_t hex[] = L"0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        out += L'%';
        out += hex[b >> 4];
        out += hex[b & 15];
    }
}

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

}  // namespace

UrlScheme SchemeOf(const std::wstring& url)
{
    const size_t n = SchemeLength(url);
    if (n == 0)
        return UrlScheme::Other;
    const std::wstring scheme = Lower(url.substr(0, n));
    if (scheme == L"http" || scheme == L"https")
        return UrlScheme::Http;
    if (scheme == L"file")
        return UrlScheme::File;
    if (scheme == L"javascript")
        return UrlScheme::JavaScript;
    return UrlScheme::Other;
}

std::wstring NormaliseAddress(const std::wstring& text)
{
    const std::wstring t = Trim(text);
    if (IsDrivePath(t) || t.compare(0, 2, L"\\\\") == 0)
        return FileUrlFromPath(t);
    if (SchemeLength(t) > 0)
        return t;
    return L"http://" + t;
}

// Handles the forms of a link from most to least complete: with its own scheme, with a host, then
// fragment, query, and absolute or relative path. Each later step relies on the earlier ones
// having returned.
std::wstring ResolveUrl(const std::wstring& base, const std::wstring& link)
{
    std::wstring ref = Trim(link);
    // Returned before backslashes are replaced, since in script they start escapes.
    if (SchemeOf(ref) == UrlScheme::JavaScript)
        return ref;
    for (wchar_t& c : ref)
        if (c == L'\\')
            c = L'/';
    if (ref.empty())
        return base;
    if (IsDrivePath(ref))
        return FileUrlFromPath(ref);
    if (SchemeLength(ref) > 0)
        return ref;

    const size_t schemeLen = SchemeLength(base);
    if (schemeLen == 0)
        return ref;
    // A link such as "//host/a" takes over only the scheme and its colon.
    if (ref.compare(0, 2, L"//") == 0)
        return base.substr(0, schemeLen + 1) + ref;

    // base = prefix (scheme and authority) + path + rest (query and fragment)
    size_t pathStart = schemeLen + 1;
    if (base.compare(pathStart, 2, L"//") == 0) {
        pathStart = base.find_first_of(L"/?#", pathStart + 2);
        if (pathStart == std::wstring::npos)
            pathStart = base.size();
    }
    if (SchemeOf(base) == UrlScheme::File && base.size() >= pathStart + 3 && base[pathStart] == L'/' &&
        IsAsciiAlpha(base[pathStart + 1]) && base[pathStart + 2] == L':')
        pathStart += 3;  // a drive letter stays above every link
    size_t pathEnd = base.find_first_of(L"?#", pathStart);
    if (pathEnd == std::wstring::npos)
        pathEnd = base.size();
    const std::wstring prefix = base.substr(0, pathStart);
    std::wstring path = base.substr(pathStart, pathEnd - pathStart);
    if (path.empty())
        path = L"/";

    if (ref[0] == L'#') {
        // The base keeps its query and loses its old fragment; with no fragment, hash is npos and
        // the whole base is kept.
        const size_t hash = base.find(L'#', pathStart);
        return base.substr(0, hash) + ref;
    }
    if (ref[0] == L'?')
        return prefix + path + ref;

    size_t refPathEnd = ref.find_first_of(L"?#");
    if (refPathEnd == std::wstring::npos)
        refPathEnd = ref.size();
    std::wstring refPath = ref.substr(0, refPathEnd);
    const std::wstring refRest = ref.substr(refPathEnd);
    // refPath is not empty here, because links starting with "#" or "?" have returned. With the
    // base path "/a/b.html", "../c.png" becomes "/a/../c.png" and then "/c.png".
    if (refPath[0] != L'/')
        refPath = path.substr(0, path.rfind(L'/') + 1) + refPath;
    return prefix + RemoveDotSegments(refPath) + refRest;
}

// Escapes blanks, quotes, angle brackets, backticks, control characters and non-ASCII text as
// UTF-8. "%" passes through, so escapes already in the address are not escaped twice.
std::wstring EncodeForRequest(const std::wstring& url)
{
    std::wstring out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const wchar_t c = url[i];
        if (c > 0x20 && c < 0x7F && c != L'"' && c != L'<' && c != L'>' && c != L'`') {
            // Both halves of a surrogate pair must be converted together, as neither is a
            // character alone.
            out += c;
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < url.size() && url[i + 1] >= 0xDC00 && url[i + 1] < 0xE000) {
            AppendUtf8Escapes(out, &url[i], 2);
            ++i;
        } else {
            AppendUtf8Escapes(out, &url[i], 1);
        }
    }
    return out;
}

std::wstring ShownAddress(const std::wstring& address)
{
    const std::wstring url = Trim(address);
    const size_t schemeLen = SchemeLength(url);
    if (schemeLen == 0)
        return std::wstring();
    const std::wstring scheme = Lower(url.substr(0, schemeLen));
    if (scheme == L"file")
        return url.substr(0, url.find_first_of(L"?#"));
    if (url.compare(schemeLen + 1, 2, L"//") != 0)
        return scheme + L":";
    const size_t hostStart = schemeLen + 3;
    size_t hostEnd = url.find_first_of(L"/\\?#", hostStart);
    if (hostEnd == std::wstring::npos)
        hostEnd = url.size();
    std::wstring host = url.substr(hostStart, hostEnd - hostStart);
    const size_t at = host.rfind(L'@');
    if (at != std::wstring::npos)
        host.erase(0, at + 1);
    return scheme + L"://" + host;
}

// Without a "#", find returns npos and substr keeps the whole address.
std::wstring StripFragment(const std::wstring& url) { return url.substr(0, url.find(L'#')); }

std::wstring FileUrlFromPath(const std::wstring& path)
{
    std::wstring full = path;
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n > 0) {
        std::vector<wchar_t> buf(n + 1);
        if (GetFullPathNameW(path.c_str(), n + 1, buf.data(), nullptr) > 0)
            full = buf.data();
    }
    for (wchar_t& c : full)
        if (c == L'\\')
            c = L'/';
    return full.compare(0, 2, L"//") == 0 ? L"file:" + full : L"file:///" + full;
}

std::wstring PathFromFileUrl(const std::wstring& url)
{
    std::wstring rest = url.substr(url.find(L':') + 1);
    // Query and fragment are cut before decoding, so a "#" written as %23 stays in the file name.
    rest = rest.substr(0, rest.find_first_of(L"?#"));
    std::wstring path;
    if (rest.compare(0, 2, L"//") == 0) {
        const size_t slash = rest.find(L'/', 2);
        const std::wstring host = rest.substr(2, slash == std::wstring::npos ? std::wstring::npos : slash - 2);
        const std::wstring tail = slash == std::wstring::npos ? L"" : rest.substr(slash);
        // An empty host or localhost means this machine; another host leads to a network path such
        // as \\srv\share.
        path = host.empty() || Lower(host) == L"localhost" ? tail : L"//" + host + tail;
    } else {
        path = rest;
    }
    path = PercentDecode(path);
    // "/C:/a.html" loses its first slash to become a drive path.
    if (path.size() >= 3 && path[0] == L'/' && IsAsciiAlpha(path[1]) && path[2] == L':')
        path.erase(0, 1);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// Collects consecutive escaped bytes and decodes them together, because one character may take
// several: %E4%B8%AD is a single one. A "%" without two hex digits after it is copied unchanged.
std::wstring PercentDecode(const std::wstring& text)
{
    std::wstring out;
    std::string bytes;
    auto flush = [&] {
        if (bytes.empty())
            return;
        const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring w(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &w[0], n);
        out += w;
        bytes.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            flush();
            out += text[i];
        }
    }
    // Writes out the bytes still pending when the text ends in an escape.
    flush();
    return out;
}

}  // namespace wke
