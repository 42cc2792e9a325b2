#include "ServicePages.h"

#include "CTCharTranslate.h"
#include "ProgramHelpers.h"
#include "ServiceAddress.h"

#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

namespace {

std::wstring BaseOf(ServiceRole role)
{
    CTCharTranslate translate;
    return translate.ToWideString(GetServiceAddress(role).base);
}

}  // namespace

std::wstring WebServiceRootPage() { return BaseOf(ServiceRole::WebService) + L"/"; }

std::wstring WebServicePage(const std::wstring& path) { return BaseOf(ServiceRole::WebService) + L"/" + path; }

std::wstring WebServiceSearchPage(const std::wstring& keyword)
{
    // The page gets the keyword as the web service expects it: ANSI bytes, percent-encoded.
    // The address grows with the keyword, so a long keyword is never cut.
    CTCharTranslate translate;
    const std::string encoded = UrlEncode(translate.ToNarrow(keyword));
    return WebServicePage(L"index/search?keywords=" + translate.ToWideString(encoded));
}

std::wstring WebSitePage(const std::wstring& path) { return BaseOf(ServiceRole::WebSite) + L"/" + path; }

std::wstring OfflinePagePath() { return GetExeDirW() + L"\\skin\\Index\\offline\\offline.html"; }

bool IsWebAddress(const std::wstring& url)
{
    for (const wchar_t* scheme : {L"http://", L"https://"}) {
        const size_t length = wcslen(scheme);
        if (url.size() > length && _wcsnicmp(url.c_str(), scheme, length) == 0)
            return url[length] != L'/' && url[length] != L'\\' && url[length] != L'?' && url[length] != L'#';
    }
    return false;
}

void OpenInBrowser(const std::wstring& url)
{
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOW);
}
