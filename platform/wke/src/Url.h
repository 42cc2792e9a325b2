// Page addresses: http(s) URLs and file URLs ("file:///C:/a/b.html", not percent-encoded for
// the characters of a path, so that the address of a local page is its path with slashes).
#pragma once

#include <string>

namespace wke {

enum class UrlScheme { Http, File, JavaScript, Other };

UrlScheme SchemeOf(const std::wstring& url);

// What the view loads for a caller's text: an http(s) or file URL, a plain path made a file
// URL, an address without a scheme taken as http.
std::wstring NormaliseAddress(const std::wstring& text);

// Resolves a link of a page against the page's URL (backslashes read as slashes, dot
// segments removed). Absolute links come back unchanged but trimmed.
std::wstring ResolveUrl(const std::wstring& base, const std::wstring& link);

// Percent-encodes, as UTF-8, everything a request line must not carry raw: non-ASCII
// characters, blanks, controls and "\"<>`". Existing escapes stay as they are.
std::wstring EncodeForRequest(const std::wstring& url);

// What a page about an address may show of it: for an address with a host, the scheme and the
// host with its port (never the user, password, path or query, which may carry secrets); for
// a file address, the file without query and fragment; otherwise the scheme alone.
std::wstring ShownAddress(const std::wstring& url);

// The URL without its fragment.
std::wstring StripFragment(const std::wstring& url);

std::wstring FileUrlFromPath(const std::wstring& path);
std::wstring PathFromFileUrl(const std::wstring& url);

// Decodes %XX escapes as UTF-8; anything else is kept.
std::wstring PercentDecode(const std::wstring& text);

}  // namespace wke
