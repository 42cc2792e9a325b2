// Pictures of pages served by the fake web service: PNG, JPEG and GIF drawn in their own or
// the element's size, every failure a box with the alt text, the bounds on count and size, a
// new page stopping the old page's pictures, and a screenshot for a person to look at.
#include "GifWriter.h"
#include "ViewFixture.h"

#include "support/FakeWebService.h"

#include <objidl.h>

#include <gdiplus.h>

#include <ostream>
#include <string>

namespace {

constexpr int kSide = 48;  // the pictures' own size

struct Colour {
    BYTE r, g, b;
};
constexpr Colour kRed = {220, 30, 30};
constexpr Colour kGreen = {30, 200, 60};
constexpr Colour kBlue = {30, 60, 220};

PixelTest Near(Colour c)
{
    return [c](BYTE r, BYTE g, BYTE b) { return abs(r - c.r) < 40 && abs(g - c.g) < 40 && abs(b - c.b) < 40; };
}

bool IsAltBoxFill(BYTE r, BYTE g, BYTE b) { return r == 245 && g == 245 && b == 245; }

bool EncoderFor(const wchar_t* mime, CLSID& clsid)
{
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, mime) == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

// A picture of cx x cy in one colour (its right half transparent when halfClear), or, with
// icon set, a game icon: a rounded tile with a lighter disc.
bool WritePicture(const std::string& path, const wchar_t* mime, int cx, int cy, Colour c, bool halfClear = false,
                  bool icon = false)
{
    if (wcscmp(mime, L"image/gif") == 0) {
        WriteFileBytes(path, GifBytes(cx, cy, RGB(c.b, c.g, c.r), halfClear));
        return true;
    }
    CLSID encoder;
    if (!EncoderFor(mime, encoder))
        return false;
    Gdiplus::Bitmap picture(cx, cy, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&picture);
        if (icon)
            g.Clear(Gdiplus::Color(255, 255, 255, 255));
        else
            g.Clear(Gdiplus::Color(halfClear ? 0 : 255, c.r, c.g, c.b));
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, c.r, c.g, c.b));
        if (halfClear)
            g.FillRectangle(&brush, 0, 0, cx / 2, cy);
        if (icon) {
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.FillRectangle(&brush, 4, 4, cx - 8, cy - 8);
            Gdiplus::SolidBrush light(Gdiplus::Color(255, 255, 255, 255));
            g.FillEllipse(&light, cx / 4, cy / 4, cx / 2, cy / 2);
            Gdiplus::SolidBrush inner(Gdiplus::Color(255, c.b, c.r, c.g));
            g.FillEllipse(&inner, cx * 3 / 8, cy * 3 / 8, cx / 4, cy / 4);
        }
    }
    const std::wstring wide(path.begin(), path.end());
    return picture.Save(wide.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

class ImagesTest : public ViewTest {
protected:
    static void SetUpTestSuite()
    {
        ViewTest::SetUpTestSuite();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }

    void Serve(const std::string& path, const std::string& file, const char* type)
    {
        FakeAnswer a = FakeAnswer::File(file);
        a.contentType = type;
        web.Answer(path, a);
    }
    void ServePage(const std::string& path, const std::string& html)
    {
        FakeAnswer a = FakeAnswer::Text(html);
        a.contentType = "text/html; charset=utf-8";
        web.Answer(path, a);
    }
    bool LoadFromService(const std::string& path)
    {
        view->LoadUrl(Wide(web.Url(path)).c_str());
        return WaitForLoad();
    }
    // Runs the view's update step until test holds (false after the timeout).
    template <class F>
    bool UpdateUntil(F test, DWORD timeoutMs = 20000)
    {
        const DWORD start = GetTickCount();
        while (!test()) {
            if (GetTickCount() - start > timeoutMs)
                return false;
            Sleep(10);
            view->Update();
        }
        return true;
    }
    int Side(const RECT& r) const { return r.right - r.left; }

    FakeWebService web;
    static ULONG_PTR token_;
};

ULONG_PTR ImagesTest::token_ = 0;

struct PictureCase {
    const char* name;
    const wchar_t* mime;
    const char* contentType;
    Colour colour;
    const char* attributes;  // of the <img> element
    int width, height;       // expected on the page
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const PictureCase kPictures[] = {
    {"png", L"image/png", "image/png", kRed, "", kSide, kSide},
    {"jpeg", L"image/jpeg", "image/jpeg", kGreen, "", kSide, kSide},
    {"gif", L"image/gif", "image/gif", kBlue, "", kSide, kSide},
    {"pngScaledByWidth", L"image/png", "image/png", kRed, "width=\"96\"", 96, 96},
    {"gifInWidthAndHeight", L"image/gif", "image/gif", kBlue, "width=\"30\" height=\"60\"", 30, 60},
    {"jpegServedAsText", L"image/jpeg", "text/plain", kGreen, "height=\"24\"", 24, 24},
};

class Pictures : public ImagesTest, public ::testing::WithParamInterface<PictureCase> {};

}  // namespace

TEST_P(Pictures, AreDrawnInTheirSizeOnceLoaded)
{
    const PictureCase& c = GetParam();
    const std::string file = dir.File("picture.bin");
    ASSERT_TRUE(WritePicture(file, c.mime, kSide, kSide, c.colour));
    Serve("/icons/picture", file, c.contentType);
    ServePage("/page.html", std::string("<title>pictures</title><p>图标 <img alt=\"游戏\" src=\"icons/picture\" ") +
                                c.attributes + "> 文字</p>");
    ASSERT_TRUE(LoadFromService("/page.html"));
    ASSERT_TRUE(UpdateUntil([&] { return Count(Near(c.colour)) >= c.width * c.height * 9 / 10; }))
        << Count(Near(c.colour));
    const RECT drawn = Find(Near(c.colour));
    EXPECT_NEAR(drawn.right - drawn.left, c.width, 1);
    EXPECT_NEAR(drawn.bottom - drawn.top, c.height, 1);
    EXPECT_EQ(Count(IsAltBoxFill), 0) << "no alt box for a picture that loads";
    EXPECT_EQ(web.Requests("/icons/picture").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Pictures, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

namespace {

struct FailureCase {
    const char* name;
    void (*serve)(ImagesTest& t, FakeWebService& web, TempDir& dir);
    const char* src;
    bool requested;  // the bad picture's address is asked for at all
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string Padded(const std::string& file, size_t size)
{
    std::string bytes;
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        bytes.append(buf, got);
    CloseHandle(h);
    bytes.resize(size, '\0');
    return bytes;
}

FakeAnswer Binary(const std::string& body, const char* type = "image/png")
{
    FakeAnswer a = FakeAnswer::Text(body);
    a.contentType = type;
    return a;
}

const FailureCase kFailures[] = {
    {"notAnImage", [](ImagesTest&, FakeWebService& web, TempDir&) { web.Answer("/bad", Binary("<p>x</p>", "image/png")); },
     "/bad", true},
    {"missing404", [](ImagesTest&, FakeWebService& web, TempDir&) {
         FakeAnswer a = Binary("<h1>404</h1>", "text/html");
         a.status = 404;
         web.Answer("/bad", a);
     }, "/bad", true},
    {"fileOverTheByteLimit", [](ImagesTest&, FakeWebService& web, TempDir& dir) {
         WritePicture(dir.File("big.png"), L"image/png", kSide, kSide, kBlue);
         web.Answer("/bad", Binary(Padded(dir.File("big.png"), (1u << 20) + 1)));
     }, "/bad", true},
    {"overTheByteLimitWithoutLength", [](ImagesTest&, FakeWebService& web, TempDir& dir) {
         WritePicture(dir.File("big.png"), L"image/png", kSide, kSide, kBlue);
         FakeAnswer a = Binary(Padded(dir.File("big.png"), (3u << 20)));
         a.noLength = true;
         web.Answer("/bad", a);
     }, "/bad", true},
    {"widerThanTheLimit", [](ImagesTest&, FakeWebService& web, TempDir& dir) {
         WritePicture(dir.File("wide.png"), L"image/png", 2049, 4, kBlue);
         FakeAnswer a = FakeAnswer::File(dir.File("wide.png"));
         a.contentType = "image/png";
         web.Answer("/bad", a);
     }, "/bad", true},
    {"truncatedPng", [](ImagesTest&, FakeWebService& web, TempDir& dir) {
         WritePicture(dir.File("cut.png"), L"image/png", kSide, kSide, kBlue);
         web.Answer("/bad", Binary(Padded(dir.File("cut.png"), 40)));
     }, "/bad", true},
    {"droppedConnection", [](ImagesTest&, FakeWebService& web, TempDir&) { web.Answer("/bad", FakeAnswer::Drop()); },
     "/bad", true},
    {"bodyCutOff", [](ImagesTest&, FakeWebService& web, TempDir& dir) {
         WritePicture(dir.File("cut.png"), L"image/png", 400, 400, kBlue, true);
         FakeAnswer a = FakeAnswer::File(dir.File("cut.png"));
         a.contentType = "image/png";
         a.closeAfter = 100;
         web.Answer("/bad", a);
     }, "/bad", true},
    {"localFileFromAServicePage", [](ImagesTest&, FakeWebService&, TempDir&) {}, "file:///C:/windows/win.ini", false},
    {"javascriptAddress", [](ImagesTest&, FakeWebService&, TempDir&) {}, "javascript:jsCallBackPc('x')", false},
    {"noAddress", [](ImagesTest&, FakeWebService&, TempDir&) {}, "", false},
};

class Failures : public ImagesTest, public ::testing::WithParamInterface<FailureCase> {};

}  // namespace

TEST_P(Failures, ShowABoxWithTheAltTextAndTheNextPictureStillLoads)
{
    const FailureCase& c = GetParam();
    c.serve(*this, web, dir);
    const std::string good = dir.File("good.png");
    ASSERT_TRUE(WritePicture(good, L"image/png", kSide, kSide, kRed));
    Serve("/good.png", good, "image/png");
    ServePage("/page.html", std::string("<title>failures</title><p><img alt=\"坏图片 broken\" src=\"") + c.src +
                                "\"> <img alt=\"good\" src=\"/good.png\"></p>");
    ASSERT_TRUE(LoadFromService("/page.html"));
    // Pictures load one after the other: once the good one is drawn, the bad one is done.
    ASSERT_TRUE(UpdateUntil([&] { return Count(Near(kRed)) >= kSide * kSide * 9 / 10; }));
    view->Update();
    EXPECT_GT(Count(IsAltBoxFill), 300) << "the alt box";
    EXPECT_GT(Count(IsInk, Find(IsAltBoxFill)), 20) << "its alt text";
    EXPECT_EQ(Count(Near(kBlue)), 0) << "nothing of the bad picture is drawn";
    EXPECT_EQ(web.Requests("/bad").empty(), !c.requested);
    EXPECT_TRUE(RecordedCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Failures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST_F(ImagesTest, APageAsksForAtMostSixtyFourPicturesEachOnce)
{
    const std::string file = dir.File("dot.png");
    ASSERT_TRUE(WritePicture(file, L"image/png", 8, 8, kRed));
    FakeAnswer dot = FakeAnswer::File(file);
    dot.contentType = "image/png";
    web.Route("", "/dots/", {dot}, true);
    std::string page = "<title>many</title><p>";
    for (int i = 0; i < 70; ++i)
        page += "<img alt=\"x\" src=\"/dots/" + std::to_string(i) + ".png\"><img src=\"/dots/" + std::to_string(i) +
                ".png\">";
    ServePage("/many.html", page + "</p>");
    ASSERT_TRUE(LoadFromService("/many.html"));
    ASSERT_TRUE(UpdateUntil([&] { return Count(Near(kRed)) >= 64 * 2 * 64 * 9 / 10; }));
    Sleep(300);
    size_t dots = 0;
    for (const FakeRequest& r : web.Requests())
        dots += r.path.rfind("/dots/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(dots, 64u);
    EXPECT_EQ(web.Requests("/dots/63.png").size(), 1u);
    EXPECT_EQ(web.Requests("/dots/64.png").size(), 0u);
    EXPECT_GT(Count(IsAltBoxFill), 0) << "the pictures past the bound show their alt text";
}

TEST_F(ImagesTest, ANewPageStopsTheOldPagesPictures)
{
    const std::string file = dir.File("pic.png");
    ASSERT_TRUE(WritePicture(file, L"image/png", kSide, kSide, kBlue));
    FakeAnswer slow = FakeAnswer::File(file);
    slow.contentType = "image/png";
    slow.delayMs = 1500;
    web.Answer("/slow.png", slow);
    Serve("/later.png", file, "image/png");
    ServePage("/old.html", "<title>old</title><img src=\"/slow.png\"><img src=\"/later.png\">");
    ServePage("/new.html", "<title>new</title><p>新页面</p>");
    ASSERT_TRUE(LoadFromService("/old.html"));
    ASSERT_TRUE(web.WaitForRequests(1, "/slow.png"));
    ASSERT_TRUE(LoadFromService("/new.html"));
    EXPECT_STREQ(view->GetTitle(), L"new");
    Sleep(2500);
    for (int i = 0; i < 5; ++i)
        view->Update();
    EXPECT_EQ(Count(Near(kBlue)), 0);
    EXPECT_EQ(web.Requests("/later.png").size(), 0u) << "the old page's next picture is not asked for";
}

TEST_F(ImagesTest, ALocalPageShowsItsLocalPictures)
{
    ASSERT_TRUE(WritePicture(dir.File("logo.gif"), L"image/gif", kSide, kSide, kGreen));
    ASSERT_TRUE(LoadPage("offline.html", "<title>offline</title><p><img src=\"logo.gif\" alt=\"logo\"></p>"));
    ASSERT_TRUE(UpdateUntil([&] { return Count(Near(kGreen)) >= kSide * kSide * 9 / 10; }));
}

TEST_F(ImagesTest, TransparentPartsShowThePage)
{
    const std::string file = dir.File("half.png");
    ASSERT_TRUE(WritePicture(file, L"image/png", kSide, kSide, kRed, true));
    Serve("/half.png", file, "image/png");
    ServePage("/page.html", "<title>half</title><p><img src=\"/half.png\" width=\"48\" height=\"48\"></p>");
    ASSERT_TRUE(LoadFromService("/page.html"));
    ASSERT_TRUE(UpdateUntil([&] { return Count(Near(kRed)) >= kSide * kSide / 2 * 9 / 10; }));
    const RECT red = Find(Near(kRed));
    EXPECT_NEAR(red.right - red.left, kSide / 2, 1);
    EXPECT_EQ(Pixel(red.right + kSide / 4, (red.top + red.bottom) / 2), 0xFFFFFFu) << "white page behind";
}

TEST_F(ImagesTest, ScreenshotOfAGamePageWithIcons)
{
    const Colour colours[] = {{231, 76, 60}, {46, 134, 222}, {39, 174, 96}, {243, 156, 18}, {142, 68, 173}};
    const char* kinds[] = {"image/png", "image/jpeg", "image/gif", "image/png", "image/jpeg"};
    const wchar_t* mimes[] = {L"image/png", L"image/jpeg", L"image/gif", L"image/png", L"image/jpeg"};
    const char* names[] = {"王者荣耀", "开心消消乐", "部落冲突", "天天酷跑", "植物大战僵尸"};
    std::string html = "<html><head><meta charset=\"utf-8\"><title>游戏下载</title></head><body>"
                       "<h2>今日推荐</h2><ul>";
    for (int i = 0; i < 5; ++i) {
        const std::string file = dir.File("icon" + std::to_string(i));
        ASSERT_TRUE(WritePicture(file, mimes[i], 64, 64, colours[i], false, true));
        Serve("/icons/" + std::to_string(i), file, kinds[i]);
        html += std::string("<li><img src=\"/icons/") + std::to_string(i) + "\" alt=\"" + names[i] +
                "\" width=\"48\" height=\"48\"> " + names[i] + " <button>下载</button></li>";
    }
    web.Answer("/icons/missing", Binary("no", "text/plain"));
    html += "<li><img src=\"/icons/missing\" alt=\"图标加载失败\" width=\"120\" height=\"48\"> 地铁跑酷</li></ul>"
            "<p><img src=\"/icons/0\" alt=\"大图\"> 原始大小的图标</p></body></html>";
    ServePage("/games.html", html);
    ASSERT_TRUE(LoadFromService("/games.html"));
    ASSERT_TRUE(UpdateUntil([&] { return Count(IsAltBoxFill) > 1000 && Count(Near(colours[4])) > 500; }));

    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder.resize(folder.find_last_of(L'\\'));
    folder.resize(folder.find_last_of(L'\\'));
    folder += L"\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    CLSID png;
    ASSERT_TRUE(EncoderFor(L"image/png", png));
    Gdiplus::Bitmap shot(static_cast<HBITMAP>(GetCurrentObject(view->GetViewDC(), OBJ_BITMAP)), nullptr);
    ASSERT_EQ(shot.Save((folder + L"\\wke_images.png").c_str(), &png, nullptr), Gdiplus::Ok);
    for (const Colour& c : colours)
        EXPECT_GT(Count(Near(c)), 500);
}
