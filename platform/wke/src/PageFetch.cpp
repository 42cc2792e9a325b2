#include "PageFetch.h"

#include "ErrorPage.h"
#include "PageText.h"
#include "ScopedWin.h"
#include "Url.h"

#include <windows.h>

#include <wininet.h>

#include <thread>
#include <vector>

namespace wke {
namespace {

struct InternetTraits {
    using Handle = HINTERNET;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { InternetCloseHandle(h); }
};
using ScopedInternet = ScopedHandleT<InternetTraits>;

constexpr DWORD kConnectTimeoutMs = 10000;
constexpr DWORD kReceiveTimeoutMs = 15000;
constexpr DWORD kTotalTimeoutMs = 30000;  // a page that trickles in is cut here
constexpr wchar_t kAgent[] = L"Mozilla/5.0 (Windows NT 6.1) wke/1.0";

std::wstring ErrorText(const wchar_t* what, DWORD code)
{
    return std::wstring(what) + L"（错误 " + std::to_wstring(code) + L"）";
}

std::string Narrow(const std::wstring& w)
{
    std::string out;
    for (wchar_t c : w)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

std::shared_ptr<PageFetch> PageFetch::Start(const std::wstring& url)
{
    std::shared_ptr<PageFetch> fetch(new PageFetch(url));
    try {
        std::thread([fetch] { fetch->Run(); }).detach();
    } catch (const std::exception&) {
        fetch->result_.error = L"无法开始加载";
        fetch->BuildDocument();
        fetch->finished_.store(true);
    }
    return fetch;
}

void PageFetch::Run()
{
    try {
        const UrlScheme scheme = SchemeOf(url_);
        if (scheme == UrlScheme::File) {
            RunFile();
        } else if (scheme == UrlScheme::Http) {
            RunHttp();
        } else {
            result_.finalUrl = url_;
            result_.error = L"不支持的地址";
        }
    } catch (const std::exception&) {  // out of memory on a huge page
        result_.ok = false;
        result_.body.clear();
        result_.error = L"页面太大";
    }
    BuildDocument();
    finished_.store(true);
}

void PageFetch::BuildDocument()
{
    if (cancelled_.load()) {
        result_.document = HtmlDocument::Parse(L"");
        return;
    }
    try {
        result_.document = HtmlDocument::Parse(result_.ok ? DecodePageText(result_.body, result_.contentType)
                                                          : ErrorPageHtml(url_, result_.error));
        return;
    } catch (const std::exception&) {  // out of memory on a huge page
    }
    result_.ok = false;
    result_.error = L"页面太大";
    try {
        result_.document = HtmlDocument::Parse(ErrorPageHtml(url_, result_.error));
    } catch (const std::exception&) {
        result_.document = HtmlDocument();
    }
}

void PageFetch::RunHttp()
{
    result_.finalUrl = url_;
    ScopedInternet session(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) {
        result_.error = ErrorText(L"无法连接到服务器", GetLastError());
        return;
    }
    DWORD timeout = kConnectTimeoutMs;
    InternetSetOptionW(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    timeout = kReceiveTimeoutMs;
    InternetSetOptionW(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionW(session.Get(), INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);

    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
    ScopedInternet request(InternetOpenUrlW(session.Get(), url_.c_str(), L"Accept: text/html, */*\r\n",
                                            static_cast<DWORD>(-1), flags, 0));
    if (!request) {
        result_.error = ErrorText(L"无法连接到服务器", GetLastError());
        return;
    }

    DWORD length = 0;
    InternetQueryOptionW(request.Get(), INTERNET_OPTION_URL, nullptr, &length);
    if (length > 0) {
        std::vector<wchar_t> buf(length / sizeof(wchar_t) + 1);
        if (InternetQueryOptionW(request.Get(), INTERNET_OPTION_URL, buf.data(), &length))
            result_.finalUrl = buf.data();
    }

    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status < 100) {  // a connection closed without an answer has no status
        result_.error = L"服务器没有回答";
        return;
    }
    wchar_t type[256] = {};
    size = sizeof type - sizeof(wchar_t);
    if (HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr))
        result_.contentType = Narrow(type);
    if (status >= 400) {
        result_.error = L"服务器回答 HTTP " + std::to_wstring(status);
        return;
    }

    const DWORD started = GetTickCount();
    char chunk[16384];
    while (!cancelled_.load() && result_.body.size() < kMaxBytes && GetTickCount() - started < kTotalTimeoutMs) {
        DWORD got = 0;
        if (!InternetReadFile(request.Get(), chunk, sizeof chunk, &got) || got == 0)
            break;  // a page cut off early shows what arrived
        result_.body.append(chunk, std::min<size_t>(got, kMaxBytes - result_.body.size()));
    }
    result_.ok = true;
}

void PageFetch::RunFile()
{
    result_.finalUrl = url_;
    const std::wstring path = PathFromFileUrl(url_);
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        result_.error = ErrorText(L"无法打开文件", GetLastError());
        return;
    }
    char chunk[65536];
    while (!cancelled_.load() && result_.body.size() < kMaxBytes) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
            result_.error = ErrorText(L"无法读取文件", GetLastError());
            return;
        }
        if (got == 0)
            break;
        result_.body.append(chunk, std::min<size_t>(got, kMaxBytes - result_.body.size()));
    }
    result_.ok = true;
}

}  // namespace wke
