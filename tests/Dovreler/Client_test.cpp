// The phone link against a fake companion app on loopback, with a message-only owner window on
// the test's own thread, which stands in for the main window's UI thread.
#include "Client.h"

#include "ChildProcess.h"
#include "HelperFiles.h"
#include "OwnerWindow.h"
#include "support/FakePhone.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <stdio.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr char kHello[] = "hello";
// Long enough for two receive pauses: a text that would come is there by then.
constexpr int kQuietMs = 600;

// Ends the process when a step hangs, so that a deadlock fails the test at once.
class Watchdog {
public:
    explicit Watchdog(DWORD timeoutMs) : timeoutMs_(timeoutMs), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Watchdog()
    {
        SetEvent(done_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(done_);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static DWORD WINAPI Run(void* self)
    {
        auto* dog = static_cast<Watchdog*>(self);
        if (WaitForSingleObject(dog->done_, dog->timeoutMs_) == WAIT_TIMEOUT) {
            fprintf(stderr, "watchdog: the step did not return within %lu ms (deadlock)\n", dog->timeoutMs_);
            fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
        return 0;
    }

    DWORD timeoutMs_;
    HANDLE done_;
    HANDLE thread_ = nullptr;
};

// A loopback port on which nothing listens.
int ClosedPort()
{
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

int ThreadCount()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    CloseHandle(snapshot);
    return count;
}

// True when the value no longer names a socket (it was closed).
bool SocketClosed(SOCKET s)
{
    int type = 0;
    int length = sizeof type;
    return getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == SOCKET_ERROR &&
           WSAGetLastError() == WSAENOTSOCK;
}

// The count once it is back at expected, or its value after 5 s: an ended thread may leave the
// system's lists a moment after its handle is signalled.
int Settled(int (*count)(), int expected)
{
    int now = count();
    for (int waited = 0; now != expected && waited < 5000; waited += 50) {
        Sleep(50);
        now = count();
    }
    return now;
}

class PhoneLink : public ::testing::Test {
protected:
    bool Start(int port) { return client_.StartClient(owner_.Handle(), L"127.0.0.1", port); }
    bool Start() { return Start(phone_.Port()); }

    // Starts the link to a phone that greets each connection, and waits for the greeting, so
    // that the receive thread runs (and SendToMobserv has its socket).
    void Connect(FakePhoneScenario scenario = FakePhoneScenario())
    {
        scenario.onConnect.insert(scenario.onConnect.begin(), FakePhoneAction::Send(kHello));
        phone_.Script(scenario);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(owner_.WaitForTexts(1));
        ASSERT_EQ(owner_.Texts()[0], kHello);
    }

    // Waits until the fake has received count bytes on the connection.
    std::string ReceivedByPhone(int connection, size_t count)
    {
        std::string bytes;
        for (int waited = 0; waited < 10000 && (bytes = phone_.Received(connection)).size() < count; waited += 50)
            Sleep(50);
        return bytes;
    }

    FakePhone phone_;
    OwnerWindow owner_;
    CClient client_;  // stops (and waits) while the window still exists
};

// ---- received texts, one per receive, split at "backup_" ---------------------------------------

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class PhoneLinkSplit : public PhoneLink, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(PhoneLinkSplit, DeliversTheTextsOfOneReceive)
{
    const SplitCase& c = GetParam();
    FakePhoneScenario scenario;
    scenario.onConnect = {FakePhoneAction::Send(c.text)};
    phone_.Script(scenario);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(owner_.WaitForTexts(c.messages.size()));
    owner_.PumpFor(kQuietMs);
    EXPECT_EQ(owner_.Texts(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhoneLinkSplit,
    ::testing::Values(
        SplitCase{"AppObjectWhole", "{\"appName\":\"a.b\",\"size\":1}", {"{\"appName\":\"a.b\",\"size\":1}"}},
        SplitCase{"TwoBackupPartsOnePerName", "backup_a.pngbackup_b.apk", {"backup_a.png", "backup_b.apk"}},
        SplitCase{"SecondPieceKeepsTheBlankBeforeIt", "backup_a.png backup_b.apk", {"backup_a.png", " backup_b.apk"}},
        SplitCase{"ThreeBackupParts", "backup_1.txtbackup_2.jpgbackup_3.zip",
                  {"backup_1.txt", "backup_2.jpg", "backup_3.zip"}},
        SplitCase{"BackupWithoutDotGivesThreeCharacters", "backup_abc", {"bac"}},
        SplitCase{"TwoBackupsWithoutDot", "backup_backup_", {"bac", "kup"}},
        SplitCase{"RestAfterThePiecesIsDropped", "backup_a.pngtrailing.txt", {"backup_a.png"}},
        SplitCase{"DotAmongTheLastThreeEndsAtTheEnd", "backup_a.b", {"backup_a.b"}},
        SplitCase{"DotLastEndsAtTheEnd", "backup_x.", {"backup_x."}},
        SplitCase{"NothingLeftForTheSecondPiece", "backup_backup_.", {"backup_backup_."}},
        SplitCase{"PrintfConversionsUnchanged", "%s%n%x%d%%", {"%s%n%x%d%%"}},
        SplitCase{"PrintfConversionsInABackupPiece", "backup_%s%n.png", {"backup_%s%n.png"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// ---- receive sizes ----------------------------------------------------------------------------

struct SizeCase {
    const char* name;
    size_t sent;
    std::vector<size_t> received;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class PhoneLinkSize : public PhoneLink, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PhoneLinkSize, TakesAtMost8195BytesPerReceive)
{
    const SizeCase& c = GetParam();
    std::string big;
    for (size_t i = 0; big.size() < c.sent; ++i)
        big += static_cast<char>('a' + i % 26);
    FakePhoneScenario scenario;
    scenario.onConnect = {FakePhoneAction::Send(big)};
    phone_.Script(scenario);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(owner_.WaitForTexts(c.received.size()));
    owner_.PumpFor(kQuietMs);
    std::vector<size_t> sizes;
    std::string joined;
    for (const std::string& text : owner_.Texts()) {
        sizes.push_back(text.size());
        joined += text;
    }
    EXPECT_EQ(sizes, c.received);
    EXPECT_EQ(joined, big);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhoneLinkSize,
                         ::testing::Values(SizeCase{"Exactly8195", 8195, {8195}},
                                           SizeCase{"TenThousand", 10000, {8195, 1805}}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// ---- the peer and the connection ---------------------------------------------------------------

TEST_F(PhoneLink, APeerThatClosesDeliversNothingMore)
{
    FakePhoneScenario scenario;
    // Later than the greeting's receive, so that the two stay two texts.
    scenario.onConnect = {FakePhoneAction::Send("bye", 500), FakePhoneAction::Close()};
    Connect(scenario);
    ASSERT_TRUE(phone_.WaitFor("close", 1, "fake"));
    owner_.PumpFor(kQuietMs);
    EXPECT_EQ(owner_.Texts(), (std::vector<std::string>{kHello, "bye"}));

    SendToMobserv("getUserAppInfo");  // lost without notice
    Watchdog dog(20000);
    client_.StopClient();
}

TEST_F(PhoneLink, ARefusedConnectionGivesOneFailureText)
{
    ASSERT_TRUE(Start(ClosedPort()));
    ASSERT_TRUE(owner_.WaitForTexts(1));
    owner_.PumpFor(kQuietMs);
    EXPECT_EQ(owner_.Texts(), std::vector<std::string>{"Connect_Mob_Serv___Fail"});
    {
        Watchdog dog(20000);
        client_.StopClient();
    }
    // The failed start left nothing behind: the next one connects.
    FakePhoneScenario scenario;
    scenario.onConnect = {FakePhoneAction::Send(kHello)};
    phone_.Script(scenario);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(owner_.WaitForTexts(2));
    EXPECT_EQ(owner_.Texts()[1], kHello);
}

TEST_F(PhoneLink, StopBeforeAnyStartAndTwiceDoesNothing)
{
    Watchdog dog(20000);
    client_.StopClient();
    client_.StopClient();
    Connect();
    client_.StopClient();
    client_.StopClient();
    EXPECT_TRUE(phone_.WaitFor("close", 1, "client"));
}

// The receive thread waits in SendMessageW for this thread while this thread stops the link.
TEST_F(PhoneLink, StopReturnsWhileADeliveryWaitsForTheWindow)
{
    Connect();
    ASSERT_TRUE(phone_.Send("blocked"));
    ASSERT_TRUE(WaitForPendingSentMessage());
    {
        Watchdog dog(20000);
        client_.StopClient();
    }
    EXPECT_EQ(owner_.Texts(), (std::vector<std::string>{kHello, "blocked"}));
    EXPECT_TRUE(phone_.WaitFor("close", 1, "client"));
}

TEST_F(PhoneLink, RestartWhileADeliveryWaitsConnectsAgainAndDelivers)
{
    Connect();
    ASSERT_TRUE(phone_.Send("blocked"));
    ASSERT_TRUE(WaitForPendingSentMessage());
    {
        Watchdog dog(20000);
        ASSERT_TRUE(Start());
    }
    EXPECT_TRUE(phone_.WaitFor("close", 1, "client", 1));
    ASSERT_TRUE(owner_.WaitForTexts(3));
    EXPECT_EQ(owner_.Texts(), (std::vector<std::string>{kHello, "blocked", kHello}));

    SendToMobserv("scanApp");
    EXPECT_EQ(ReceivedByPhone(2, 7), "scanApp");
    EXPECT_EQ(phone_.Received(1), "");
}

// The handler of a delivered text asks for a stop or a restart: the receive thread waits in
// SendMessageW for this very handler, so the request is posted and runs after it returned.
TEST_F(PhoneLink, AStopAskedInsideTheHandlerRunsAfterIt)
{
    bool returned = false;
    owner_.onText = [&](const std::string& text) {
        if (text == "stop") {
            client_.StopClient();
            returned = true;
        }
    };
    Connect();
    ASSERT_TRUE(phone_.Send("stop"));
    Watchdog dog(20000);
    ASSERT_TRUE(owner_.PumpUntil([&] { return returned; }));
    EXPECT_TRUE(owner_.PumpUntil([&] { return CurrentPhoneSocket == INVALID_SOCKET; }));
    EXPECT_TRUE(phone_.WaitFor("close", 1, "client"));
}

TEST_F(PhoneLink, ARestartAskedInsideTheHandlerConnectsAgain)
{
    owner_.onText = [&](const std::string& text) {
        if (text == "restart") {
            EXPECT_TRUE(Start());
        }
    };
    Connect();
    ASSERT_TRUE(phone_.Send("restart"));
    Watchdog dog(20000);
    ASSERT_TRUE(owner_.PumpUntil([&] { return owner_.Texts().size() == 3; }));
    EXPECT_EQ(owner_.Texts(), (std::vector<std::string>{kHello, "restart", kHello}));
    EXPECT_TRUE(phone_.WaitFor("close", 1, "client", 1));
    SendToMobserv("scanApp");
    EXPECT_EQ(ReceivedByPhone(2, 7), "scanApp");
}

// The phone's "connected" message comes right after the start, before the receive thread has
// its socket: the command waits for it instead of being lost.
TEST_F(PhoneLink, ACommandSentRightAfterTheStartReachesThePhone)
{
    phone_.Script(FakePhoneScenario());
    ASSERT_TRUE(Start());
    SendToMobserv("scanApp");
    EXPECT_EQ(ReceivedByPhone(1, 7), "scanApp");
    EXPECT_EQ(phone_.Commands(1), std::vector<std::string>{"scanApp"});
}

TEST_F(PhoneLink, ACommandAfterAFailedConnectIsDropped)
{
    ASSERT_TRUE(Start(ClosedPort()));
    ASSERT_TRUE(owner_.WaitForTexts(1));
    SendToMobserv("scanApp");  // no link: lost, and not kept for the next one
    client_.StopClient();
    phone_.Script(FakePhoneScenario());
    ASSERT_TRUE(Start());
    SendToMobserv("getUserAppInfo");
    EXPECT_EQ(ReceivedByPhone(1, 14), "getUserAppInfo");
}

// A listener whose accept queue is full: the system drops further connection requests, so a
// connect to it gets no answer.
class SilentListener {
public:
    SilentListener()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener_, 0);
        int length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            const SOCKET filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            u_long nonBlocking = 1;
            ioctlsocket(filler, FIONBIO, &nonBlocking);
            connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
        Sleep(200);
    }
    ~SilentListener()
    {
        for (SOCKET s : fillers_)
            closesocket(s);
        closesocket(listener_);
    }
    int Port() const { return port_; }

private:
    SOCKET listener_ = INVALID_SOCKET;
    std::vector<SOCKET> fillers_;
    int port_ = 0;
};

TEST_F(PhoneLink, AStopDoesNotWaitForAConnectThatGetsNoAnswer)
{
    SilentListener silent;
    ASSERT_TRUE(Start(silent.Port()));
    owner_.PumpFor(300);
    {
        Watchdog dog(3000);
        client_.StopClient();
    }
    EXPECT_TRUE(owner_.Texts().empty());
}

TEST_F(PhoneLink, AConnectThatGetsNoAnswerGivesUp)
{
    SilentListener silent;
    ASSERT_TRUE(Start(silent.Port()));
    ASSERT_TRUE(owner_.WaitForTexts(1, 20000));
    EXPECT_EQ(owner_.Texts(), std::vector<std::string>{"Connect_Mob_Serv___Fail"});
}

TEST_F(PhoneLink, SendToMobservSendsExactlyTheCommandBytes)
{
    Connect();
    const std::string odd = "%s%n\xD6\xD0";
    SendToMobserv("scanApp");
    SendToMobserv("getUserAppInfo");
    SendToMobserv(odd.c_str());
    const std::string expected = "scanAppgetUserAppInfo" + odd;
    EXPECT_EQ(ReceivedByPhone(1, expected.size()), expected);
    EXPECT_EQ(phone_.Commands(1), (std::vector<std::string>{"scanApp", "getUserAppInfo"}));
}

// The exchange of the phone apps page: "scanApp" once connected, then "getUserAppInfo" after
// every text that is not an end marker; the GBK texts come through byte for byte.
TEST_F(PhoneLink, GbkTextsArriveByteExact)
{
    ASSERT_EQ(GetACP(), 936u);
    const std::string wechat = "{\"appName\":\"\xCE\xA2\xD0\xC5\",\"versionName\":\"8.0\",\"iconPath\":\"/i/w.png\"}";
    const std::string percent = "{\"appName\":\"%s%n\xD6\xD0\",\"versionName\":\"1\",\"iconPath\":\"/i/p.png\"}";
    FakePhoneScenario scenario;
    scenario.apps = {wechat, percent};
    scenario.end = kFakePhoneAllTaken;
    owner_.onText = [](const std::string& text) {
        if (text == kHello)
            SendToMobserv("scanApp");
        else if (text != kFakePhoneAllTaken)
            SendToMobserv("getUserAppInfo");
    };
    Connect(scenario);
    ASSERT_TRUE(owner_.WaitForTexts(4));
    owner_.PumpFor(kQuietMs);
    EXPECT_EQ(owner_.Texts(), (std::vector<std::string>{kHello, wechat, percent, kFakePhoneAllTaken}));
    EXPECT_EQ(phone_.Commands(1), (std::vector<std::string>{"scanApp", "getUserAppInfo", "getUserAppInfo"}));
}

TEST_F(PhoneLink, LeavesNoThreadsOrSocketsBehind)
{
    auto session = [this](bool refused) {
        const size_t before = owner_.Texts().size();
        ASSERT_TRUE(refused ? Start(ClosedPort()) : Start());
        ASSERT_TRUE(owner_.WaitForTexts(before + 1));
        const SOCKET used = CurrentPhoneSocket;
        client_.StopClient();
        EXPECT_EQ(CurrentPhoneSocket, INVALID_SOCKET);
        if (!refused) {
            EXPECT_TRUE(SocketClosed(used));
        }
    };
    FakePhoneScenario scenario;
    scenario.onConnect = {FakePhoneAction::Send(kHello)};
    phone_.Script(scenario);
    const int threads = ThreadCount();
    ASSERT_GT(threads, 0);
    for (int i = 0; i < 4; ++i) {
        session(false);
        session(true);
    }
    EXPECT_EQ(Settled(ThreadCount, threads), threads);
    EXPECT_TRUE(phone_.WaitFor("close", 4, "client"));
}

// The link's log lines, written by a helper program in the test's own folder. The command is
// data: "%s%n" is logged as it stands.
TEST(PhoneLinkLog, WritesTheConnectDeliveryAndCommandLines)
{
    FakePhone phone;
    FakePhoneScenario scenario;
    scenario.onConnect = {FakePhoneAction::Send(kHello)};
    phone.Script(scenario);
    TempDir dir("phonelog");
    ChildProcess helper(CopyHelper("phone_link_helper.exe", dir.Path(), "phone_link_helper.exe"),
                        std::to_string(phone.Port()));
    ASSERT_EQ(helper.Wait(60000), 0u);

    const auto files = ReadFiles(dir.File("log"), "*.log");
    ASSERT_EQ(files.size(), 1u);
    const std::string& log = files.begin()->second;
    size_t at = 0;
    for (const char* line : {"CClient::ConnetToServer\r\n", "CClient::ConnetToServer_WM_ANDROID_MSG_SendMessage\r\n",
                             "VellMain_SendToMobserv___scanApp\r\n", "VellMain_SendToMobserv___%s%n\r\n"}) {
        at = log.find(std::string(" -- CLog::AgentLog:") + line, at);
        EXPECT_NE(at, std::string::npos) << line << " missing or out of order in:\n" << log;
    }
    ASSERT_TRUE(phone.WaitFor("close", 1, "client"));  // logged after all the connection received
    EXPECT_EQ(phone.Received(1), "scanApp%s%n");
}

}  // namespace
