// Bad input at start: a settings file with over-long, binary or missing values, and a web
// service that answers with something else than a page. The window starts all the same, with
// the documented defaults, and leaves the stored settings as they were.
#include "MainWindowFixture.h"
#include "WindowMessages.h"

#include <gmock/gmock.h>

using ::testing::IsEmpty;

namespace {

// Puts the byte order mark FF FE before the text in little-endian UTF-16: "A" becomes FF FE 41 00.
std::string Utf16File(const std::wstring& text)
{
    std::string bytes("\xff\xfe", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return bytes;
}

// A fixed pattern, the same in every run: it begins 7, 138. As 131 is odd, 256 steps in a row give
// 256 different bytes, so each value, zero and line ends included, occurs 16 times in the 4096.
std::string BinaryBytes()
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.push_back(static_cast<char>((i * 131 + 7) % 256));
    return bytes;
}

struct BadSettingsCase {
    const char* name;
    std::string settings;
    bool login;         // logs in at start (the web service accepting)
    std::wstring user;  // of WM_AUTO_LOGIN_ACCEPTED
    int bossKeyPosts;   // WM_SET_BOSS_KEY at start
};

void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.name; }

class BadSettingsTest : public MainWindowTest, public ::testing::WithParamInterface<BadSettingsCase> {};

TEST_P(BadSettingsTest, TheWindowStartsWithTheDefaultsAndTheFileStaysAsItWas)
{
    const BadSettingsCase& c = GetParam();
    WriteSettings(c.settings);
    // The automatic login asks the web service first; this one accepts anybody.
    peers.service.Route("", "/pc/login/", {FakeAnswer::Text("{\"no\":\"1\",\"msg\":\"\"}")}, true);
    // Made before Open, since the messages it counts are posted while the window starts.
    PostedMessages posted;
    Open();
    // The result is not checked here; if the wait runs out, the count below fails.
    if (c.login)
        PumpUntil([&] { return !posted.Of(WM_AUTO_LOGIN_ACCEPTED).empty(); }, 5000);
    PumpFor(300);
    EXPECT_TRUE(Traced("Dovreler  VellMain::OnPrepare_End"));
    const std::vector<PostedMessages::Entry> logins = posted.Of(WM_AUTO_LOGIN_ACCEPTED);
    // Stops the test on a wrong count, so that the first entry is read only when there is one.
    ASSERT_EQ(logins.size(), c.login ? 1u : 0u);
    if (c.login) {
        EXPECT_EQ(logins[0].wParamText, c.user);
    }
    EXPECT_EQ(posted.Of(WM_SET_BOSS_KEY).size(), static_cast<size_t>(c.bossKeyPosts));

    // The window goes on working.
    PostMessageW(Window(), WM_APPUI_SIMULATOR_SETTING, 0, 0);
    // The posted message asks for the emulator tab, so tab 1 shows that the window still handles
    // its messages.
    PumpFor(100);
    EXPECT_EQ(CurrentTab(), 1);
    // Closed before the file is compared, so that a change written on closing would be noticed as
    // well.
    DestroyWindow(Window());
    PumpFor(100);
    EXPECT_EQ(ReadFileBytes(SettingsPath()), c.settings);
}

// Far longer than the user name the window accepts: the first case expects only 99 of these 5000
// letters in the message.
const std::string kLongName(5000, 'u');

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettingsTest,
    ::testing::Values(
        BadSettingsCase{"overlong",
                        "[UserName]\r\nname=" + kLongName + "\r\n[AutoLogin]\r\nvalue=true\r\n" +
                            "[BossKey]\r\nkey=false\r\n[BossNum]\r\nnumber=" + std::string(5000, '9') + "\r\n",
                        true, std::wstring(99, L'u'), 1},
        BadSettingsCase{"binary", BinaryBytes(), false, L"", 0},
        BadSettingsCase{"missing_values",
                        "[AutoLogin]\r\nvalue\r\n[UserName]\r\nname=\r\n[BossKey]\r\nkey=\r\n[BossNum]\r\n", false, L"", 0},
        BadSettingsCase{"no_number", "[BossKey]\r\nkey=false\r\n[BossNum]\r\nnumber=abc\r\n", false, L"", 1},
        BadSettingsCase{"utf16", Utf16File(L"[UserName]\r\nname=玩家\r\n[AutoLogin]\r\nvalue=true\r\n"), true, L"玩家",
                        0}),
    [](const ::testing::TestParamInfo<BadSettingsCase>& info) { return std::string(info.param.name); });

struct BadPageCase {
    const char* name;
    FakeAnswer answer;
};

void PrintTo(const BadPageCase& c, std::ostream* os) { *os << c.name; }

class BadPageTest : public MainWindowTest, public ::testing::WithParamInterface<BadPageCase> {};

TEST_P(BadPageTest, AnyAnswerForTheGamePageLeavesTheWindowWorking)
{
    // Set before Open, because the window loads this page at start.
    peers.service.Answer("/", GetParam().answer);
    Open();
    const std::wstring root = FromUtf8(peers.service.Url("/"));
    // The view must name the root address whatever came back, even when the connection was
    // dropped.
    EXPECT_TRUE(WaitForPage(root));
    PumpFor(300);
    // A search afterwards has to reach the service, which shows that the bad answer did not stop
    // the view from loading further pages.
    SendMessageW(Window(), WM_APPUI_SEARCH, reinterpret_cast<WPARAM>(L"a"), 0);
    EXPECT_TRUE(peers.service.WaitForRequests(1, "/index/search"));
    EXPECT_EQ(CurrentTab(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BadPageTest,
    ::testing::Values(BadPageCase{"json", FakeAnswer::Text("{\"version\":[1,2],\"no\":1}")},
                      BadPageCase{"binary", FakeAnswer::Text(BinaryBytes())},
                      BadPageCase{"server_error", FakeAnswer::Text("", 500)},
                      BadPageCase{"dropped", FakeAnswer::Drop()}),
    [](const ::testing::TestParamInfo<BadPageCase>& info) { return std::string(info.param.name); });

}  // namespace
