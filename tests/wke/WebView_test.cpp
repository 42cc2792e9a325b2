// Rendering of file pages into the view's image, links, hover, resize, the wheel and the
// buffer-update reports.
#include "ViewFixture.h"

#include <string>

namespace {

// The title mixes a named, a decimal and a hexadecimal entity; 20013 is 0x4E2D, so the last two
// give 中文. The single link lets tests find it by colour.
const char kFirstPage[] =
    "<html><head><meta charset=\"utf-8\"><title>游戏 &amp; 应用 &#20013;&#x6587;</title></head><body>"
    "<h1>推荐游戏</h1><p>这是一段正文 with some English words.</p>"
    "<p><a href=\"second.html\">下一页</a></p></body></html>";
// Has no link, so the absence of link blue proves that the old page was painted over.
const char kSecondPage[] = "<title>第二页</title><p>第二页的内容</p>";
const char kButtonPage[] =
    "<title>b</title><p>文字</p><p><button onclick=\"jsCallBackPc('login')\">登录</button></p>";

bool IsButtonFace(BYTE r, BYTE g, BYTE b) { return r == 225 && g == 225 && b == 225; }
// The face colour under the mouse. It shares no pixel value with IsButtonFace, so a repaint moves
// pixels from one count to the other.
bool IsHoverFace(BYTE r, BYTE g, BYTE b) { return r == 229 && g == 241 && b == 251; }

// Numbers the paragraphs so that neighbouring rows of text differ; identical ones could hide a
// wrong scroll distance.
std::string LongParagraphs(int count)
{
    std::string page = "<title>long</title><h1>顶部标题</h1>";
    for (int i = 0; i < count; ++i)
        page += "<p>第 " + std::to_string(i) + " 段：中文和 English words that wrap across the line.</p>";
    return page;
}

}  // namespace

TEST_F(ViewTest, BlankViewIsWhiteAndReportsItsWholeArea)
{
    // The Resize in SetUp leaves the whole view to be painted, and this first Update reports it as
    // one area.
    view->Update();
    ASSERT_EQ(updates.areas.size(), 1u);
    EXPECT_EQ(updates.areas[0], (RECT{0, 0, kWidth, kHeight}));
    EXPECT_EQ(Count(IsInk), 0);
    EXPECT_FALSE(view->IsLoading());
}

TEST_F(ViewTest, FilePageShowsTitleHeadingTextAndLink)
{
    ASSERT_TRUE(LoadPage("first.html", kFirstPage));
    EXPECT_STREQ(view->GetTitle(), L"游戏 & 应用 中文");
    EXPECT_EQ(view->GetUrl(), FileUrl(dir.File("first.html")));

    const RECT ink = Find(IsInk);
    EXPECT_GE(ink.left, 8) << "body margin";
    EXPECT_GE(ink.top, 8);
    // The heading is the first and largest text: bold 32 px strokes in its band.
    const RECT heading = Find(IsInk, {0, 0, kWidth, 80});
    EXPECT_GT(heading.bottom - heading.top, 20);
    EXPECT_GT(heading.right - heading.left, 100) << "four CJK characters at 32 px";
    // The link is the only blue, below the paragraph, and underlined: a full-width blue row.
    const RECT link = Find(IsLinkBlue);
    ASSERT_FALSE(IsRectEmpty(&link));
    EXPECT_GT(link.top, heading.bottom + 30);
    EXPECT_EQ(Count(IsLinkBlue, {0, 0, kWidth, link.top}), 0);
    bool underline = false;
    // Rows through the glyphs have gaps, so only an underline fills the width of the box. Two
    // pixels may be missing, which means 46 blue pixels are enough for a link 48 wide.
    for (int y = link.top; y < link.bottom && !underline; ++y)
        underline = Count(IsLinkBlue, {link.left, y, link.right, y + 1}) >= (link.right - link.left) - 2;
    EXPECT_TRUE(underline);
}

// The escaped bytes are the titles in the declared charset, two bytes for each character, so they
// come out right only if the meta tag is obeyed in either form. The last page declares nothing and
// must be read as UTF-8.
TEST_F(ViewTest, CharsetOfThePageIsHonoured)
{
    ASSERT_TRUE(LoadPage("gbk.html", "<meta charset=\"gbk\"><title>\xD6\xD0\xCE\xC4</title>"));
    EXPECT_STREQ(view->GetTitle(), L"中文");
    ASSERT_TRUE(LoadPage("gb2312.html",
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                         "<title>\xD3\xCE\xCF\xB7</title>"));
    EXPECT_STREQ(view->GetTitle(), L"游戏");
    ASSERT_TRUE(LoadPage("utf8.html", "<title>游戏</title>"));
    EXPECT_STREQ(view->GetTitle(), L"游戏");
}

TEST_F(ViewTest, LinkClickLoadsTheLinkedPage)
{
    // The target is written before the click because the link is relative to first.html and both
    // must be in the same folder.
    WritePage("second.html", kSecondPage);
    ASSERT_TRUE(LoadPage("first.html", kFirstPage));
    const POINT at = Centre(Find(IsLinkBlue));
    Click(at.x, at.y);
    // The click only starts the load; the new title and URL are checked after WaitForLoad.
    EXPECT_TRUE(view->IsLoading());
    ASSERT_TRUE(WaitForLoad());
    EXPECT_STREQ(view->GetTitle(), L"第二页");
    EXPECT_EQ(view->GetUrl(), FileUrl(dir.File("second.html")));
    EXPECT_EQ(Count(IsLinkBlue), 0);
}

// Both events report true although nothing loads, so the return value does not tell whether a link
// was followed.
TEST_F(ViewTest, PressOnLinkAndReleaseElsewhereIsNoClick)
{
    WritePage("second.html", kSecondPage);
    ASSERT_TRUE(LoadPage("first.html", kFirstPage));
    const POINT at = Centre(Find(IsLinkBlue));
    EXPECT_TRUE(view->MouseEvent(WM_LBUTTONDOWN, at.x, at.y, 1));
    EXPECT_TRUE(view->MouseEvent(WM_LBUTTONUP, at.x, kHeight - 5, 0));
    EXPECT_FALSE(view->IsLoading());
    Click(kWidth - 20, kHeight - 20);  // plain page area
    EXPECT_FALSE(view->IsLoading());
}

TEST_F(ViewTest, UpdateReportsOnlyChangedAreas)
{
    ASSERT_TRUE(LoadPage("button.html", kButtonPage));
    ASSERT_FALSE(updates.areas.empty());
    // Only the last report is checked, since a load may cause more than one.
    EXPECT_EQ(updates.areas.back(), (RECT{0, 0, kWidth, kHeight}));

    // The recorder only appends, so it is cleared before each step to count that step's reports
    // alone.
    updates.areas.clear();
    view->Update();
    EXPECT_TRUE(updates.areas.empty()) << "nothing changed";

    const RECT face = Find(IsButtonFace);
    ASSERT_FALSE(IsRectEmpty(&face));
    const POINT at = Centre(face);
    view->MouseEvent(WM_MOUSEMOVE, at.x, at.y, 0);
    view->Update();
    ASSERT_EQ(updates.areas.size(), 1u);
    const RECT area = updates.areas[0];
    RECT inside;
    IntersectRect(&inside, &area, &face);
    EXPECT_EQ(inside, face) << "the area covers the button";
    // Allows 2 extra pixels on each side, which leaves room for a border but fails if the whole
    // view is repainted.
    EXPECT_LE(area.right - area.left, face.right - face.left + 4) << "and not much more";
    EXPECT_LE(area.bottom - area.top, face.bottom - face.top + 4);
    EXPECT_GT(Count(IsHoverFace, area), 0);
    EXPECT_EQ(Count(IsButtonFace), 0);

    updates.areas.clear();
    // Leaving the button must repaint the same area and bring back the face with the same bounds.
    view->MouseEvent(WM_MOUSEMOVE, 2, kHeight - 2, 0);
    view->Update();
    ASSERT_EQ(updates.areas.size(), 1u);
    EXPECT_EQ(updates.areas[0], area);
    EXPECT_EQ(Find(IsButtonFace), face);
}

TEST_F(ViewTest, ResizeMakesANewImageAndWrapsTheTextAgain)
{
    ASSERT_TRUE(LoadPage("long.html", LongParagraphs(3)));
    // Must be above row 400, the height of the smaller view, or the comparison at the end could
    // not succeed; three paragraphs keep it short.
    const int wideBottom = Find(IsInk).bottom;

    updates.areas.clear();
    view->Resize(300, 400);
    view->Update();
    ASSERT_EQ(updates.areas.size(), 1u);
    EXPECT_EQ(updates.areas[0], (RECT{0, 0, 300, 400}));
    BITMAP bm = {};
    GetObjectW(GetCurrentObject(view->GetViewDC(), OBJ_BITMAP), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 300);
    EXPECT_EQ(bm.bmHeight, 400);
    EXPECT_EQ(bm.bmBitsPixel, 32);

    // The area is given explicitly because the default of 640 x 480 would read outside the new 300
    // x 400 bitmap. Snapshot has the same fixed size and cannot be used here.
    const RECT narrow = Find(IsInk, {0, 0, 300, 400});
    // The right edge of the box is exclusive: an 8 pixel margin puts it at 292 at most, and one
    // more pixel is allowed.
    EXPECT_LE(narrow.right, 300 - 8 + 1) << "text stays inside the right margin";
    EXPECT_GT(narrow.bottom, wideBottom) << "narrower lines make more of them";
}

// A positive delta scrolls up and a negative one down; the result tells whether the page moved, so
// it is false at either end.
TEST_F(ViewTest, WheelScrollsTheImageAndStopsAtTheEnds)
{
    ASSERT_TRUE(LoadPage("long.html", LongParagraphs(40)));
    const std::vector<DWORD> before = Snapshot();

    EXPECT_FALSE(view->MouseWheel(100, 100, WHEEL_DELTA, 0)) << "already at the top";
    updates.areas.clear();
    EXPECT_TRUE(view->MouseWheel(100, 100, -WHEEL_DELTA, 0));
    view->Update();
    ASSERT_EQ(updates.areas.size(), 1u);
    EXPECT_EQ(updates.areas[0], (RECT{0, 0, kWidth, kHeight}));
    // One notch moves the page up by 60 pixels (the scroll bar at the right edge aside).
    const std::vector<DWORD> after = Snapshot();
    int differing = 0;
    // Compares rows 0 to 419 of the new image with rows 60 to 479 of the old one, the part visible
    // both before and after.
    for (int y = 0; y + 60 < kHeight; ++y)
        for (int x = 0; x < kWidth - 10; ++x)
            differing += after[y * kWidth + x] != before[(y + 60) * kWidth + x] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    EXPECT_GT(Count(IsInk, {0, kHeight - 60, kWidth - 10, kHeight}), 0) << "new text came in at the bottom";

    int notches = 0;
    // The wheel call comes first in the condition, so the loop ends when the page no longer moves;
    // the count only guards against scrolling without end.
    while (view->MouseWheel(100, 100, -WHEEL_DELTA, 0) && notches < 1000)
        ++notches;
    EXPECT_GT(notches, 5);
    EXPECT_LT(notches, 1000) << "scrolling stops at the end of the page";
    EXPECT_TRUE(view->MouseWheel(100, 100, WHEEL_DELTA * 3, 0)) << "and goes back up from there";
}

// False means the view did not use the event. The caret has a position and height even though the
// page has no input field.
TEST_F(ViewTest, KeysAndContextMenuAreNotUsedAndCaretIsOneLine)
{
    ASSERT_TRUE(LoadPage("first.html", kFirstPage));
    EXPECT_FALSE(view->KeyDown(VK_DOWN, 0, false));
    EXPECT_FALSE(view->KeyUp(VK_DOWN, 0x4000, false));
    EXPECT_FALSE(view->KeyPress(L'a', 0, false));
    EXPECT_FALSE(view->ContextMenuEvent(10, 10, 0));
    const wkeRect caret = view->GetCaret();
    EXPECT_EQ(caret.x, 0);
    EXPECT_EQ(caret.y, 0);
    EXPECT_GT(caret.h, 10);
}

TEST_F(ViewTest, HoverOverALinkShowsTheHandCursor)
{
    ASSERT_TRUE(LoadPage("first.html", kFirstPage));
    const POINT at = Centre(Find(IsLinkBlue));
    EXPECT_TRUE(view->MouseEvent(WM_MOUSEMOVE, at.x, at.y, 0));
    // System cursors are shared, so loading the hand again gives the same handle and the two can
    // be compared directly.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}
