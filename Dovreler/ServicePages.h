// The addresses of the pages the main window shows or opens: pages of the web service in the
// game-download web view, pages of the web site in the user's browser, and the bundled offline
// page. The hosts come from ServiceAddress (DOVRELER_* overrides).
#pragma once

#include <string>

// The web service's root page: its base address and "/".
std::wstring WebServiceRootPage();
// A page of the web service: base address, "/", path (given without a leading "/").
std::wstring WebServicePage(const std::wstring& path);
// The web service's search page for a keyword: the keyword in the ANSI code page, percent-
// encoded with UrlEncode ("a b" gives "a+b"), after "index/search?keywords=".
std::wstring WebServiceSearchPage(const std::wstring& keyword);
// A page of the web site (path without a leading "/"); the site's home page for "".
std::wstring WebSitePage(const std::wstring& path);
// <program folder>\skin\Index\offline\offline.html
std::wstring OfflinePagePath();

// True for an http:// or https:// address with a host (scheme in any case): the only addresses
// the game-download web view takes from the page library. javascript:, file: and the like
// would run with the service page's trust or show a local file.
bool IsWebAddress(const std::wstring& url);

// Opens an address in the user's browser (ShellExecute "open", shown normally).
void OpenInBrowser(const std::wstring& url);
