/*
 * Decides whether a page address belongs to the given service or is the bundled offline page. An
 * address that parses as http is judged by host and port alone; anything else, https included,
 * must equal the offline page's full address, ignoring case.
 */
#include "GamePageOrigin.h"

#include <wchar.h>

namespace {

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    const size_t n = wcslen(prefix);
    return text.size() >= n && _wcsnicmp(text.c_str(), prefix, n) == 0;
}

bool IsDigits(const std::wstring& text)
{
    if (text.empty() || text.size() > 5)
        return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

// Host and port of an http address; false when it is no http address or its authority is
// malformed.
bool ParseHttpAuthority(const std::wstring& url, std::wstring& host, int& port)
{
    static const wchar_t kScheme[] = L"http://";
    if (!StartsWithNoCase(url, kScheme))
        return false;
    const size_t start = wcslen(kScheme);
    const size_t end = url.find_first_of(L"/?#\\", start);
    std::wstring authority = url.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // user@host names the host after the "@": "http://service@other/" is other's page.
    const size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos)
        authority.erase(0, at + 1);
    // "service:8080" gives host "service" and port 8080; without a colon substr takes the whole
    // authority and port 80 stands.
    const size_t colon = authority.find(L':');
    host = authority.substr(0, colon);
    port = 80;
    if (colon != std::wstring::npos) {
        const std::wstring digits = authority.substr(colon + 1);
        if (!IsDigits(digits))
            return false;
        port = _wtoi(digits.c_str());
    }
    return !host.empty();
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

bool IsTrustedGamePage(const std::wstring& pageUrl, const ServiceAddress& service, const std::wstring& programFolder)
{
    std::wstring host;
    int port = 0;
    if (ParseHttpAuthority(pageUrl, host, port))
        return port == service.port && _wcsicmp(host.c_str(), Widen(service.host).c_str()) == 0;

    std::wstring offline = L"file:///" + programFolder + L"\\skin\\Index\\offline\\offline.html";
    for (wchar_t& c : offline)
        if (c == L'\\')
            c = L'/';
    return _wcsicmp(pageUrl.c_str(), offline.c_str()) == 0;
}
