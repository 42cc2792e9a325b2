// Pages fetched over HTTP from the fake web service on loopback: links, redirects, the
// request's encoding, the charset header, failures and cut-off or oversized answers.
#include "ViewFixture.h"

#include "support/FakeWebService.h"

#include <string>

namespace {

// The content type replaces the one set by Text, so each test decides which charset, if any, the
// header names.
FakeAnswer Html(const std::string& body, const char* contentType = "text/html; charset=utf-8", int status = 200)
{
    FakeAnswer a = FakeAnswer::Text(body, status);
    a.contentType = contentType;
    return a;
}

class HttpPageTest : public ViewTest {
protected:
    std::wstring Url(const std::string& target) const { return Wide(web.Url(target)); }
    // True means only that loading has finished: an error page counts as well, so the tests check
    // the title afterwards. The temporary string lives until LoadUrl returns.
    bool Load(const std::string& target)
    {
        view->LoadUrl(Url(target).c_str());
        return WaitForLoad();
    }

    FakeWebService web;
};

}  // namespace

TEST_F(HttpPageTest, PageAndItsLinkComeFromTheService)
{
    // The link is relative and resolves against /index.html to /games/list.html?p=1. The service
    // is given the path alone, and the query is checked separately on the recorded request.
    web.Answer("/index.html", Html("<title>首页</title><h1>游戏</h1><p><a href=\"games/list.html?p=1\">列表</a></p>"));
    web.Answer("/games/list.html", Html("<title>列表页</title><p>内容</p>"));
    ASSERT_TRUE(Load("/index.html"));
    EXPECT_STREQ(view->GetTitle(), L"首页");
    EXPECT_EQ(view->GetUrl(), Url("/index.html"));
    EXPECT_GT(Count(IsInk), 100);

    // Find gives one box around all link-coloured pixels; its centre hits the link because the
    // page has just one.
    const POINT at = Centre(Find(IsLinkBlue));
    Click(at.x, at.y);
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"列表页");
    EXPECT_EQ(view->GetUrl(), Url("/games/list.html?p=1"));
    const auto requests = web.Requests("/games/list.html");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "p=1");
}

TEST_F(HttpPageTest, RedirectIsFollowedAndCallsReportTheFinalPage)
{
    web.Redirect("/", "{base}/pages/home.html");
    // The script calls the function while the page loads, so the address reported with the call
    // must already be the one after the redirect.
    web.Answer("/pages/home.html", Html("<title>home</title><script>jsCallBackPc('login')</script>"));
    ASSERT_TRUE(Load("/"));
    EXPECT_STREQ(view->GetTitle(), L"home");
    EXPECT_EQ(view->GetUrl(), Url("/pages/home.html"));
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].first, L"login");
    EXPECT_EQ(RecordedCalls()[0].pageUrl, Url("/pages/home.html"));
}

TEST_F(HttpPageTest, NonAsciiAddressIsSentPercentEncodedAsUtf8)
{
    // The route has to answer a path longer than its own, since the user name and the rest follow
    // it.
    web.Route("", "/index/index/username/", {Html("<title>已登录</title>")}, true);
    view->LoadUrl((Url("/index/index/username/") + L"张三/password/p w.html#top").c_str());
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"已登录");
    const auto requests = web.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The target is the text as sent: escapes in place and the fragment #top left out. The path
    // below is the same text decoded again.
    EXPECT_EQ(requests[0].target, "/index/index/username/%E5%BC%A0%E4%B8%89/password/p%20w.html");
    EXPECT_EQ(requests[0].path, "/index/index/username/张三/password/p w.html");
}

TEST_F(HttpPageTest, CharsetOfTheContentTypeHeaderWins)
{
    // The page itself names no charset, so only the header can make these bytes read as the
    // expected title.
    web.Answer("/gbk.html", Html("<title>\xD6\xD0\xCE\xC4</title>", "text/html; charset=GBK"));
    ASSERT_TRUE(Load("/gbk.html"));
    EXPECT_STREQ(view->GetTitle(), L"中文");
}

TEST_F(HttpPageTest, ErrorStatusShowsOurErrorPageAndItsReloadLinkWorks)
{
    // The two answers are given in turn: the first request gets the 404, the reload gets the page.
    // The 404's own title "missing" must not appear, as the view shows its own error page.
    web.Route("", "/flaky.html", {Html("<title>missing</title>", "text/html", 404), Html("<title>恢复了</title>")});
    ASSERT_TRUE(Load("/flaky.html"));
    EXPECT_STREQ(view->GetTitle(), L"无法打开网页");
    EXPECT_EQ(view->GetUrl(), Url("/flaky.html"));
    EXPECT_GT(Count(IsInk), 100) << "the error page tells why";

    const POINT at = Centre(Find(IsLinkBlue));
    Click(at.x, at.y);
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"恢复了");
}

TEST_F(HttpPageTest, UnreachableServiceShowsTheErrorPageAndTheViewStaysUsable)
{
    // Taken while the service still runs, because the address is needed after it has stopped.
    const std::wstring address = Url("/index.html");
    web.Stop();
    view->LoadUrl(address.c_str());
    // Allows more time than the default wait, as a refused or unanswered connection can take long
    // to fail.
    ASSERT_TRUE(WaitForLoad(60000));
    EXPECT_STREQ(view->GetTitle(), L"无法打开网页");

    ASSERT_TRUE(LoadPage("ok.html", "<title>ok</title>"));
    EXPECT_STREQ(view->GetTitle(), L"ok");
}

TEST_F(HttpPageTest, DroppedConnectionShowsTheErrorPage)
{
    web.Answer("/drop.html", FakeAnswer::Drop());
    ASSERT_TRUE(Load("/drop.html"));
    EXPECT_STREQ(view->GetTitle(), L"无法打开网页");
}

TEST_F(HttpPageTest, AnswerCutOffShowsWhatArrived)
{
    std::string page = "<title>cut</title><p>开头</p>";
    page += std::string(50000, 'x');
    FakeAnswer answer = Html(page);
    // The body is over 50000 bytes, so the connection ends well inside the run of x, after the
    // title and the first paragraph have been sent.
    answer.closeAfter = 20000;
    web.Answer("/cut.html", answer);
    ASSERT_TRUE(Load("/cut.html"));
    EXPECT_STREQ(view->GetTitle(), L"cut");
    EXPECT_GT(Count(IsInk), 100);
}

TEST_F(HttpPageTest, OversizedPageIsReadOnlyToItsLimit)
{
    const std::string path = dir.File("huge.html");
    {
        std::string page = "<title>huge</title><p>";
        page.reserve(12u << 20);
        // Whole pieces are added until 12582912 bytes are reached, so no character is cut in half.
        // The block around this frees the string before the page is loaded.
        while (page.size() < (12u << 20))
            page += "很长的页面 many words ";
        WriteFileBytes(path, page);
    }
    FakeAnswer answer = FakeAnswer::File(path);
    answer.contentType = "text/html; charset=utf-8";
    web.Answer("/huge.html", answer);
    ASSERT_TRUE(Load("/huge.html"));
    EXPECT_STREQ(view->GetTitle(), L"huge");
    EXPECT_GT(Count(IsInk), 1000);
    // The wheel is taken only if there is something to scroll, so this shows that a long page was
    // laid out.
    EXPECT_TRUE(view->MouseWheel(10, 10, -WHEEL_DELTA * 10, 0));
    const auto requests = web.Requests("/huge.html");
    // The page is asked for once: reading no further than the limit must not lead to a second
    // request.
    ASSERT_EQ(requests.size(), 1u);
}
