// The addresses of the service's pages, and the start of the updater.
#include "LaunchApp.h"
#include "MainTestSupport.h"
#include "ServicePages.h"
#include "support/DebugOutputCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

using ::testing::Contains;

TEST(ServicePages, PagesOfTheConfiguredAddresses)
{
    ScopedEnvironment env;
    // One address ends with a slash and the other does not; the pages of both must come out with
    // exactly one slash between address and path.
    env.Set("DOVRELER_WEB_SERVICE", "http://127.0.0.1:8123/");
    env.Set("DOVRELER_WEB_SITE", "http://site.test:81");
    EXPECT_EQ(WebServiceRootPage(), L"http://127.0.0.1:8123/");
    EXPECT_EQ(WebServicePage(L"index/index/logout/exit.html"), L"http://127.0.0.1:8123/index/index/logout/exit.html");
    EXPECT_EQ(WebSitePage(L"user/register.html"), L"http://site.test:81/user/register.html");
    EXPECT_EQ(WebSitePage(L""), L"http://site.test:81/");
    EXPECT_EQ(OfflinePagePath(), FromUtf8(ProgramFolder()) + L"\\skin\\Index\\offline\\offline.html");
}

TEST(ServicePages, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses)
{
    for (const wchar_t* web : {L"http://127.0.0.1:8123/game/a.html", L"https://x.test/", L"HTTP://X.TEST/a", L"http://h"})
        EXPECT_TRUE(IsWebAddress(web)) << Utf8(web);
    for (const wchar_t* other :
         {L"javascript:alert(1)", L"JavaScript:jsCallBackPc('login')", L"file:///C:/windows/win.ini", L"FILE://x/y",
          L"about:blank", L"data:text/html,<p>x</p>", L"C:\\page.html", L"//x.test/a", L"http://", L"http:///x",
          L"https:\\\\x", L" http://x.test/", L"httpx://x.test/", L""})
        EXPECT_FALSE(IsWebAddress(other)) << Utf8(other);
}

TEST(ServicePages, TheSearchKeywordIsPercentEncodedFromTheAnsiCodePage)
{
    // The expected bytes hold only for code page 936, where 中文 is D6 D0 CE C4. On another code
    // page the test stops here instead of failing with a puzzling address.
    ASSERT_EQ(GetACP(), 936u);
    ScopedEnvironment env;
    env.Set("DOVRELER_WEB_SERVICE", "http://127.0.0.1:8123");
    EXPECT_EQ(WebServiceSearchPage(L"a b"), L"http://127.0.0.1:8123/index/search?keywords=a+b");
    EXPECT_EQ(WebServiceSearchPage(L"中文"), L"http://127.0.0.1:8123/index/search?keywords=%D6%D0%CE%C4");
    EXPECT_EQ(WebServiceSearchPage(L""), L"http://127.0.0.1:8123/index/search?keywords=");
    // No fixed buffer: a long keyword is kept whole.
    EXPECT_EQ(WebServiceSearchPage(std::wstring(500, L'z')),
              L"http://127.0.0.1:8123/index/search?keywords=" + std::wstring(500, L'z'));
}

TEST(LaunchApp, StartsAProgramWithoutWaitingOrTracesTheFailure)
{
    DebugOutputCapture capture;
    TempDir logs("launch");
    ScopedEnvironment env;
    // The started program inherits this environment, so the variable must be set before LaunchApp.
    env.Set("DOVRELER_TEST_RENOVEL_LOG", logs.File("started.log"));
    const std::string updater = "\"" + ProgramFolder() + "\\Renovel.exe\" with arguments";
    EXPECT_EQ(LaunchApp(updater.c_str()), 0);
    // LaunchApp returns 0 as soon as the program is started, so its line may appear in the log
    // later and has to be polled for.
    EXPECT_TRUE(PumpUntil([&] { return !ReadLines(logs.File("started.log")).empty(); }));
    // The quotes and the arguments must arrive unchanged, as the whole command line is compared.
    EXPECT_EQ(ReadLines(logs.File("started.log")).at(0), updater);

    const std::string missing = "\"" + ProgramFolder() + "\\no-such-program.exe\"";
    // A program that cannot be started gives 1, and the trace names the command line with its
    // quotes.
    EXPECT_EQ(LaunchApp(missing.c_str()), 1);
    EXPECT_THAT(capture.Lines(), Contains("ProcessName: " + missing + ". Creating Failed! "));
    ASSERT_EQ(GetACP(), 936u);
    // The trace is compared as GBK bytes, which again needs code page 936.
    EXPECT_THAT(capture.Lines(), Contains("\xd6\xb4\xd0\xd0 LaunchApp End 1"));  // 执行 in GBK
}
