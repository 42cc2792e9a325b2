// Page scripts reaching the bound "jsCallBackPc": onclick, javascript: links, inline scripts
// after the load, the literal forms, navigation, and what must never run.
#include "ViewFixture.h"

#include <ostream>
#include <string>

namespace {

// An exact match, so the label's pixels fail it, but the bounding box that Find builds still spans
// the face around them.
bool IsButtonFace(BYTE r, BYTE g, BYTE b) { return r == 225 && g == 225 && b == 225; }

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique. An expected L"undefined" marks an argument the script did not pass.
struct LiteralCase {
    const char* name;
    const char* script;  // inline script of the page
    const wchar_t* first;
    const wchar_t* second;
};

// GoogleTest finds this by argument type and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const LiteralCase& c, std::ostream* os) { *os << c.name; }

// Two layers of escapes are at work in the JSON case: the script text \\\"A\\\" is reduced by the
// script's own string rules to \"A\", which is still valid JSON. Numbers arrive as their shortest
// text, so 12.50 reads as 12.5 and 0x1F as 31.
const LiteralCase kLiteralCases[] = {
    {"login", "jsCallBackPc('login');", L"login", L"undefined"},
    {"jsonWithEscapedQuotes",
     R"(jsCallBackPc("{\"name\":\"游戏 \\\"A\\\"\",\"size\":\"12.7M\",\"intro\":\"a\\\\b\\n\"}", "app");)",
     LR"({"name":"游戏 \"A\"","size":"12.7M","intro":"a\\b\n"})", L"app"},
    {"jsonInSingleQuotes", R"(jsCallBackPc('{"name":"It\'s","download":"http://h/a.apk"}', 'game'))",
     LR"({"name":"It's","download":"http://h/a.apk"})", L"game"},
    {"unicodeAndHexEscapes", R"(jsCallBackPc('\u6e38\u620f\x41', "\u{1F600}\t"))", L"游戏A", L"\U0001F600\t"},
    {"numbers", "jsCallBackPc(12.50, -3)", L"12.5", L"-3"},
    {"moreNumbers", "jsCallBackPc(0x1F, 1e3)", L"31", L"1000"},
    {"windowPrefixAndReturn", "return window.jsCallBackPc('x', '')", L"x", L""},
    {"blanksAndComments", "  /* c */ jsCallBackPc ( 'a' , 'b' ) ; // done", L"a", L"b"},
    {"lineContinuation", "jsCallBackPc('a\\\nb')", L"ab", L"undefined"},
    {"label", "javascript:jsCallBackPc('login')", L"login", L"undefined"},
};

// Each case gets its own view and an empty call list from ViewTest::SetUp.
class Literals : public ViewTest, public ::testing::WithParamInterface<LiteralCase> {};

// Scripts that must not call anything.
const char* const kSilentScripts[] = {
    "function buy() { jsCallBackPc('x'); }",
    "if (a) { jsCallBackPc('x') }",
    "jsCallBackPc(data)",
    "jsCallBackPc('x') + jsCallBackPc('y')",
    "jsCallBackPc('unterminated)",
    "var s = \"jsCallBackPc('x')\";",
    "// jsCallBackPc('x')",
    "/* jsCallBackPc('x') */",
    "`${jsCallBackPc('x')}`",
    "alert('x'); notBound('y')",
    "jsCallBackPc('\\0123')",
    "x = {a: jsCallBackPc('x')}",
};

class SilentScripts : public ViewTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(Literals, ArriveExactly)
{
    ASSERT_TRUE(LoadPage("p.html", std::string("<title>t</title><script>") + GetParam().script + "</script>"));
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].first, GetParam().first);
    EXPECT_EQ(RecordedCalls()[0].second, GetParam().second);
    EXPECT_EQ(RecordedCalls()[0].pageUrl, FileUrl(dir.File("p.html")));
}

// Names the tests after the cases, as in Script/Literals.ArriveExactly/login, instead of by index.
INSTANTIATE_TEST_SUITE_P(Script, Literals, ::testing::ValuesIn(kLiteralCases),
                         [](const ::testing::TestParamInfo<LiteralCase>& i) { return std::string(i.param.name); });

TEST_P(SilentScripts, CallNothing)
{
    // The second script is the control: its call shows that scripts ran and the binding worked, so
    // silence can only come from the first one. It also shows that a broken first script, such as
    // the unterminated string, does not stop the next.
    ASSERT_TRUE(LoadPage("p.html", std::string("<title>t</title><script>") + GetParam() +
                                       "</script><script>jsCallBackPc('after')</script>"));
    ASSERT_EQ(RecordedCalls().size(), 1u) << "only the second script calls";
    EXPECT_EQ(RecordedCalls()[0].first, L"after");
}

// No name generator here, so the cases are numbered by their place in the array, and inserting one
// in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Script, SilentScripts, ::testing::ValuesIn(kSilentScripts));

// The quotes around hi pass three layers: the file holds \\&quot;, the attribute value is \\", and
// the script's string literal turns that into \", as the JSON needs.
TEST_F(ViewTest, ButtonOnclickCallsWithTheJsonAndThePageUrl)
{
    // The JSON text sits in an attribute, so its quotes are entities there.
    ASSERT_TRUE(LoadPage("apps.html",
                         "<title>apps</title><p>应用</p><button onclick=\"jsCallBackPc('{&quot;name&quot;:&quot;"
                         "游戏&quot;,&quot;intro&quot;:&quot;say \\\\&quot;hi\\\\&quot;&quot;}', 'app')\">下载</button>"));
    EXPECT_TRUE(RecordedCalls().empty()) << "nothing before the click";
    const RECT face = Find(IsButtonFace);
    ASSERT_FALSE(IsRectEmpty(&face));
    const POINT at = Centre(face);
    Click(at.x, at.y);
    // The call is made while the mouse events are handled, so no Update is needed before looking
    // at the list.
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].first, LR"({"name":"游戏","intro":"say \"hi\""})");
    EXPECT_EQ(RecordedCalls()[0].second, L"app");
    EXPECT_EQ(RecordedCalls()[0].third, L"undefined") << "bound with 2 arguments";
    EXPECT_EQ(RecordedCalls()[0].pageUrl, FileUrl(dir.File("apps.html")));
}

TEST_F(ViewTest, JavascriptLinkCallsLogin)
{
    ASSERT_TRUE(LoadPage("login.html",
                         "<title>l</title><p><a href=\"javascript:jsCallBackPc('login')\">登录</a> "
                         "<a href=\"javascript:jsCallBackPc(%22a%20b%22)\">encoded</a></p>"));
    // Both links stand on one line, so this box spans the pair: 5 pixels in from the left edge
    // hits the first link and 5 in from the right edge hits the second.
    const RECT links = Find(IsLinkBlue);
    ASSERT_FALSE(IsRectEmpty(&links));
    Click(links.left + 5, Centre(links).y);
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].first, L"login");
    EXPECT_EQ(RecordedCalls()[0].second, L"undefined");
    EXPECT_FALSE(view->IsLoading()) << "a javascript: link loads nothing";

    Click(links.right - 5, Centre(links).y);
    ASSERT_EQ(RecordedCalls().size(), 2u);
    EXPECT_EQ(RecordedCalls()[1].first, L"a b") << "the address is percent-decoded first";
}

// The page has one link and one button, so each colour search finds a single target. The handler
// of the link records its call and then cancels the navigation; the button's handler starts one.
TEST_F(ViewTest, ScriptNavigationAndReturnFalse)
{
    WritePage("second.html", "<title>第二页</title>");
    ASSERT_TRUE(LoadPage("nav.html",
                         "<title>nav</title><p><a href=\"second.html\" onclick=\"jsCallBackPc('stay');return false;\">"
                         "stay here</a></p><p><button onclick=\"location.href='second.html'\">go</button></p>"));
    const RECT link = Find(IsLinkBlue);
    Click(Centre(link).x, Centre(link).y);
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_FALSE(view->IsLoading()) << "return false keeps the link from loading";

    const RECT face = Find(IsButtonFace);
    Click(Centre(face).x, Centre(face).y);
    // Checked before any Update, since the click itself must start the load; WaitForLoad would
    // otherwise return at once and leave the old title.
    ASSERT_TRUE(view->IsLoading());
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"第二页");
}

// Uses LoadFile directly because LoadPage would wait through both loads and never see the page in
// between.
TEST_F(ViewTest, InlineScriptCanNavigateAfterTheLoad)
{
    WritePage("target.html", "<title>target</title><script>jsCallBackPc('arrived')</script>");
    const std::string start = WritePage("start.html", "<title>start</title><script>location.href = 'target.html';</script>");
    view->LoadFile(Wide(start).c_str());
    // Stops at the first Update that shows the start page, while the target is still loading. The
    // limit of 2000 rounds of 5 ms gives up after about 10 seconds.
    for (int i = 0; i < 2000 && std::wstring(view->GetTitle()) != L"start"; ++i) {
        Sleep(5);
        view->Update();
    }
    ASSERT_STREQ(view->GetTitle(), L"start");
    EXPECT_TRUE(view->IsLoading()) << "the script started the next load";
    // The target's script has not run yet, so the single call found later must come from that
    // page.
    EXPECT_TRUE(RecordedCalls().empty());
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"target");
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].pageUrl, FileUrl(dir.File("target.html")));
}

TEST_F(ViewTest, JavascriptAddressRunsInTheShownPage)
{
    ASSERT_TRUE(LoadPage("shown.html", "<title>shown</title>"));
    // Runs at once against the loaded page and leaves its title and URL in place, so the recorded
    // page URL is that of shown.html, not the javascript: address.
    view->LoadUrl(L"javascript:jsCallBackPc('now')");
    EXPECT_FALSE(view->IsLoading());
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].first, L"now");
    EXPECT_EQ(RecordedCalls()[0].pageUrl, FileUrl(dir.File("shown.html")));
    EXPECT_STREQ(view->GetTitle(), L"shown");
}

// A null state stands for use outside a bound function. The undefined value still converts to its
// usual text, while a number that came from no call converts to an empty string.
TEST_F(ViewTest, ArgumentReadersAreSafeOutsideACall)
{
    EXPECT_EQ(jsArg(nullptr, 0), jsUndefined());
    EXPECT_STREQ(jsToStringW(nullptr, jsUndefined()), L"undefined");
    EXPECT_STREQ(jsToStringW(nullptr, 0x100000001LL), L"");
    EXPECT_STREQ(jsGetPageUrlW(nullptr), L"");
}

// The view made by SetUp is kept across the shutdown and used again after wkeInit, but the binding
// is gone until it is made again.
TEST_F(ViewTest, ShutdownForgetsBindingsAndRefusesViews)
{
    wkeShutdown();
    EXPECT_EQ(wkeCreateWebView(), nullptr);
    wkeInit();
    ASSERT_TRUE(LoadPage("p.html", "<script>jsCallBackPc('x')</script>"));
    EXPECT_TRUE(RecordedCalls().empty());
    // Besides being tested, this restores what SetUpTestSuite did once for the whole suite;
    // without it, later ViewTest tests in the same run would record no calls.
    jsBindFunction("jsCallBackPc", &RecordCall, 2);
    ASSERT_TRUE(LoadPage("p.html", "<script>jsCallBackPc('x')</script>"));
    EXPECT_EQ(RecordedCalls().size(), 1u);
}

TEST_F(ViewTest, LongChainsOfLabelsAndReturnsBeforeACallStillCallOnce)
{
    for (const char* piece : {"a:", "return "}) {
        std::string prefix;
        for (int i = 0; i < 200000; ++i)
            prefix += piece;
        RecordedCalls().clear();
        ASSERT_TRUE(LoadPage("p.html", "<title>t</title><script>" + prefix + "jsCallBackPc('deep')</script>"));
        ASSERT_EQ(RecordedCalls().size(), 1u) << piece;
        EXPECT_EQ(RecordedCalls()[0].first, L"deep");
    }
}
