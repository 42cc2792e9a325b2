/*
 * Tests the fake web service by sending it real HTTP requests over the loopback address. Get
 * fetches a URL through WinInet, and the tests compare what arrives with what was scripted and
 * with the service's own request log. PortAccepts and PortClosesWithin tell from outside whether
 * the service is still listening. The last test starts a helper program that dies without cleaning
 * up, and expects its service to end as well. The fixture starts Winsock, which the port checks
 * need.
 */
#include "support/FakeWebService.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

#include <stdlib.h>

#include <string>

namespace {

struct Fetched {
    // Stays 0 when no answer came at all, which no HTTP status can be mistaken for.
    DWORD status = 0;
    std::string body;
};

// One GET through WinInet, as the main program's own requests go out.
Fetched Get(const std::string& url, const char* headers = nullptr)
{
    Fetched out;
    // The first argument is sent as the user agent, which a test looks for in the log. Direct
    // access keeps a configured proxy out of the way.
    HINTERNET session = InternetOpenA("fake-web-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    // A header length of -1 tells WinInet to measure the terminated string. The flags bypass the
    // cache; without them a repeated GET might not reach the service, and the tests that count or
    // sequence requests would fail.
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), headers, headers ? static_cast<DWORD>(-1) : 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (request) {
        DWORD size = sizeof out.status;
        HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &out.status, &size, nullptr);
        char buffer[4096];
        DWORD read = 0;
        // The end of the body is a successful read of zero bytes, so both the result and the count
        // are tested.
        while (InternetReadFile(request, buffer, sizeof buffer, &read) && read > 0)
            out.body.append(buffer, read);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(session);
    return out;
}

bool PortAccepts(int port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    closesocket(s);
    return accepted;
}

bool PortClosesWithin(int port, int timeoutMs)
{
    // Counts the pauses, not the time spent connecting: 10000 ms means up to 100 attempts. A
    // timeout of 0 returns false without trying.
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (!PortAccepts(port))
            return true;
        Sleep(100);
    }
    return false;
}

void RemoveTree(const std::string& path)
{
    std::string from = path;
    // The shell expects a list of paths ended by an extra null. One is added here and c_str()
    // supplies the other.
    from.push_back('\0');
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationA(&op);
}

class FakeWebServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        // Startups are counted by Winsock, so TearDown has to balance this one. A service declared
        // in a test body is destroyed before that happens.
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    void TearDown() override { WSACleanup(); }
};

TEST_F(FakeWebServiceTest, ServesScriptedBytesUnderTheEncodedPathAndLogsTheRequest)
{
    FakeWebService web;
    EXPECT_EQ(web.BaseUrl(), "http://127.0.0.1:" + std::to_string(web.Port()));
    const std::string gbk = "{\"name\":\"\xD6\xD0\xCE\xC4\"}";
    web.Answer("/pc/updateApp", FakeAnswer::Text(gbk));

    const Fetched whole = Get(web.Url("/pc%2FupdateApp"));
    EXPECT_EQ(whole.status, 200u);
    EXPECT_EQ(whole.body, gbk);
    // The text {"name":" takes nine bytes, so the range starts at the first GBK byte and returns
    // the last 6 of 15 bytes.
    const Fetched tail = Get(web.Url("/pc/updateApp"), "Range: bytes=9-\r\n");
    EXPECT_EQ(tail.status, 206u);
    EXPECT_EQ(tail.body, gbk.substr(9));

    const auto log = web.Requests("/pc/updateApp");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "GET");
    // The log keeps the target as it was sent, while routing and the filter of Requests use the
    // decoded path; this is why both requests are found under one name.
    EXPECT_EQ(log[0].target, "/pc%2FupdateApp");
    EXPECT_FALSE(log[0].HasHeader("range"));
    EXPECT_EQ(log[0].Header("user-agent"), "fake-web-test");
    EXPECT_EQ(log[1].Header("range"), "bytes=9-");
    EXPECT_EQ(log[1].status, 206);
    EXPECT_EQ(log[1].bytes, static_cast<long long>(gbk.size() - 9));
}

TEST_F(FakeWebServiceTest, AnswersInOrderThenRepeatsTheLastAndForgetsThemOnReset)
{
    FakeWebService web;
    web.Route("GET", "/seq", {FakeAnswer::Text("one"), FakeAnswer::Text("two", 503)});
    EXPECT_EQ(Get(web.Url("/seq")).body, "one");
    EXPECT_EQ(Get(web.Url("/seq")).status, 503u);
    EXPECT_EQ(Get(web.Url("/seq")).body, "two");
    // Clears the log as well as the answers, so the path is unknown afterwards and gives 404.
    web.Reset();
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_EQ(Get(web.Url("/seq")).status, 404u);
}

TEST_F(FakeWebServiceTest, WaitsForRequests)
{
    FakeWebService web;
    EXPECT_FALSE(web.WaitForRequests(1, "/x", 50));
    // Nothing is scripted for this path, yet the request must be logged and counted.
    Get(web.Url("/x"));
    EXPECT_TRUE(web.WaitForRequests(1, "/x"));
}

TEST_F(FakeWebServiceTest, ServesAFileWithItsPath)
{
    TempDir dir("fakewebfile");
    // Far larger than the 4096-byte buffer in Get, so the body is put together from several reads.
    // The last byte has offset 69999; a range from 70000 therefore has nothing to return and gives
    // 416.
    const std::string bytes(70000, '\x5A');
    WriteFileBytes(dir.File("a.bin"), bytes);
    FakeWebService web;
    web.ServeFile("/files/a.bin", dir.File("a.bin"));
    EXPECT_EQ(Get(web.Url("/files/a.bin")).body, bytes);
    EXPECT_EQ(Get(web.Url("/files/a.bin"), "Range: bytes=70000-\r\n").status, 416u);
}

TEST_F(FakeWebServiceTest, StopClosesThePort)
{
    FakeWebService web;
    const int port = web.Port();
    // Without this check a port that had never been open would pass the one after Stop.
    ASSERT_TRUE(PortAccepts(port));
    web.Stop();
    EXPECT_FALSE(PortAccepts(port));
}

TEST_F(FakeWebServiceTest, EndsWhenItsProgramDiesWithoutCleaningUp)
{
    TempDir dir("fakewebcrash");
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string crasher(exe);
    // The helper program is expected in the same folder as the running test; only the file name is
    // exchanged.
    crasher.replace(crasher.find_last_of('\\') + 1, std::string::npos, "fake_web_crasher.exe");
    std::string command = "\"" + crasher + "\" \"" + dir.File("result") + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcess takes a modifiable command line, hence a pointer into the string and not
    // c_str().
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The helper ends itself with code 3 after writing its result. Code 2 would mean wrong
    // arguments, and a helper still running after the wait would not report 3 either.
    ASSERT_EQ(code, 3u);

    const std::string result = ReadFileBytes(dir.File("result"));
    // The first line is the port and the rest is the service's folder; atoi stops at the line end.
    const size_t newline = result.find('\n');
    ASSERT_NE(newline, std::string::npos);
    const int port = atoi(result.c_str());
    ASSERT_GT(port, 0);
    EXPECT_TRUE(PortClosesWithin(port, 10000));
    // The helper died before its service could be destroyed, so the folder is removed here, after
    // the wait for the port to close.
    RemoveTree(result.substr(newline + 1));
}

}  // namespace
