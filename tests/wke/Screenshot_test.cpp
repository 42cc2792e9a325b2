// Writes a rendered page to build/screenshots/wke_page.png for a person to look at, and
// checks that the PNG reads back with the page's pixels.
#include "ViewFixture.h"

#include <objidl.h>

#include <gdiplus.h>

#include <string>

namespace {

// The dark text has to exceed the 2000 ink pixels the test asks for, and there must be a single
// link, because the box around all link-blue pixels is taken to be that link.
const char kShowcase[] =
    "<html><head><meta charset=\"utf-8\"><title>游戏下载</title></head><body>"
    "<h1>推荐游戏 Recommended</h1>"
    "<p>欢迎使用 Dovreler。这里列出最受欢迎的安卓游戏，点击下载按钮即可安装到模拟器或手机。"
    "长段落会自动换行，中文与 English 混排也能正确断行。</p>"
    "<h2>今日热门</h2>"
    "<ul><li>王者荣耀 — 5v5 公平竞技</li><li>开心消消乐 &amp; 休闲益智</li></ul>"
    "<p><img alt=\"游戏图标\" width=\"64\" height=\"64\"> <button onclick=\"jsCallBackPc('{}','app')\">下载到手机</button> "
    "<button onclick=\"jsCallBackPc('login')\">登录</button></p>"
    "<h3>更多</h3><p>查看 <a href=\"more.html\">全部游戏列表</a> 或返回首页。</p>"
    "<hr><p><small>&copy; 2015 Dovreler</small></p></body></html>";

// {557CF406-1A04-11D3-9A73-0000F81EF32E}
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Cuts the path of the running program twice: C:\b\bin\t.exe becomes C:\b\bin, then C:\b, and the
// result is C:\b\screenshots.
std::wstring ScreenshotFolder()
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder.resize(folder.find_last_of(L'\\'));             // bin
    folder.resize(folder.find_last_of(L'\\'));             // the build folder
    folder += L"\\screenshots";
    // Fails without harm when the folder is already there; if it could not be made, the Save in
    // the test fails.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

}  // namespace

TEST_F(ViewTest, ScreenshotOfARenderedPage)
{
    ASSERT_TRUE(LoadPage("showcase.html", kShowcase));
    ASSERT_GT(Count(IsInk), 2000);

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    const std::wstring path = ScreenshotFolder() + L"\\wke_page.png";
    {
        // Both bitmaps live in this block because GDI+ objects must be destroyed before
        // GdiplusShutdown runs.
        Gdiplus::Bitmap shot(static_cast<HBITMAP>(GetCurrentObject(view->GetViewDC(), OBJ_BITMAP)), nullptr);
        ASSERT_EQ(shot.Save(path.c_str(), &kPngEncoder, nullptr), Gdiplus::Ok);
        Gdiplus::Bitmap back(path.c_str());
        ASSERT_EQ(back.GetWidth(), static_cast<UINT>(kWidth));
        ASSERT_EQ(back.GetHeight(), static_cast<UINT>(kHeight));
        const RECT link = Find(IsLinkBlue);
        Gdiplus::Color c;
        int blue = 0;
        // Find's box excludes its bottom edge, so bottom - 1 is the lowest row with link blue. The
        // position comes from the live view and the colours from the reloaded file, which ties the
        // two together.
        for (int x = link.left; x < link.right; ++x) {
            back.GetPixel(x, link.bottom - 1, &c);
            blue += IsLinkBlue(c.GetR(), c.GetG(), c.GetB()) ? 1 : 0;
        }
        EXPECT_GT(blue, (link.right - link.left) / 2) << "the link's underline is in the file";
    }
    Gdiplus::GdiplusShutdown(token);
}
