#include "HttpGetText.h"

#include "ProgramHelpers.h"
#include "support/FakeWebService.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <windows.h>

#include <wininet.h>

#include <string>
#include <vector>

namespace {

class HttpGetTextTest : public ::testing::Test {
protected:
    ServiceAddress Address() const { return ServiceAddress{web_.BaseUrl(), "127.0.0.1", web_.Port()}; }

    FakeWebService web_;
};

TEST_F(HttpGetTextTest, ReturnsTheBodyOfA200)
{
    web_.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
    EXPECT_EQ(HttpGetText("pc/updateApp", Address()), "{\"version\":\"30\"}");

    const auto requests = web_.Requests("/pc/updateApp");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("user-agent"), "User-Agent");
}

TEST_F(HttpGetTextTest, ReturnsTheBodyOfAnErrorPage)
{
    web_.Answer("/pc/missing", FakeAnswer::Text("<h1>not here</h1>", 404));
    EXPECT_EQ(HttpGetText("pc/missing", Address()), "<h1>not here</h1>");
}

// The login and emulator requests encode the whole path, so each "/" travels as %2F.
TEST_F(HttpGetTextTest, SendsAnEncodedPathUnchanged)
{
    web_.Answer("/pc/updateSimulators", FakeAnswer::Text("{\"version\":\"2.3\"}"));
    EXPECT_EQ(HttpGetText(UrlEncode("pc/updateSimulators").c_str(), Address()), "{\"version\":\"2.3\"}");
    const auto requests = web_.Requests("/pc/updateSimulators");
    ASSERT_EQ(requests.size(), 1u);
    // The target is the path as it was sent, while the route above uses the decoded form. A second
    // encoding would show here as %252F.
    EXPECT_EQ(requests[0].target, "/pc%2FupdateSimulators");
}

TEST_F(HttpGetTextTest, NullPathAsksForTheRootPage)
{
    web_.Answer("/", FakeAnswer::Text("<html>home</html>"));
    EXPECT_EQ(HttpGetText(nullptr, Address()), "<html>home</html>");
}

TEST_F(HttpGetTextTest, AssemblesABodyLongerThanOneRead)
{
    std::string body;
    // The running numbers reveal a lost, repeated or swapped piece, and the two bytes above 127
    // reveal a conversion of the text.
    for (int i = 0; body.size() < 20000; ++i)
        body += "\xD6\xD0 line " + std::to_string(i) + "\n";
    web_.Answer("/big", FakeAnswer::Text(body));
    EXPECT_EQ(HttpGetText("big", Address()), body);
}

TEST_F(HttpGetTextTest, AlwaysAsksTheServerAgain)
{
    web_.Route("GET", "/pc/updateApp", {FakeAnswer::Text("first"), FakeAnswer::Text("second")});
    EXPECT_EQ(HttpGetText("pc/updateApp", Address()), "first");
    EXPECT_EQ(HttpGetText("pc/updateApp", Address()), "second");
}

TEST_F(HttpGetTextTest, KeepsAChunkUpToItsFirstNulByte)
{
    // The length 5 has to be given, because a string made from the bare literal would end at "ab"
    // before it was even sent.
    web_.Answer("/nul", FakeAnswer::Text(std::string("ab\0cd", 5)));
    EXPECT_EQ(HttpGetText("nul", Address()), "ab");
}

TEST_F(HttpGetTextTest, AnUnansweredConnectionGivesAnEmptyText)
{
    web_.Answer("/drop", FakeAnswer::Drop());
    EXPECT_EQ(HttpGetText("drop", Address()), "");
}

// Login paths carry the password: no answer may land in WinInet's cache.
TEST_F(HttpGetTextTest, NothingGoesIntoTheCache)
{
    const std::string path = "/pc/login/username/u/password/CacheMe7";
    web_.Answer(path, FakeAnswer::Text("{\"no\":\"1\",\"msg\":\"\"}"));
    EXPECT_EQ(HttpGetText(UrlEncode(path.substr(1)).c_str(), Address()), "{\"no\":\"1\",\"msg\":\"\"}");
    EXPECT_EQ(HttpGetText(path.c_str(), Address()), "{\"no\":\"1\",\"msg\":\"\"}");

    std::vector<char> buffer(1 << 16);
    DWORD size = static_cast<DWORD>(buffer.size());
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    HANDLE find = FindFirstUrlCacheEntryA(nullptr, entry, &size);
    std::vector<std::string> cached;
    for (bool more = find != nullptr; more;) {
        if (entry->lpszSourceUrlName != nullptr)
            cached.push_back(entry->lpszSourceUrlName);
        size = static_cast<DWORD>(buffer.size());
        more = FindNextUrlCacheEntryA(find, entry, &size) != FALSE;
    }
    if (find != nullptr)
        FindCloseUrlCache(find);
    for (const std::string& url : cached)
        EXPECT_EQ(url.find("CacheMe7"), std::string::npos) << url;
    EXPECT_TRUE(web_.Requests(path).at(0).Header("cookie").empty());
}

// The timeouts bound every wait: a service that accepts but never answers gives an empty text.
TEST_F(HttpGetTextTest, AServiceThatNeverAnswersGivesAnEmptyText)
{
    FakeAnswer stalled = FakeAnswer::Text("late");
    stalled.delayMs = 90000;
    web_.Answer("/stalled", stalled);
    const DWORD start = GetTickCount();
    EXPECT_EQ(HttpGetText("stalled", Address()), "");
    EXPECT_LT(GetTickCount() - start, 60000u);
}

TEST_F(HttpGetTextTest, ABodyPastItsLimitGivesAnEmptyText)
{
    web_.Answer("/huge", FakeAnswer::Text(std::string((8u << 20) + 1, 'x')));
    EXPECT_EQ(HttpGetText("huge", Address()), "");
    web_.Answer("/large", FakeAnswer::Text(std::string(8u << 20, 'y')));
    EXPECT_EQ(HttpGetText("large", Address()).size(), 8u << 20);
}

TEST(HttpGetText, AHostThatDoesNotResolveGivesAnEmptyText)
{
    EXPECT_EQ(HttpGetText("pc/updateApp", ServiceAddress{"http://no-such-host.invalid", "no-such-host.invalid", 80}),
              "");
}

// A port where nothing listens: a socket bound but never listening.
TEST(HttpGetText, ARefusedConnectionGivesAnEmptyText)
{
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one and getsockname reports it. The
    // socket stays bound until the request is over, which keeps other programs off that port.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    int length = sizeof local;
    getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    const int port = ntohs(local.sin_port);
    EXPECT_EQ(HttpGetText("pc/updateApp", ServiceAddress{"http://127.0.0.1", "127.0.0.1", port}), "");
    closesocket(s);
    WSACleanup();
}

}  // namespace
