// Broken, hostile and oversized pages load without a crash or a hang, and the view then shows
// the next page as usual.
#include "ViewFixture.h"

#include <ostream>
#include <string>

namespace {

// A page is kept as a function, so the large ones are built only when their own test runs. The
// name becomes part of the test's name, so it must be unique and made of letters and digits. A
// null title skips the title check, whereas L"" demands an empty title.
struct BadPage {
    const char* name;
    std::string (*make)();
    const wchar_t* title;  // expected title, or NULL when any will do
};

// gtest finds this by its name and parameter type and uses it in messages; otherwise it would
// print the raw bytes of the struct.
void PrintTo(const BadPage& p, std::ostream* os) { *os << p.name; }

std::string Repeat(const std::string& piece, size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// The seed is fixed, so each run gets the same 262144 bytes and a failure can be repeated. The
// byte is taken from bit 16 upwards because the low bits of such a generator repeat after a short
// period.
std::string Garbage()
{
    std::string out(256 * 1024, '\0');
    unsigned state = 12345;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return out;
}

const BadPage kBadPages[] = {
    {"garbage", Garbage, nullptr},
    {"tagCutInAnAttribute", [] { return std::string("<title>t</title><p>text <a href=\"x"); }, L"t"},
    {"commentNeverClosed", [] { return std::string("<title>t</title><p>a</p><!-- never closed <p>b"); }, L"t"},
    {"scriptNeverClosed", [] { return std::string("<title>t</title><script>jsCallBackPc('x'"); }, L"t"},
    {"deepNesting", [] { return "<title>deep</title>" + Repeat("<div><span><b>", 100000) + "深"; }, L"deep"},
    {"manyElements", [] { return "<title>many</title>" + Repeat("<span>字 </span><br>", 200000); }, L"many"},
    {"longOrderedList", [] { return "<title>list</title><ol>" + Repeat("<li>项目", 60000) + "</ol>"; }, L"list"},
    {"oneHugeWord", [] { return "<title>word</title><p>" + std::string(5u << 20, 'w'); }, L"word"},
    {"nulAndControls", [] { return std::string("<title>a\0b\x01" "c</title><p>\0\0</p>", 30); }, L"a\uFFFDb\uFFFDc"},
    {"utf16WithBom", [] { return std::string("\xFF\xFE<\0t\0i\0t\0l\0e\0>\0-N\x87\x65", 20); }, L"中文"},
    {"badEntities", [] { return std::string("<title>&#0;&#xFFFFFFFF;&#55296;&amp&nope;&#x41;</title>"); },
     L"\uFFFD\uFFFD\uFFFD&amp&nope;A"},
    {"onlyMarkupPunctuation", [] { return std::string("<<<<>>>></></ ><!><?><a <b =>"); }, nullptr},
    {"invalidUtf8", [] { return std::string("<title>\xC3\x28\xE4\xB8</title>"); }, nullptr},
    {"manyAttributes", [] {
         std::string page = "<title>attrs</title><p";
         for (int i = 0; i < 100000; ++i)
             page += " a" + std::to_string(i) + "=\"&amp;\"";
         return page + " a0=\"again\">文字</p>";
     }, L"attrs"},
    {"ampersandsWithoutSemicolons", [] { return "<title>amp</title><p>" + std::string(1u << 20, '&'); }, L"amp"},
    {"empty", [] { return std::string(); }, L""},
};

class BadPages : public ViewTest, public ::testing::WithParamInterface<BadPage> {};

}  // namespace

TEST_P(BadPages, LoadAndLeaveTheViewUsable)
{
    ASSERT_TRUE(LoadPage("bad.html", GetParam().make()));
    if (GetParam().title) {
        EXPECT_STREQ(view->GetTitle(), GetParam().title);
    }
    // None of these pages may reach the bound function, not even the one whose unclosed script
    // begins a call to it.
    EXPECT_TRUE(RecordedCalls().empty());
    // Moving, clicking, scrolling and painting all have to cope with whatever layout the broken
    // page produced; no result is expected beyond their returning.
    view->MouseEvent(WM_MOUSEMOVE, 100, 100, 0);
    Click(100, 100);
    view->MouseWheel(100, 100, -WHEEL_DELTA * 5, 0);
    view->Update();

    // Loaded into the same view, so anything the bad page left behind would show here.
    ASSERT_TRUE(LoadPage("good.html", "<title>good</title><h1>正常页面</h1>"));
    EXPECT_STREQ(view->GetTitle(), L"good");
    EXPECT_GT(Count(IsInk, {0, 0, kWidth, 80}), 50);
}

// Uses the case's name instead of its index, giving names such as
// Pages/BadPages.LoadAndLeaveTheViewUsable/deepNesting.
INSTANTIATE_TEST_SUITE_P(Pages, BadPages, ::testing::ValuesIn(kBadPages),
                         [](const ::testing::TestParamInfo<BadPage>& i) { return std::string(i.param.name); });

TEST_F(ViewTest, MissingFileShowsTheErrorPage)
{
    const std::string path = dir.File("missing.html");
    view->LoadFile(Wide(path).c_str());
    // A finished load is all that this waits for: it succeeds for the error page as well, so the
    // title has to tell the two apart.
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"无法打开网页");
    // The view keeps the address that was asked for, and the reload link depends on it.
    EXPECT_EQ(view->GetUrl(), FileUrl(path));

    // Written only after the failure, so the same address now leads to a page.
    WriteFileBytes(path, "<title>now here</title>");
    const POINT at = Centre(Find(IsLinkBlue));
    Click(at.x, at.y);  // the error page's reload link
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"now here");
}

TEST_F(ViewTest, UnsupportedAddressShowsTheErrorPage)
{
    view->LoadUrl(L"ftp://127.0.0.1/x");
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"无法打开网页");
    EXPECT_EQ(Count(IsLinkBlue), 0) << "no reload link for what cannot load";
}
