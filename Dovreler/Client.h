// The phone link: the main window's TCP client to the companion app on the phone, reached
// through adb's port forwarding on 127.0.0.1.
//
// Message contract: every text received from the phone reaches the owner window as
// WM_ANDROID_MSG, sent with SendMessageW from the link's own threads; wParam is the text as a
// narrow (ANSI code page) string, borrowed for the call, lParam is 0. A connection that cannot be
// made gives the text "Connect_Mob_Serv___Fail" once. The texts are unframed: what one receive
// returns is one text, at most 8195 bytes; a text holding "backup_" is cut into pieces first.
// The handler must not wait for the link's threads (they wait for it); a start or stop of the
// link asked from inside it is posted and runs once the handler has returned.
//
// The link is unauthenticated: the companion app speaks bare words and JSON and nothing more.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "ScopedWin.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CClient;

constexpr int kPhoneLinkBufferBytes = 8196;

// One connection to the companion app and its receive thread's buffer.
struct ConnectionRecord {
    CClient* owner = nullptr;
    // The connection's socket; the client sets it to INVALID_SOCKET when it ends the connection,
    // which tells the receive thread to end.
    std::atomic<SOCKET> socket{INVALID_SOCKET};
    int number = 0;                                // 1 for the first connection
    char greeting[kPhoneLinkBufferBytes] = {};     // the client's greeting in the ANSI code page; never sent
    char buffer[kPhoneLinkBufferBytes] = {};       // the text of one receive and its terminator
};

// The socket of the latest receive thread, on which SendToMobserv sends; INVALID_SOCKET when
// there is none.
extern std::atomic<SOCKET> CurrentPhoneSocket;

// Sends the command's bytes, without terminator or framing, to the phone on CurrentPhoneSocket.
// A command sent while a started link is still connecting waits for its first connection and
// goes out as soon as that connection's receive thread runs; one sent while no link is
// connecting (none started, failed, stopped) is lost. UI thread.
void SendToMobserv(const char* command);

class CClient {
public:
    CClient();
    ~CClient();  // stops the link
    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;

    // Stops a running link, then connects to address:port with connectionCount connections on a
    // new connect thread and returns at once; owner receives the texts. A connect that gets no
    // answer gives up after a few seconds. UI thread (the thread that made the client). False
    // when nothing was started: no threads or handles could be made, or a count below 1.
    // Asked from inside the handler of a delivered text, or of a message handled while a stop
    // waits, the restart is posted instead and runs once that handler returned (true).
    bool StartClient(HWND owner, const wchar_t* address, int port, int connectionCount = 1);

    // Ends the connections and waits for every thread of the link, handling the messages sent
    // to this thread meanwhile (the link's threads may be sending to it); the wait is bounded,
    // since a connect under way gives up as soon as the stop is asked. Does nothing on a client
    // that never started or already stopped. UI thread. Asked from inside the handler of a
    // delivered text, or of a message handled while a stop waits, the stop is posted instead.
    void StopClient();

private:
    struct StartRequest {
        HWND owner = nullptr;
        std::wstring address;
        int port = 0;
        int connectionCount = 1;
    };

    static LRESULT CALLBACK DeferWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // True when waiting for the link's threads here could deadlock: a delivery of this client is
    // being handled further up the stack, or a stop of it waits there.
    bool MustDefer() const;
    void Defer(UINT request);
    bool StartNow(const StartRequest& request);
    void StopNow();

    static DWORD WINAPI ConnectThreadEntry(void* block);
    static DWORD WINAPI ReceiveThreadEntry(void* record);
    static bool ConnectThread(CClient* client);
    static DWORD ReceiveThread(ConnectionRecord* record);
    // Connects within the connect timeout; false on failure, with *stopped set when the stop
    // event ended the attempt.
    bool ConnetToServer(const std::wstring& address, HANDLE stop, SOCKET* out, bool* stopped);
    void DeliverToWindow(const char* text);

    void PublishCurrentSocket(const ConnectionRecord& record, SOCKET socket);
    void EndConnections();
    void ReleaseLocked();
    void ReleaseAfterFailedConnect();

    HWND owner_ = nullptr;
    std::wstring serverAddress_ = L"127.0.0.1";
    std::wstring secondAddress_ = L"127.0.0.1";  // part of the client's settings; nothing reads it
    std::wstring greeting_ = L"Hello!";
    int port_ = 12345;
    int connectionCount_ = 1;
    std::vector<ScopedHandle> receiveThreads_;
    ScopedHandle connectThread_;  // closed by StopClient once the thread has ended
    ScopedHandle stopEvent_;      // present while the client is started
    std::unique_ptr<ConnectionRecord[]> records_;

    HWND deferWindow_ = nullptr;     // message-only window of the posted starts and stops
    StartRequest deferredStart_;     // the latest posted start
    int waitDepth_ = 0;              // stops waiting on this thread (UI thread only)
    std::atomic<int> delivering_{0};  // link threads inside SendMessageW to the owner

    // Guards the fields above from the connect thread's start on, and decides who releases.
    std::mutex lock_;
    bool stopping_ = false;  // a stop or the connect thread's failure path has taken over the release
    bool winsock_ = false;
};
