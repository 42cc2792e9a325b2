/*
 * Starts a Python peer under Wine, talks to it over loopback HTTP and ends it again. The
 * constructor launches the process, polls the ready file for the ports, then opens the lifeline
 * and checks its answer; after that Control() opens a new connection for each request. Stop() asks
 * the peer to end, drops the lifeline and probes the control port until it is closed. ports_
 * doubles as the running state: it is empty before the peer listens and after Stop().
 */
#include "PeerProcess.h"

#include <windows.h>
#include <ws2tcpip.h>

#include <ctype.h>
#include <stdlib.h>

#include <sstream>
#include <stdexcept>

namespace {

// The failure text in the constructor names this limit as 20 s, so the two must change together.
constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 5000;

// The first call only measures. With length -1 the count includes the terminating zero, so "abc"
// gives 4, and the resize then leaves 3 characters. A failed conversion gives an empty string.
std::wstring Widen(const std::string& text, UINT codePage)
{
    const int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, &out[0], n);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

std::wstring DosPath(const char* unixPath)
{
    using ToDos = WCHAR*(CDECL*)(LPCSTR);
    // The function exists only in Wine's kernel32, so it is looked up at run time; when it is
    // missing, the caller gets the same exception as for a path without a Windows name.
    const auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    WCHAR* dos = toDos ? toDos(unixPath) : nullptr;
    if (!dos)
        throw std::runtime_error(std::string("no Windows path for ") + unixPath);
    std::wstring out(dos);
    // Wine allocates the result on the process heap, and the caller has to free it.
    HeapFree(GetProcessHeap(), 0, dos);
    return out;
}

SOCKET ConnectLoopback(int port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

bool SendAll(SOCKET s, const std::string& data)
{
    // send may take only part of the data, so the loop goes on from the first unsent byte.
    for (size_t sent = 0; sent < data.size();) {
        const int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

PeerProcess::PeerProcess(const std::string& tag, const std::string& script, const std::string& what)
    : what_(what), folder_(tag.c_str())
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        Fail("WSAStartup failed");
    winsock_ = true;
    try {
        const std::string readyFile = folder_.File("ports");
        // CreateProcessW needs the interpreter's Windows path, while the script and both files are
        // arguments for a Unix program and go as Unix paths.
        std::wstring command = L"\"" + DosPath(DOVRELER_PYTHON3) + L"\" \"" + Widen(script, CP_UTF8) +
                               L"\" --ready \"" + Widen(UnixPath(readyFile), CP_UTF8) + L"\" --log \"" +
                               Widen(UnixPath(folder_.File("peer.log")), CP_UTF8) + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process))
            Fail("cannot start " DOVRELER_PYTHON3 " (error " + std::to_string(GetLastError()) + ")");
        // Under Wine the handles of a Unix process say nothing about it: the ready file tells
        // when it listens, the lifeline and the stop request end it.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);

        // Each pass counts as 20 ms, which allows about 1000 polls before the start is given up.
        for (int waited = 0; ports_.empty(); waited += 20) {
            if (waited > kStartTimeoutMs)
                Fail("not listening after 20 s; see " + folder_.File("peer.log"));
            if (FileExists(readyFile)) {
                std::istringstream line(ReadFileBytes(readyFile));
                for (int port; line >> port;)
                    ports_.push_back(port);
            } else {
                Sleep(20);
            }
        }

        lifeline_ = ConnectLoopback(ControlPort());
        if (lifeline_ == INVALID_SOCKET || !SendAll(lifeline_, "GET /_fake/lifeline HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"))
            Fail("no lifeline connection");
        // A child process that inherited this socket would keep the lifeline open after the test
        // program died, and the peer would not notice the death.
        SetHandleInformation(reinterpret_cast<HANDLE>(lifeline_), HANDLE_FLAG_INHERIT, 0);
        std::string answer;
        char buffer[256];
        // Reads just to the blank line that ends the headers, since the connection stays open and
        // waiting for its end would block.
        for (int n; answer.find("\r\n\r\n") == std::string::npos &&
                    (n = recv(lifeline_, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
        if (answer.compare(0, 12, "HTTP/1.1 200") != 0)
            Fail("lifeline refused");
    } catch (...) {
        // The destructor does not run when the constructor throws, so the cleanup is done here.
        // Stop() still uses sockets and must come before WSACleanup().
        Stop();
        WSACleanup();
        throw;
    }
}

PeerProcess::~PeerProcess()
{
    Stop();
    if (winsock_)
        WSACleanup();
}

void PeerProcess::Fail(const std::string& what) const { throw std::runtime_error(what_ + ": " + what); }

void PeerProcess::Stop()
{
    // Nothing was started or it is already stopped, so a second call does nothing.
    if (ports_.empty())
        return;
    try {
        Control("POST", "/_fake/stop");
    } catch (const std::runtime_error&) {
        // already gone: the lifeline and the port check below settle it
    }
    if (lifeline_ != INVALID_SOCKET) {
        closesocket(lifeline_);
        lifeline_ = INVALID_SOCKET;
    }
    // A connection that fails shows that the port is closed. After at most 100 probes, 50 ms
    // apart, the loop gives up without an error.
    for (int waited = 0; waited < kStopTimeoutMs; waited += 50) {
        const SOCKET probe = ConnectLoopback(ControlPort());
        if (probe == INVALID_SOCKET)
            break;
        closesocket(probe);
        Sleep(50);
    }
    // Cleared last, because Control() and the probes above take the port from this list.
    ports_.clear();
}

std::string PeerProcess::Control(const char* method, const std::string& target, const std::string& body,
                                 int timeoutMs) const
{
    const std::string what = std::string(method) + " " + target;
    SOCKET s = ConnectLoopback(ControlPort());
    if (s == INVALID_SOCKET)
        Fail(what + ": not reachable");
    const DWORD timeout = static_cast<DWORD>(timeoutMs);
    // The limit applies to each recv, not to the whole exchange.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    // "Connection: close" makes the peer end the connection after its answer, and that end is what
    // finishes the receive loop below.
    const std::string request = what + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                "Content-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    std::string answer;
    if (SendAll(s, request)) {
        char buffer[16384];
        for (int n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    closesocket(s);
    const size_t headerEnd = answer.find("\r\n\r\n");
    // The status code is at offsets 9 to 11, as in "HTTP/1.1 200", so at least 12 characters are
    // needed before it is compared.
    if (answer.compare(0, 5, "HTTP/") != 0 || answer.size() < 12 || headerEnd == std::string::npos)
        Fail(what + ": no answer");
    const std::string payload = answer.substr(headerEnd + 4);
    if (answer.compare(9, 3, "200") != 0)
        Fail(what + ": " + answer.substr(9, 3) + " " + payload);
    return payload;
}

// Writes each byte as the UTF-8 form of the code point with the same number. Bytes below 0x80 stay
// as they are and the others take two: 0xC8 becomes 0xC3 0x88.
std::string PeerProcess::ToWire(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string PeerProcess::FromWire(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins the two halves again: 0xC3 0x88 gives (3 << 6) | 8 = 0xC8.
            out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
        } else {
            out.push_back('?');  // not a Latin-1 code point: the peers never send one
            // Skipping the continuation bytes makes a three-byte character one '?' and not three.
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

// Keeps unreserved characters and "/", and writes any other byte as two hex digits: a blank
// becomes %20. The loop variable is unsigned because isalnum is not defined for negative char
// values.
std::string PeerProcess::PercentEncode(const std::string& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string PeerProcess::UnixPath(const std::string& windowsPath)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        throw std::runtime_error("test peers need Wine (wine_get_unix_file_name is missing)");
    // The narrow path is read in the ANSI code page here, not as UTF-8.
    char* unix = toUnix(Widen(windowsPath, CP_ACP).c_str());
    if (!unix)
        throw std::runtime_error("no Unix path for " + windowsPath);
    std::string out(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}
