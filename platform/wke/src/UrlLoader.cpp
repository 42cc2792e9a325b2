#include "UrlLoader.h"

#include "ScopedWin.h"
#include "Url.h"

#include <windows.h>

#include <wininet.h>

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
constexpr DWORD kTotalTimeoutMs = 30000;  // an answer that trickles in is cut here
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

// Appends got bytes of chunk, keeping at most limit; true while there is room for more.
bool Keep(LoadResult& result, const char* chunk, DWORD got, size_t limit)
{
    const size_t room = limit - result.body.size();
    if (got > room) {
        result.body.append(chunk, room);
        result.tooLarge = true;
        return false;
    }
    result.body.append(chunk, got);
    return true;
}

void LoadHttp(const std::wstring& url, const LoadRequest& request, LoadResult& result)
{
    ScopedInternet session(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) {
        result.error = ErrorText(L"无法连接到服务器", GetLastError());
        return;
    }
    DWORD timeout = kConnectTimeoutMs;
    InternetSetOptionW(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    timeout = kReceiveTimeoutMs;
    InternetSetOptionW(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionW(session.Get(), INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);

    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
    ScopedInternet answer(
        InternetOpenUrlW(session.Get(), url.c_str(), request.accept, static_cast<DWORD>(-1), flags, 0));
    if (!answer) {
        result.error = ErrorText(L"无法连接到服务器", GetLastError());
        return;
    }

    DWORD length = 0;
    InternetQueryOptionW(answer.Get(), INTERNET_OPTION_URL, nullptr, &length);
    if (length > 0) {
        std::vector<wchar_t> buf(length / sizeof(wchar_t) + 1);
        if (InternetQueryOptionW(answer.Get(), INTERNET_OPTION_URL, buf.data(), &length))
            result.finalUrl = buf.data();
    }

    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(answer.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status < 100) {  // a connection closed without an answer has no status
        result.error = L"服务器没有回答";
        return;
    }
    wchar_t type[256] = {};
    size = sizeof type - sizeof(wchar_t);
    if (HttpQueryInfoW(answer.Get(), HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr))
        result.contentType = Narrow(type);
    if (status >= 400) {
        result.error = L"服务器回答 HTTP " + std::to_wstring(status);
        return;
    }
    if (request.refuseLargerAnswers) {
        wchar_t announced[32] = {};
        size = sizeof announced - sizeof(wchar_t);
        if (HttpQueryInfoW(answer.Get(), HTTP_QUERY_CONTENT_LENGTH, announced, &size, nullptr) &&
            wcstoull(announced, nullptr, 10) > request.maxBytes) {
            result.tooLarge = true;
            result.error = L"太大";
            return;
        }
    }

    result.ok = true;
    const DWORD started = GetTickCount();
    char chunk[16384];
    for (;;) {
        if ((request.cancelled && request.cancelled()) || GetTickCount() - started >= kTotalTimeoutMs)
            return;
        DWORD got = 0;
        if (!InternetReadFile(answer.Get(), chunk, sizeof chunk, &got))
            return;  // cut off early: what arrived is kept, but it is not complete
        if (got == 0) {
            result.complete = true;
            return;
        }
        if (!Keep(result, chunk, got, request.maxBytes))
            return;
    }
}

void LoadFile(const std::wstring& url, const LoadRequest& request, LoadResult& result)
{
    const std::wstring path = PathFromFileUrl(url);
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        result.error = ErrorText(L"无法打开文件", GetLastError());
        return;
    }
    char chunk[65536];
    for (;;) {
        if (request.cancelled && request.cancelled())
            break;
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
            result.body.clear();
            result.error = ErrorText(L"无法读取文件", GetLastError());
            return;
        }
        if (got == 0) {
            result.complete = true;
            break;
        }
        if (!Keep(result, chunk, got, request.maxBytes))
            break;
    }
    result.ok = true;
}

}  // namespace

LoadResult LoadAddress(const std::wstring& url, const LoadRequest& request)
{
    LoadResult result;
    result.finalUrl = url;
    const UrlScheme scheme = SchemeOf(url);
    if (scheme == UrlScheme::File)
        LoadFile(url, request, result);
    else if (scheme == UrlScheme::Http)
        LoadHttp(url, request, result);
    else
        result.error = L"不支持的地址";
    return result;
}

}  // namespace wke
