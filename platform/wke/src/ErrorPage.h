// The library's own page for a load that failed: why, and which site, with a reload link.
#pragma once

#include <string>

namespace wke {

// url: the address that was asked for. Its text on the page is only ShownAddress(url): the
// logged-in page's address carries the password.
std::wstring ErrorPageHtml(const std::wstring& url, const std::wstring& reason);

}  // namespace wke
