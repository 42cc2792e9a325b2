#include "Client.h"

#include "CTCharTranslate.h"
#include "Log.h"
#include "WindowMessages.h"

#include <string.h>

#include <algorithm>

std::atomic<SOCKET> CurrentPhoneSocket{INVALID_SOCKET};

namespace {

constexpr int kMaxReceiveBytes = kPhoneLinkBufferBytes - 1;  // the text and its terminator fit the buffer
constexpr DWORD kReceivePauseMs = 200;
constexpr DWORD kAfterConnectPauseMs = 10;
// How long the receive threads get to end once their sockets are shut down. Closing the sockets
// then cancels receive calls that a shutdown does not wake; closing earlier could let a thread
// that is just about to receive use a socket number already given to a new socket.
constexpr DWORD kShutdownGraceMs = 1000;
constexpr size_t kLogTextChars = 260;
constexpr char kConnectFailed[] = "Connect_Mob_Serv___Fail";
// adb accepts the forwarded connection at once; a connect that hangs (a port held by something
// that never answers) gives up after this long, checking for a stop every slice.
constexpr DWORD kConnectTimeoutMs = 5000;
constexpr DWORD kConnectSliceMs = 50;
constexpr wchar_t kDeferWindowClass[] = L"DovrelerPhoneLinkRequests";
constexpr UINT kDeferredStop = WM_APP + 1;
constexpr UINT kDeferredStart = WM_APP + 2;

// Commands sent while the latest started link has not yet published its socket; sent by the
// first receive thread that does.
std::mutex pendingLock;
std::string pendingCommands;
bool awaitingSocket = false;

void ExpectSocket(bool expect)
{
    std::lock_guard<std::mutex> guard(pendingLock);
    awaitingSocket = expect;
    pendingCommands.clear();
}
constexpr char kBackupMarker[] = "backup_";

DWORD TimeLeft(DWORD startTick, DWORD timeoutMs)
{
    if (timeoutMs == INFINITE)
        return INFINITE;
    const DWORD spent = GetTickCount() - startTick;
    return spent >= timeoutMs ? 0 : timeoutMs - spent;
}

// Waits for the handles while handling the messages other threads send to this thread: the
// threads waited for deliver with SendMessageW, possibly to this very thread, and would never
// end otherwise. Posted messages stay queued. False when the time ran out first.
bool WaitHandlingSentMessages(const std::vector<HANDLE>& handles, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (HANDLE handle : handles) {
        for (;;) {
            // Sent messages that an earlier look at the queue has seen are no longer reported as
            // new by the wait, so they are handled here first.
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            const DWORD left = TimeLeft(start, timeoutMs);
            const DWORD result = MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
            if (result == WAIT_OBJECT_0)
                break;
            if (result == WAIT_TIMEOUT)
                return false;
            if (result == WAIT_FAILED) {
                if (WaitForSingleObject(handle, left) != WAIT_OBJECT_0)
                    return false;
                break;
            }
        }
    }
    return true;
}

// A connect that ends within kConnectTimeoutMs or as soon as stop is signalled; the socket is
// blocking again afterwards.
bool ConnectBounded(SOCKET s, const sockaddr_in& target, HANDLE stop, bool* stopped)
{
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return false;
    bool connected = connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
        const DWORD start = GetTickCount();
        while (!connected && GetTickCount() - start < kConnectTimeoutMs) {
            if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) {
                *stopped = true;
                return false;
            }
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval slice = {0, static_cast<long>(kConnectSliceMs * 1000)};
            const int ready = select(0, nullptr, &writable, &failed, &slice);
            if (ready == SOCKET_ERROR || FD_ISSET(s, &failed))
                return false;
            connected = FD_ISSET(s, &writable) != 0;
        }
    }
    u_long blocking = 0;
    return connected && ioctlsocket(s, FIONBIO, &blocking) == 0;
}

}  // namespace

void SendToMobserv(const char* command)
{
    const char* bytes = command ? command : "";
    CTCharTranslate translate;
    std::wstring text = std::wstring(L"VellMain_SendToMobserv___") + translate.ToWide(bytes);
    text.resize(std::min(text.size(), kLogTextChars - 1));
    CLog::Instance();
    CLog::AgentLog(L"%s", text.c_str());  // the command is data, never part of the format
    std::lock_guard<std::mutex> guard(pendingLock);
    const SOCKET current = CurrentPhoneSocket.load();
    if (current == INVALID_SOCKET && awaitingSocket)
        pendingCommands += bytes;
    else
        send(current, bytes, static_cast<int>(strlen(bytes)), 0);
}

CClient::CClient()
{
    WSADATA data;
    winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DeferWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kDeferWindowClass;
    RegisterClassW(&windowClass);  // fails harmlessly when a client registered it before
    deferWindow_ = CreateWindowExW(0, kDeferWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (deferWindow_)
        SetWindowLongPtrW(deferWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CClient::~CClient()
{
    if (deferWindow_)
        DestroyWindow(deferWindow_);  // drops the requests still posted
    deferWindow_ = nullptr;
    StopNow();
    if (winsock_)
        WSACleanup();
}

LRESULT CALLBACK CClient::DeferWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* client = reinterpret_cast<CClient*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (client && message == kDeferredStop) {
        client->StopClient();
        return 0;
    }
    if (client && message == kDeferredStart) {
        const StartRequest request = client->deferredStart_;
        client->StartClient(request.owner, request.address.c_str(), request.port, request.connectionCount);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool CClient::MustDefer() const
{
    return waitDepth_ > 0 || (delivering_.load() > 0 && InSendMessage());
}

void CClient::Defer(UINT request)
{
    CLog::Instance();
    CLog::AgentLog(request == kDeferredStop ? L"CClient::StopClient___deferred" : L"CClient::StartClient___deferred");
    if (deferWindow_)
        PostMessageW(deferWindow_, request, 0, 0);
}

bool CClient::StartClient(HWND owner, const wchar_t* address, int port, int connectionCount)
{
    if (!address || connectionCount < 1)
        return false;
    StartRequest request{owner, address, port, connectionCount};
    if (MustDefer()) {
        if (!deferWindow_)
            return false;
        deferredStart_ = request;
        Defer(kDeferredStart);
        return true;
    }
    return StartNow(request);
}

bool CClient::StartNow(const StartRequest& request)
{
    StopNow();
    std::lock_guard<std::mutex> guard(lock_);
    if (stopEvent_)
        return false;  // a stop of this client further up the stack has not finished
    owner_ = request.owner;
    serverAddress_ = request.address;
    port_ = request.port;
    connectionCount_ = request.connectionCount;
    stopEvent_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent_)
        return false;
    auto block = std::make_unique<CClient*>(this);
    ExpectSocket(true);
    const HANDLE thread = CreateThread(nullptr, 0, ConnectThreadEntry, block.get(), 0, nullptr);
    if (!thread) {
        ExpectSocket(false);
        stopEvent_.Reset();
        return false;
    }
    block.release();
    connectThread_.Reset(thread);
    return true;
}

void CClient::StopClient()
{
    if (MustDefer()) {
        Defer(kDeferredStop);
        return;
    }
    StopNow();
}

void CClient::StopNow()
{
    bool release = false;
    ScopedHandle connectCopy;
    HANDLE connectThread = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!connectThread_)
            return;  // never started, or stopped
        if (stopEvent_) {
            release = !stopping_;
            stopping_ = true;
            SetEvent(stopEvent_.Get());
        }
        // A copy, since a stop further up the stack may close the handle while this one waits.
        HANDLE copy = nullptr;
        DuplicateHandle(GetCurrentProcess(), connectThread_.Get(), GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        connectCopy.Reset(copy);
        connectThread = copy ? copy : connectThread_.Get();
    }
    ExpectSocket(false);
    ++waitDepth_;
    WaitHandlingSentMessages({connectThread}, INFINITE);
    if (release)
        EndConnections();
    --waitDepth_;
    std::lock_guard<std::mutex> guard(lock_);
    if (release)
        ReleaseLocked();
    // Without a stop event the run is over: released here, or by its connect thread after a
    // failed connect. Otherwise a stop further up the stack is still under way and ends it.
    if (!stopEvent_)
        connectThread_.Reset();
}

DWORD WINAPI CClient::ConnectThreadEntry(void* block)
{
    const std::unique_ptr<CClient*> client(static_cast<CClient**>(block));
    return ConnectThread(*client) ? 1 : 0;
}

DWORD WINAPI CClient::ReceiveThreadEntry(void* record)
{
    return ReceiveThread(static_cast<ConnectionRecord*>(record));
}

bool CClient::ConnectThread(CClient* client)
{
    int count = 0;
    HANDLE stop = nullptr;
    {
        std::lock_guard<std::mutex> guard(client->lock_);
        count = client->connectionCount_;
        client->receiveThreads_.clear();
        client->receiveThreads_.resize(static_cast<size_t>(count));
        client->records_ = std::make_unique<ConnectionRecord[]>(static_cast<size_t>(count));
        stop = client->stopEvent_.Get();
    }
    CTCharTranslate translate;
    for (int i = 0; i < count; ++i) {
        if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
            return true;
        ConnectionRecord& record = client->records_[i];
        SOCKET socket = INVALID_SOCKET;
        bool stopped = false;
        if (!client->ConnetToServer(client->serverAddress_, stop, &socket, &stopped)) {
            if (stopped)
                return true;  // the stop releases what was made
            ExpectSocket(false);
            client->DeliverToWindow(kConnectFailed);
            client->ReleaseAfterFailedConnect();
            return false;
        }
        record.socket = socket;
        record.number = i + 1;
        strncpy(record.greeting, translate.ToNarrow(client->greeting_), sizeof record.greeting - 1);
        Sleep(kAfterConnectPauseMs);
        record.owner = client;
        const HANDLE thread = CreateThread(nullptr, 0, ReceiveThreadEntry, &record, 0, nullptr);
        std::lock_guard<std::mutex> guard(client->lock_);
        client->receiveThreads_[static_cast<size_t>(i)].Reset(thread);
    }
    return true;
}

bool CClient::ConnetToServer(const std::wstring& address, HANDLE stop, SOCKET* out, bool* stopped)
{
    CLog::Instance();
    CLog::AgentLog(L"CClient::ConnetToServer");
    *out = INVALID_SOCKET;
    *stopped = false;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return false;
    CTCharTranslate translate;
    const hostent* host = gethostbyname(translate.ToNarrow(address));
    sockaddr_in target = {};
    bool connected = false;
    if (host && host->h_addrtype == AF_INET && host->h_length == sizeof target.sin_addr && host->h_addr_list[0]) {
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<u_short>(port_));
        memcpy(&target.sin_addr, host->h_addr_list[0], sizeof target.sin_addr);
        connected = ConnectBounded(s, target, stop, stopped);
    }
    if (!connected) {
        closesocket(s);
        return false;
    }
    *out = s;
    return true;
}

DWORD CClient::ReceiveThread(ConnectionRecord* record)
{
    const SOCKET socket = record->socket;
    record->owner->PublishCurrentSocket(*record, socket);
    for (;;) {
        Sleep(kReceivePauseMs);
        if (record->socket == INVALID_SOCKET)
            return 0;  // the client ends this connection
        memset(record->buffer, 0, sizeof record->buffer);
        const int received = recv(socket, record->buffer, kMaxReceiveBytes, 0);
        if (received == SOCKET_ERROR)
            return 0;
        record->buffer[received] = '\0';
        // After the phone closed, every receive gives 0 bytes: an empty text, delivering nothing.
        record->owner->DeliverToWindow(record->buffer);
    }
}

void CClient::DeliverToWindow(const char* text)
{
    struct Delivering {  // tells a start or stop asked from the handler to wait its turn
        explicit Delivering(std::atomic<int>& count) : count_(count) { ++count_; }
        ~Delivering() { --count_; }
        std::atomic<int>& count_;
    } delivering(delivering_);
    std::string rest(text);
    size_t backups = 0;
    for (size_t at = rest.find(kBackupMarker); at != std::string::npos; at = rest.find(kBackupMarker, at + 1))
        ++backups;
    if (backups == 0) {
        if (rest.empty())
            return;
        CLog::Instance();
        CLog::AgentLog(L"CClient::ConnetToServer_WM_ANDROID_MSG_SendMessage");
        SendMessageW(owner_, WM_ANDROID_MSG, reinterpret_cast<WPARAM>(rest.c_str()), 0);
        return;
    }
    // Each piece runs to three characters past the first "." (the first three characters when
    // there is none), and ends at the end of the text at the latest; what is left after the
    // last piece is dropped.
    for (; backups > 0 && !rest.empty(); --backups) {
        const size_t dot = rest.find('.');
        const size_t length = std::min(dot == std::string::npos ? size_t{3} : dot + 4, rest.size());
        const std::string piece = rest.substr(0, length);
        rest.erase(0, length);
        SendMessageW(owner_, WM_ANDROID_MSG, reinterpret_cast<WPARAM>(piece.c_str()), 0);
    }
}

void CClient::PublishCurrentSocket(const ConnectionRecord& record, SOCKET socket)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (record.socket != socket)
        return;  // not for a connection that is already ending
    std::lock_guard<std::mutex> pending(pendingLock);
    CurrentPhoneSocket = socket;
    if (!pendingCommands.empty())
        send(socket, pendingCommands.data(), static_cast<int>(pendingCommands.size()), 0);
    pendingCommands.clear();
    awaitingSocket = false;
}

void CClient::EndConnections()
{
    std::vector<SOCKET> sockets;
    std::vector<HANDLE> threads;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (int i = 0; records_ && i < connectionCount_; ++i) {
            const SOCKET s = records_[i].socket.exchange(INVALID_SOCKET);
            if (s == INVALID_SOCKET)
                continue;
            shutdown(s, SD_BOTH);
            SOCKET current = s;
            CurrentPhoneSocket.compare_exchange_strong(current, INVALID_SOCKET);
            sockets.push_back(s);
        }
        for (const ScopedHandle& thread : receiveThreads_)
            if (thread)
                threads.push_back(thread.Get());
    }
    WaitHandlingSentMessages(threads, kShutdownGraceMs);
    for (SOCKET s : sockets)
        closesocket(s);
    WaitHandlingSentMessages(threads, INFINITE);
}

void CClient::ReleaseLocked()
{
    receiveThreads_.clear();
    records_.reset();
    stopEvent_.Reset();
    stopping_ = false;
}

void CClient::ReleaseAfterFailedConnect()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_)
            return;  // StopClient is under way and releases once this thread has ended
        stopping_ = true;
    }
    EndConnections();  // those made before the failed one
    std::lock_guard<std::mutex> guard(lock_);
    ReleaseLocked();  // the thread's own handle stays: StopClient closes it once the thread has ended
}
