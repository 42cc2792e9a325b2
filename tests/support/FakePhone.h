// A fake companion app for the phone link tests: tests/peers/fake_phone.py, a TCP server on a
// free loopback port that speaks the app's texts, started by the test program itself (the
// program must run under Wine) and stopped by the destructor.
//
//     FakePhone phone;                                    // listening once constructed
//     FakePhoneScenario s;
//     s.apps = {"{\"appName\":\"a\",\"versionName\":\"1\",\"iconPath\":\"/i/a.png\"}"};
//     s.onConnect = {FakePhoneAction::Send("hello")};
//     phone.Script(s);                                    // for the connections made from now on
//     client.StartClient(owner, L"127.0.0.1", phone.Port());
//     phone.WaitFor("command", 1, "scanApp");
//     EXPECT_EQ(phone.Received(1), "scanAppgetUserAppInfo");
//
// As the companion app does, the fake scans what the PC sends as a byte stream for the command
// words "scanApp" (start the app list, answer with the first app) and "getUserAppInfo" (answer
// with the next app); after the last app every request gets the end-of-list text. Each answer
// goes out in one send. Every text is a byte string and travels unchanged, so GBK texts are
// written as byte escapes.
//
// Like FakeWebService, the fake ends with its test program when that dies without cleaning up.
// Errors (the fake does not start, a control request fails) throw std::runtime_error.
#pragma once

#include "PeerProcess.h"

#include <string>
#include <vector>

// "end_取完" and "数据已被取完" as GBK bytes: the two end-of-list texts the PC knows.
extern const char kFakePhoneEndOfList[];
extern const char kFakePhoneAllTaken[];

// One step on a connection. The steps of a connection run one after another.
struct FakePhoneAction {
    std::string send;    // sent in one send, when not empty
    int delayMs = 0;     // waited before the send
    bool close = false;  // the fake closes the connection after the send

    static FakePhoneAction Send(const std::string& text, int delayMs = 0);
    static FakePhoneAction Delay(int ms);
    static FakePhoneAction Close();
};

struct FakePhoneScenario {
    std::vector<std::string> apps;               // the answers to scanApp and getUserAppInfo, in order
    std::string end = kFakePhoneEndOfList;       // sent after the last app, and for every later request
    std::vector<FakePhoneAction> onConnect;      // run when a connection is accepted
    int answerDelayMs = 0;                       // waited before each answer
    int closeAfterAnswers = -1;                  // the fake closes after this many answers (-1: never)
    bool refuse = false;                         // every connection is closed at once (the app does not run)
};

// One logged event. Connections are numbered from 1 in the order they were accepted.
struct FakePhoneEvent {
    int seq = 0;
    long long ms = 0;    // since the fake started
    int connection = 0;
    std::string kind;    // "open", "recv", "command", "sent" or "close"
    std::string data;    // recv/sent: the bytes; command: the word; close: "client" or "fake"
};

class FakePhone {
public:
    FakePhone();
    ~FakePhone() = default;
    FakePhone(const FakePhone&) = delete;
    FakePhone& operator=(const FakePhone&) = delete;

    int Port() const;  // the phone port the client connects to

    // The scenario of the connections accepted from now on; also drops the event log.
    void Script(const FakePhoneScenario& scenario);

    // Runs the actions on the latest open connection and returns once they ran; false when no
    // connection is open (or it closed before the actions ran).
    bool Act(const std::vector<FakePhoneAction>& actions);
    bool Send(const std::string& text) { return Act({FakePhoneAction::Send(text)}); }

    // The event log, all of it or the events of one kind.
    std::vector<FakePhoneEvent> Events(const std::string& kind = std::string()) const;
    // Every byte received on a connection, in order.
    std::string Received(int connection) const;
    // The command words recognised on a connection, in order.
    std::vector<std::string> Commands(int connection) const;

    // Waits until count events of kind (with data, on connection, when given) are logged;
    // false after timeoutMs.
    bool WaitFor(const std::string& kind, size_t count = 1, const std::string& data = std::string(),
                 int connection = 0, int timeoutMs = 10000) const;

    // Stops the fake and waits until it ended; the destructor does it too.
    void Stop() { peer_.Stop(); }

private:
    PeerProcess peer_;
    int port_ = 0;
};
