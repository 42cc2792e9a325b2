#include "FakeWebService.h"

#include <json/json.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <stdlib.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 5000;

std::atomic<int> instanceCount{0};

std::string NextFolderTag() { return "fakeweb" + std::to_string(++instanceCount); }

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("fake web service: " + what); }

// The control API carries byte strings as Latin-1 code points: each byte becomes U+0000..U+00FF.
std::string ToWire(const std::string& bytes)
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

std::string FromWire(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
        } else {
            out.push_back('?');  // not a Latin-1 code point: the peer never sends one
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

std::string PercentEncode(const std::string& bytes)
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

std::wstring Widen(const std::string& text, UINT codePage)
{
    const int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, &out[0], n);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

// Wine's own path mappings between its drives and the Unix file system.
std::string UnixPath(const std::string& windowsPath)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        Fail("needs Wine (wine_get_unix_file_name is missing)");
    char* unix = toUnix(Widen(windowsPath, CP_ACP).c_str());
    if (!unix)
        Fail("no Unix path for " + windowsPath);
    std::string out(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

std::wstring DosPath(const char* unixPath)
{
    using ToDos = WCHAR*(CDECL*)(LPCSTR);
    const auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    WCHAR* dos = toDos ? toDos(unixPath) : nullptr;
    if (!dos)
        Fail(std::string("no Windows path for ") + unixPath);
    std::wstring out(dos);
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
    for (size_t sent = 0; sent < data.size();) {
        const int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

Json::Value Parse(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        Fail("unreadable answer: " + errors);
    return root;
}

Json::Value ToJson(const FakeAnswer& a)
{
    Json::Value v(Json::objectValue);
    v["status"] = a.status;
    v["content_type"] = ToWire(a.contentType);
    if (!a.file.empty())
        v["file"] = UnixPath(a.file);  // already UTF-8, as the peer's file system wants it
    else
        v["body"] = ToWire(a.body);
    if (!a.location.empty())
        v["location"] = ToWire(a.location);
    Json::Value headers(Json::objectValue);
    for (const auto& h : a.headers)
        headers[ToWire(h.first)] = ToWire(h.second);
    v["headers"] = headers;
    v["ignore_range"] = a.ignoreRange;
    v["no_length"] = a.noLength;
    v["delay_ms"] = a.delayMs;
    v["rate_bps"] = a.rateBytesPerSecond;
    if (a.closeAfter >= 0)
        v["close_after"] = static_cast<Json::Int64>(a.closeAfter);
    v["drop"] = a.drop;
    return v;
}

FakeRequest FromJson(const Json::Value& v)
{
    FakeRequest r;
    r.seq = v["seq"].asInt();
    r.ms = v["ms"].asInt64();
    r.method = FromWire(v["method"].asString());
    r.target = FromWire(v["target"].asString());
    r.path = FromWire(v["path"].asString());
    r.query = FromWire(v["query"].asString());
    const Json::Value& headers = v["headers"];
    for (const std::string& name : headers.getMemberNames())
        r.headers[FromWire(name)] = FromWire(headers[name].asString());
    r.status = v["status"].asInt();
    r.bytes = v["bytes"].asInt64();
    r.done = v["done"].asBool();
    return r;
}

}  // namespace

FakeAnswer FakeAnswer::Text(const std::string& body, int status)
{
    FakeAnswer a;
    a.status = status;
    a.contentType = "text/plain";
    a.body = body;
    return a;
}

FakeAnswer FakeAnswer::File(const std::string& windowsPath)
{
    FakeAnswer a;
    a.file = windowsPath;
    return a;
}

FakeAnswer FakeAnswer::Redirect(const std::string& location, int status)
{
    FakeAnswer a;
    a.status = status;
    a.location = location;
    return a;
}

FakeAnswer FakeAnswer::Drop()
{
    FakeAnswer a;
    a.drop = true;
    return a;
}

std::string FakeRequest::Header(const std::string& name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

FakeWebService::FakeWebService() : folder_(NextFolderTag().c_str())
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        Fail("WSAStartup failed");
    winsock_ = true;
    try {
        const std::string portFile = folder_.File("port");
        std::wstring command = L"\"" + DosPath(DOVRELER_PYTHON3) + L"\" \"" + Widen(DOVRELER_FAKE_WEB_PY, CP_UTF8) +
                               L"\" --ready \"" + Widen(UnixPath(portFile), CP_UTF8) + L"\" --log \"" +
                               Widen(UnixPath(folder_.File("peer.log")), CP_UTF8) + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process))
            Fail("cannot start " DOVRELER_PYTHON3 " (error " + std::to_string(GetLastError()) + ")");
        // Under Wine the handles of a Unix process say nothing about it: the port file tells
        // when it listens, the lifeline and the stop request end it.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);

        for (int waited = 0; port_ == 0; waited += 20) {
            if (waited > kStartTimeoutMs)
                Fail("not listening after 20 s; see " + folder_.File("peer.log"));
            if (FileExists(portFile))
                port_ = atoi(ReadFileBytes(portFile).c_str());
            else
                Sleep(20);
        }
        baseUrl_ = "http://127.0.0.1:" + std::to_string(port_);

        lifeline_ = ConnectLoopback(port_);
        if (lifeline_ == INVALID_SOCKET || !SendAll(lifeline_, "GET /_fake/lifeline HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"))
            Fail("no lifeline connection");
        SetHandleInformation(reinterpret_cast<HANDLE>(lifeline_), HANDLE_FLAG_INHERIT, 0);
        std::string answer;
        char buffer[256];
        for (int n; answer.find("\r\n\r\n") == std::string::npos &&
                    (n = recv(lifeline_, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
        if (answer.compare(0, 12, "HTTP/1.1 200") != 0)
            Fail("lifeline refused");
    } catch (...) {
        Stop();
        WSACleanup();
        throw;
    }
}

FakeWebService::~FakeWebService()
{
    Stop();
    if (winsock_)
        WSACleanup();
}

void FakeWebService::Stop()
{
    if (port_ == 0)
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
    for (int waited = 0; waited < kStopTimeoutMs; waited += 50) {
        const SOCKET probe = ConnectLoopback(port_);
        if (probe == INVALID_SOCKET)
            break;
        closesocket(probe);
        Sleep(50);
    }
    port_ = 0;
}

void FakeWebService::Route(const std::string& method, const std::string& path, const std::vector<FakeAnswer>& answers,
                           bool prefix)
{
    Json::Value route(Json::objectValue);
    route["method"] = method;
    route[prefix ? "prefix" : "path"] = ToWire(path);
    Json::Value list(Json::arrayValue);
    for (const FakeAnswer& a : answers)
        list.append(ToJson(a));
    route["answers"] = list;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    Control("POST", "/_fake/route", Json::writeString(writer, route));
}

void FakeWebService::Reset() { Control("POST", "/_fake/reset"); }

std::vector<FakeRequest> FakeWebService::Requests(const std::string& path) const
{
    const Json::Value log = Parse(Control("GET", "/_fake/requests"));
    std::vector<FakeRequest> out;
    for (const Json::Value& entry : log) {
        FakeRequest r = FromJson(entry);
        if (path.empty() || r.path == path)
            out.push_back(std::move(r));
    }
    return out;
}

bool FakeWebService::WaitForRequests(size_t count, const std::string& path, int timeoutMs) const
{
    std::string target = "/_fake/wait?count=" + std::to_string(count) + "&timeout_ms=" + std::to_string(timeoutMs);
    if (!path.empty())
        target += "&path=" + PercentEncode(path);
    return Parse(Control("GET", target, std::string(), timeoutMs + 10000))["ok"].asBool();
}

std::string FakeWebService::Control(const char* method, const std::string& target, const std::string& body,
                                    int timeoutMs) const
{
    const std::string what = std::string(method) + " " + target;
    SOCKET s = ConnectLoopback(port_);
    if (s == INVALID_SOCKET)
        Fail(what + ": not reachable");
    const DWORD timeout = static_cast<DWORD>(timeoutMs);
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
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
    if (answer.compare(0, 5, "HTTP/") != 0 || answer.size() < 12 || headerEnd == std::string::npos)
        Fail(what + ": no answer");
    const std::string payload = answer.substr(headerEnd + 4);
    if (answer.compare(9, 3, "200") != 0)
        Fail(what + ": " + answer.substr(9, 3) + " " + payload);
    return payload;
}
