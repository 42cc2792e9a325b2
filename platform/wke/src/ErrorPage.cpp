#include "ErrorPage.h"

#include "Url.h"

namespace wke {
namespace {

std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::wstring ErrorPageHtml(const std::wstring& url, const std::wstring& reason)
{
    std::wstring page = L"<html><head><title>无法打开网页</title></head><body><h2>无法打开网页</h2><p>" +
                        EscapeHtml(reason) + L"</p><p>" + EscapeHtml(ShownAddress(url)) + L"</p>";
    const UrlScheme scheme = SchemeOf(url);
    if (scheme == UrlScheme::Http || scheme == UrlScheme::File)
        page += L"<p><a href=\"" + EscapeHtml(url) + L"\">重新加载</a></p>";
    return page + L"</body></html>";
}

}  // namespace wke
