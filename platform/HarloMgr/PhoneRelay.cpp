#include "PhoneRelay.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <stdlib.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Relay {
    SOCKET listener = INVALID_SOCKET;
    std::string endpoint;  // guarded by relaysLock
};

std::mutex relaysLock;
std::map<int, std::unique_ptr<Relay>> relays;  // never freed: their threads live with the process

struct Pair {
    SOCKET from;
    SOCKET to;
};

DWORD WINAPI Pump(void* block)
{
    const std::unique_ptr<Pair> pair(static_cast<Pair*>(block));
    char buffer[16384];
    bool open = true;
    while (open) {
        const int n = recv(pair->from, buffer, sizeof buffer, 0);
        open = n > 0;
        for (int sent = 0; open && sent < n;) {
            const int m = send(pair->to, buffer + sent, n - sent, 0);
            open = m > 0;
            sent += open ? m : 0;
        }
    }
    shutdown(pair->to, SD_SEND);
    shutdown(pair->from, SD_RECEIVE);
    return 0;
}

SOCKET ConnectTo(const std::string& endpoint)
{
    const size_t colon = endpoint.rfind(':');
    if (colon == std::string::npos)
        return INVALID_SOCKET;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(atoi(endpoint.c_str() + colon + 1)));
    address.sin_addr.s_addr = inet_addr(endpoint.substr(0, colon).c_str());
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Both directions of one joined connection; the sockets are closed once both ended.
DWORD WINAPI Join(void* block)
{
    const std::unique_ptr<Pair> pair(static_cast<Pair*>(block));
    const HANDLE back = CreateThread(nullptr, 0, Pump, new Pair{pair->to, pair->from}, 0, nullptr);
    Pump(new Pair{pair->from, pair->to});
    if (back) {
        WaitForSingleObject(back, INFINITE);
        CloseHandle(back);
    }
    closesocket(pair->from);
    closesocket(pair->to);
    return 0;
}

DWORD WINAPI Accept(void* block)
{
    Relay* relay = static_cast<Relay*>(block);
    for (;;) {
        const SOCKET pc = accept(relay->listener, nullptr, nullptr);
        if (pc == INVALID_SOCKET)
            return 0;
        std::string endpoint;
        {
            std::lock_guard<std::mutex> guard(relaysLock);
            endpoint = relay->endpoint;
        }
        const SOCKET phone = endpoint.empty() ? INVALID_SOCKET : ConnectTo(endpoint);
        if (phone == INVALID_SOCKET) {
            closesocket(pc);
            continue;
        }
        const HANDLE thread = CreateThread(nullptr, 0, Join, new Pair{pc, phone}, 0, nullptr);
        if (thread)
            CloseHandle(thread);
    }
}

}  // namespace

bool StartPhoneRelay(int pcPort, const std::string& endpoint)
{
    std::lock_guard<std::mutex> guard(relaysLock);
    const auto found = relays.find(pcPort);
    if (found != relays.end()) {
        found->second->endpoint = endpoint;
        return true;
    }
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    auto relay = std::make_unique<Relay>();
    relay->endpoint = endpoint;
    relay->listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(pcPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (relay->listener == INVALID_SOCKET ||
        bind(relay->listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(relay->listener, SOMAXCONN) != 0) {
        if (relay->listener != INVALID_SOCKET)
            closesocket(relay->listener);
        return false;
    }
    // The relay's threads run code of this library: it stays loaded for the process.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&StartPhoneRelay), &self);
    const HANDLE thread = CreateThread(nullptr, 0, Accept, relay.get(), 0, nullptr);
    if (!thread) {
        closesocket(relay->listener);
        return false;
    }
    CloseHandle(thread);
    relays[pcPort] = std::move(relay);
    return true;
}
