/*
 * Opens a WinInet session, a connection and a request, each built on the one before, then collects
 * the answer chunk by chunk. The scoped handles close in reverse order on every return, so the
 * request goes before its connection and the connection before the session.
 */
#include "HttpGetText.h"

#include "ScopedWin.h"

#include <windows.h>

#include <wininet.h>

#include <string.h>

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

}  // namespace

std::string HttpGetText(const char* path, const ServiceAddress& address)
{
    std::string body;
    const ScopedInternet internet(InternetOpenA("User-Agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!internet)
        return body;
    const ScopedInternet connection(InternetConnectA(internet.Get(), address.host.c_str(),
                                                     static_cast<INTERNET_PORT>(address.port), nullptr, nullptr,
                                                     INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return body;
    const ScopedInternet request(HttpOpenRequestA(connection.Get(), "GET", path, "HTTP/1.1", nullptr, nullptr,
                                                  INTERNET_FLAG_RELOAD, 0));
    if (!request)
        return body;
    // A failed send shows as a failed first read.
    HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0);

    char chunk[kReadBuffer];
    DWORD read = 0;
    // At most 4095 bytes are read, which leaves room for the terminator at chunk[read]. A
    // successful read of 0 bytes marks the end of the answer.
    while (InternetReadFile(request.Get(), chunk, kReadBuffer - 1, &read) && read > 0) {
        chunk[read] = '\0';
        body.append(chunk, strlen(chunk));
    }
    return body;
}
