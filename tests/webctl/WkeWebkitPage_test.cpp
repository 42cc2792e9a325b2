// A page of the fake web service in the web view control of a skinned window, as a user sees
// it: painted on the screen from the view's image, a click on its login link reaching the
// bound function with the page's address, and the wheel scrolling it. Writes
// build/screenshots/webctl_page.png for a person to look at.
#include "WebHostFixture.h"

#include "UiLib/WindowTestSupport.h"
#include "support/FakeWebService.h"

#include <string>
#include <vector>

namespace {

// Leaves body and html open, since LongGamePage appends paragraphs and closes them. The bytes are
// served as they stand under a utf-8 content type, so the literal has to be UTF-8. The link passes
// a single argument to jsCallBackPc.
const char kGamePage[] =
    "<html><head><meta charset=\"utf-8\"><title>游戏下载</title></head><body>"
    "<h1>推荐游戏 Recommended games</h1>"
    "<p>欢迎使用 Dovreler。这里列出最受欢迎的安卓游戏，登录后可以把游戏下载到模拟器或手机。</p>"
    "<p><a href=\"javascript:jsCallBackPc('login')\">登录 Log in</a></p>"
    "<h2>今日热门</h2>";

// The forty paragraphs make the page taller than the window; the wheel test needs that to have
// something to scroll.
std::string LongGamePage()
{
    std::string page = kGamePage;
    for (int i = 1; i <= 40; ++i)
        page += "<p>第 " + std::to_string(i) + " 款游戏：王者荣耀、开心消消乐、天天酷跑 — 休闲益智，角色扮演。</p>";
    return page + "</body></html>";
}

FakeAnswer Html(const std::string& body)
{
    FakeAnswer a = FakeAnswer::Text(body);
    a.contentType = "text/html; charset=utf-8";
    return a;
}

// Pixels are 0xRRGGBB. Dark enough means that the three channels add up to less than 450: white
// has 765 and does not count, while a link pixel 0x0000EE has 238 and counts as ink too.
bool IsInk(DWORD p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 450; }
// Red and green must both stay below 110, so the pale edge pixels of smoothed text are left out:
// 0x0000EE passes, 0x8080FF with red at 128 does not.
bool IsLinkBlue(DWORD p) { return (p & 0xFF) > 180 && ((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) < 110; }

// The child window's pixels as the screen shows them.
struct Screen {
    // A snapshot taken once, at construction: what is painted later does not show in it, so a
    // comparison over time needs a second Screen.
    explicit Screen(HWND hwnd)
    {
        GetWindowRect(hwnd, &rect);
        pixels = CaptureScreen(rect);
    }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    // Coordinates count from the window's top left corner, and rows follow one another without
    // padding. Nothing checks the range; callers keep x below Width() and y below Height().
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * Width() + x]; }
    // Gives the smallest rectangle around the matching pixels inside "within", whose right and
    // bottom edges are excluded, or an empty one when none matches. "within" must lie inside the
    // image.
    template <typename Test>
    RECT Find(Test test, RECT within) const
    {
        RECT box = {};
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (test(At(x, y))) {
                    // One pixel wide and high rather than empty, because UnionRect ignores empty
                    // rectangles. For the same reason the empty starting box does not drag the
                    // result towards 0, 0.
                    const RECT pixel = {x, y, x + 1, y + 1};
                    UnionRect(&box, &box, &pixel);
                }
        return box;
    }
    template <typename Test>
    int Count(Test test, RECT within) const
    {
        int n = 0;
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    // In screen coordinates, unlike the positions that At, Find and Count work with.
    RECT rect;
    std::vector<DWORD> pixels;
};

// How many pixels of the screen differ from the view's off-screen image.
int DifferencesFromTheView(const Screen& screen, wkeWebView view)
{
    // For a DIB section GetObject also gives the address of the pixels, so the view's image can be
    // read without copying it.
    DIBSECTION dib = {};
    GetObjectW(GetCurrentObject(view->GetViewDC(), OBJ_BITMAP), sizeof dib, &dib);
    const BYTE* bits = static_cast<const BYTE*>(dib.dsBm.bmBits);
    int differences = 0;
    for (int y = 0; y < screen.Height(); ++y) {
        // Steps by the bitmap's own bytes per row. Row 0 is taken as the top row and each pixel as
        // 32 bits. The loops run over the screen's size, so the view's image must be at least that
        // large.
        const DWORD* row = reinterpret_cast<const DWORD*>(bits + static_cast<size_t>(y) * dib.dsBm.bmWidthBytes);
        for (int x = 0; x < screen.Width(); ++x)
            differences += (row[x] & 0xFFFFFF) != screen.At(x, y) ? 1 : 0;
    }
    return differences;
}

// Works from the program's path by cutting the last part off twice: D:\b\bin\t.exe becomes
// D:\b\bin, then D:\b, and the result is D:\b\screenshots\webctl_page.png.
std::wstring ScreenshotPath()
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder.resize(folder.find_last_of(L'\\'));  // bin
    folder.resize(folder.find_last_of(L'\\'));  // the build folder
    folder += L"\\screenshots";
    // The call fails when the folder is already there, which does no harm, so its result is not
    // looked at.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\webctl_page.png";
}

class WebPageTest : public WebHostTest {
protected:
    FakeWebService web;
};

}  // namespace

TEST_F(WebPageTest, ThePageIsShownAndItsLoginLinkCallsTheBoundFunctionWithThePagesAddress)
{
    ASSERT_NE(view, nullptr);
    web.Answer("/index.html", Html(LongGamePage()));
    control->NavigateTo(Wide(web.Url("/index.html")));
    ASSERT_TRUE(WaitForPage());
    EXPECT_STREQ(view->GetTitle(), L"游戏下载");
    EXPECT_EQ(web.Requests("/index.html").size(), 1u);

    // The update timer painted the page: the screen shows exactly the view's image.
    const Screen shot(host);
    ASSERT_EQ(shot.Width(), 1060);
    EXPECT_EQ(DifferencesFromTheView(shot, view), 0);
    const RECT whole = {0, 0, shot.Width(), shot.Height()};
    const RECT heading = {0, 0, shot.Width(), 60};
    EXPECT_GT(shot.Count(IsInk, heading), 800) << "the heading's text";
    EXPECT_GT(shot.Count(IsInk, whole), 8000) << "the paragraphs' text";
    // 1060 - 60 = 1000 puts this pixel to the right of the heading's text but still at its height,
    // where the plain white background must show.
    EXPECT_EQ(shot.At(shot.Width() - 60, 30), 0xFFFFFFu) << "the page beside the heading";

    // The whole window as a person sees it.
    RECT frame;
    GetWindowRect(main, &frame);
    const std::vector<DWORD> framePixels = CaptureScreen(frame);
    EXPECT_TRUE(SavePng(ScreenshotPath(), frame.right - frame.left, frame.bottom - frame.top, framePixels));

    const RECT link = shot.Find(IsLinkBlue, whole);
    // Had no pixel matched, the box would be empty with a width of 0, and the test stops here
    // instead of clicking in the corner.
    ASSERT_GT(link.right - link.left, 20) << "the link is drawn in the link colour";
    const LPARAM at = MAKELPARAM((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    // Posted, so that move, press and release pass through the message loop in this order, as real
    // input does; they take effect only in the Pump below.
    PostMessageW(host, WM_MOUSEMOVE, 0, at);
    PostMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(host, WM_LBUTTONUP, 0, at);
    Pump(200);
    ASSERT_EQ(PageCalls().size(), 1u);
    EXPECT_EQ(PageCalls()[0].first, L"login");
    // The link gives the function one argument, so the second arrives as the text "undefined".
    EXPECT_EQ(PageCalls()[0].second, L"undefined");
    EXPECT_EQ(PageCalls()[0].pageUrl, Wide(web.Url("/index.html")));
}

TEST_F(WebPageTest, TheWheelScrollsThePageOnTheScreen)
{
    ASSERT_NE(view, nullptr);
    web.Answer("/index.html", Html(LongGamePage()));
    control->NavigateTo(Wide(web.Url("/index.html")));
    ASSERT_TRUE(WaitForPage());
    const Screen before(host);
    const RECT top = {0, 0, before.Width(), 60};
    // Makes sure that the heading is at the top to begin with, so the page has not been scrolled
    // yet.
    ASSERT_GT(before.Count(IsInk, top), 800);

    // The wheel message carries screen coordinates, while the button messages carry client
    // coordinates, hence the conversion.
    const POINT at = OnScreen(500, 300);
    for (int i = 0; i < 3; ++i)
        PostMessageW(host, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
    Pump(300);
    const Screen after(host);
    EXPECT_EQ(DifferencesFromTheView(after, view), 0);
    // Needed beside the check above, which would also hold if neither the view nor the screen had
    // moved.
    EXPECT_NE(before.pixels, after.pixels) << "the page moved up";
    EXPECT_EQ(after.Count(IsLinkBlue, {0, 0, after.Width(), after.Height()}), 0) << "the link scrolled out";
}
