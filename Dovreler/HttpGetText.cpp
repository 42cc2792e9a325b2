#include "HttpGetText.h"

#include "ScopedWin.h"

#include <windows.h>

#include <wininet.h>

#include <string.h>

#include <utility>

namespace {

struct InternetTraits {
    using Handle = HINTERNET;
    // WinInet reports a failed open with a null handle, not with INVALID_HANDLE_VALUE.
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { InternetCloseHandle(h); }
};
using ScopedInternet = ScopedHandleT<InternetTraits>;

constexpr DWORD kReadBuffer = 4096;
constexpr DWORD kConnectTimeoutMs = 10000;
constexpr DWORD kReceiveTimeoutMs = 15000;
// The answers are small JSON texts or a home page; anything larger is no answer of ours.
constexpr size_t kMaxBody = 8u << 20;
// Login requests carry the password in their path: nothing of any request goes into WinInet's
// cache or cookie store.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;

// On every handle: WinInet takes some of them from the session, others from the request.
void SetTimeouts(HINTERNET handle)
{
    const std::pair<DWORD, DWORD> timeouts[] = {{INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs},
                                                {INTERNET_OPTION_SEND_TIMEOUT, kReceiveTimeoutMs},
                                                {INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs}};
    for (auto [option, ms] : timeouts)
        InternetSetOptionA(handle, option, &ms, sizeof ms);
}

}  // namespace

std::string HttpGetText(const char* path, const ServiceAddress& address)
{
    std::string body;
    const ScopedInternet internet(InternetOpenA("User-Agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!internet)
        return body;
    SetTimeouts(internet.Get());
    const ScopedInternet connection(InternetConnectA(internet.Get(), address.host.c_str(),
                                                     static_cast<INTERNET_PORT>(address.port), nullptr, nullptr,
                                                     INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return body;
    SetTimeouts(connection.Get());
    const ScopedInternet request(HttpOpenRequestA(connection.Get(), "GET", path, "HTTP/1.1", nullptr, nullptr,
                                                  kRequestFlags, 0));
    if (!request)
        return body;
    SetTimeouts(request.Get());
    // A failed send shows as a failed first read.
    HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0);

    char chunk[kReadBuffer];
    DWORD read = 0;
    while (InternetReadFile(request.Get(), chunk, kReadBuffer - 1, &read) && read > 0) {
        chunk[read] = '\0';
        body.append(chunk, strlen(chunk));
        if (body.size() > kMaxBody)
            return std::string();
    }
    return body;
}
