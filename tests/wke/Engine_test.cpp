// Address handling, the error page and number text of the engine, below the view.
#include "ErrorPage.h"
#include "GifWriter.h"
#include "HtmlDocument.h"
#include "ImageDecoder.h"
#include "PageFetch.h"
#include "PageScript.h"
#include "Url.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <objidl.h>
#include <shlwapi.h>

#include <gdiplus.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Resolution {
    const wchar_t* base;
    const wchar_t* link;
    const wchar_t* expected;
};

// Narrows the link character by character, which keeps the text intact because the links in the
// table are ASCII.
void PrintTo(const Resolution& r, std::ostream* os)
{
    *os << std::string(r.link, r.link + wcslen(r.link)).c_str();
}

// "../../../c.html" climbs further than /a/ is deep and stops at the root; on a file address it
// stops at the drive, giving C:/x.html. In "./d/./e/../f.html" the ".." removes e, leaving
// /a/d/f.html. "?q=2" keeps the path and replaces the query, "#new" keeps the query too, and an
// empty link gives the base. Backslashes turn into slashes in page and file links but stay in a
// javascript address, where they belong to the script.
const Resolution kResolutions[] = {
    {L"http://h/a/b.html", L"c.html", L"http://h/a/c.html"},
    {L"http://h/a/b.html", L"../c.html", L"http://h/c.html"},
    {L"http://h/a/b.html", L"../../../c.html", L"http://h/c.html"},
    {L"http://h/a/b.html", L"./d/./e/../f.html", L"http://h/a/d/f.html"},
    {L"http://h/a/b.html?x=1", L"/x/y", L"http://h/x/y"},
    {L"http://h/a/b.html?x=1", L"?q=2", L"http://h/a/b.html?q=2"},
    {L"http://h/a/b.html?x=1#old", L"#new", L"http://h/a/b.html?x=1#new"},
    {L"http://h/a/b.html", L"//other:81/p", L"http://other:81/p"},
    {L"http://h/a/b.html", L"  HTTPS://x/y ", L"HTTPS://x/y"},
    {L"http://h:8080", L"a.html", L"http://h:8080/a.html"},
    {L"http://h/a/", L"sub\\x.html", L"http://h/a/sub/x.html"},
    {L"http://h/a/b.html", L"", L"http://h/a/b.html"},
    {L"http://h/a/b.html", L"javascript:f('a\\b')", L"javascript:f('a\\b')"},
    {L"file:///C:/skin/Index/offline/offline.html", L"retry.html", L"file:///C:/skin/Index/offline/retry.html"},
    {L"file:///C:/a/b.html", L"/top.html", L"file:///C:/top.html"},
    {L"file:///C:/a/b.html", L"../../../x.html", L"file:///C:/x.html"},
    {L"file:///C:/a/b.html", L"D:\\other\\p.html", L"file:///D:/other/p.html"},
};

class Resolve : public ::testing::TestWithParam<Resolution> {};

}  // namespace

TEST_P(Resolve, GivesTheAbsoluteAddress)
{
    EXPECT_EQ(wke::ResolveUrl(GetParam().base, GetParam().link), GetParam().expected);
}

// Without a name generator the cases are numbered by their position in the table, so inserting a
// row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Url, Resolve, ::testing::ValuesIn(kResolutions));

TEST(Url, RequestEncodingIsUtf8PercentEscapes)
{
    // The separators ? = & stay as they are, and so does an escape already present: encoding %41
    // again would give %2541. A space becomes %20, not a plus sign.
    EXPECT_EQ(wke::EncodeForRequest(L"http://h/张三?q=a b&r=%41"), L"http://h/%E5%BC%A0%E4%B8%89?q=a%20b&r=%41");
    // On Windows this character is two wchar_t units. They must be joined before encoding to give
    // the four bytes F0 9F 98 80; taken one by one they would not make valid UTF-8.
    EXPECT_EQ(wke::EncodeForRequest(L"http://h/\U0001F600\"<>`"), L"http://h/%F0%9F%98%80%22%3C%3E%60");
    EXPECT_EQ(wke::EncodeForRequest(L"http://h/plain-path_1.html"), L"http://h/plain-path_1.html");
}

TEST(Url, FileAddressesAndPaths)
{
    // The fragment is cut off and the escapes are decoded as UTF-8, so three escapes make one
    // character. Below, localhost counts as no host at all, while another host becomes the start
    // of a network path.
    EXPECT_EQ(wke::PathFromFileUrl(L"file:///C:/a%20b/%E4%B8%AD.html#x"), L"C:\\a b\\中.html");
    EXPECT_EQ(wke::PathFromFileUrl(L"file://localhost/C:/x.html?q"), L"C:\\x.html");
    EXPECT_EQ(wke::PathFromFileUrl(L"file://server/share/x.html"), L"\\\\server\\share\\x.html");
    // The way back does not escape: the Chinese folder name stays readable in the address.
    EXPECT_EQ(wke::FileUrlFromPath(L"C:\\程序\\skin\\offline.html"), L"file:///C:/程序/skin/offline.html");
    EXPECT_EQ(wke::FileUrlFromPath(L"\\\\server\\share\\x.html"), L"file://server/share/x.html");
    // The "C:" must be taken for a drive and not for a scheme. An address with no scheme gets
    // http, and blanks around an address are dropped.
    EXPECT_EQ(wke::NormaliseAddress(L"C:\\a.html"), L"file:///C:/a.html");
    EXPECT_EQ(wke::NormaliseAddress(L"www.example.com/x"), L"http://www.example.com/x");
    EXPECT_EQ(wke::NormaliseAddress(L" http://h/ "), L"http://h/");
}

TEST(Url, ShownAddressKeepsOnlyTheSite)
{
    const std::pair<const wchar_t*, const wchar_t*> kCases[] = {
        {L"http://127.0.0.1:8080/index/index/username/u/password/S3cret!.html?x=1#f", L"http://127.0.0.1:8080"},
        {L"HTTPS://user:S3cret!@www.example.com/p?password=S3cret!", L"https://www.example.com"},
        {L"http://h?password=S3cret!", L"http://h"},
        {L"http://h\\S3cret!", L"http://h"},
        {L"file:///C:/skin/offline.html?password=S3cret!#x", L"file:///C:/skin/offline.html"},
        {L"ftp://h/S3cret!", L"ftp://h"},
        {L"mailto:S3cret!@h", L"mailto:"},
        {L"no address S3cret!", L""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(wke::ShownAddress(c.first), c.second);
}

namespace {

void CollectText(const wke::HtmlNode& node, std::wstring& out)
{
    if (node.IsText())
        out += node.text + L"\n";
    for (const auto& child : node.children)
        CollectText(*child, out);
}

}  // namespace

TEST(ErrorPage, ShowsTheSiteAndWhyButNeverTheAddressWithItsPassword)
{
    const std::wstring address = L"http://127.0.0.1:8080/index/index/username/%E5%BC%A0/password/S3cret!.html";
    const wke::HtmlDocument page = wke::HtmlDocument::Parse(wke::ErrorPageHtml(address, L"服务器回答 HTTP 404"));
    std::wstring text;
    CollectText(*page.root, text);
    EXPECT_EQ(page.title, L"无法打开网页");
    EXPECT_NE(text.find(L"服务器回答 HTTP 404"), std::wstring::npos);
    EXPECT_NE(text.find(L"http://127.0.0.1:8080\n"), std::wstring::npos);
    EXPECT_EQ(text.find(L"S3cret"), std::wstring::npos);
    EXPECT_EQ(text.find(L"password"), std::wstring::npos);
    EXPECT_EQ(page.title.find(L"S3cret"), std::wstring::npos);
}

TEST(Script, NumbersPrintAsJavaScriptPrintsThem)
{
    // The shortest digits that read back as the same number: printing 17 digits would give
    // 0.10000000000000001.
    EXPECT_EQ(wke::NumberToText(0.1), L"0.1");
    EXPECT_EQ(wke::NumberToText(-0.5), L"-0.5");
    EXPECT_EQ(wke::NumberToText(123456789012.0), L"123456789012");
    // JavaScript changes to an exponent from 1e21 upwards and below 1e-6. It writes the exponent
    // without padding, so 1.5e-7 where printf would give 1.5e-07.
    EXPECT_EQ(wke::NumberToText(1e21), L"1e+21");
    EXPECT_EQ(wke::NumberToText(1.5e-7), L"1.5e-7");
    EXPECT_EQ(wke::NumberToText(0.0), L"0");
}

namespace {

// A picture of 40 x 30 encoded by GDI+: its left half opaque red, its right half clear.
std::string Encoded(const wchar_t* mime)
{
    if (wcscmp(mime, L"image/gif") == 0)
        return GifBytes(40, 30, 0xDC1E1E, true);
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    const Gdiplus::ImageCodecInfo* codec = nullptr;
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, mime) == 0)
            codec = &codecs[i];
    if (!codec)
        return std::string();
    Gdiplus::Bitmap picture(40, 30, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&picture);
        g.Clear(Gdiplus::Color(0, 255, 255, 255));
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 220, 30, 30));
        g.FillRectangle(&red, 0, 0, 20, 30);
    }
    IStream* stream = SHCreateMemStream(nullptr, 0);
    std::string bytes;
    if (picture.Save(stream, &codec->Clsid, nullptr) == Gdiplus::Ok) {
        STATSTG stat = {};
        stream->Stat(&stat, STATFLAG_NONAME);
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        const LARGE_INTEGER start = {};
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        ULONG got = 0;
        stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &got);
    }
    stream->Release();
    return bytes;
}

DWORD PixelOf(const wke::DecodedImage& image, int x, int y)
{
    DIBSECTION dib = {};
    GetObjectW(image.bitmap.Get(), sizeof dib, &dib);
    return reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(dib.dsBm.bmBits) + y * dib.dsBm.bmWidthBytes)[x];
}

}  // namespace

TEST(ImageDecoder, DecodesEachKindIntoPremultipliedPixels)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    struct Kind {
        const wchar_t* mime;
        wke::ImageFormat format;
        bool alpha;
    };
    for (const Kind& k : {Kind{L"image/png", wke::ImageFormat::Png, true}, Kind{L"image/gif", wke::ImageFormat::Gif, true},
                          Kind{L"image/jpeg", wke::ImageFormat::Jpeg, false}}) {
        const std::string bytes = Encoded(k.mime);
        ASSERT_FALSE(bytes.empty()) << "no encoder";
        const wke::ImageHeader header = wke::ReadImageHeader(bytes);
        EXPECT_EQ(header.format, k.format);
        EXPECT_EQ(header.width, 40);
        EXPECT_EQ(header.height, 30);
        wke::DecodedImage image;
        std::wstring why;
        ASSERT_TRUE(wke::ImageDecoder::Decode(bytes, image, why)) << static_cast<int>(k.format);
        EXPECT_EQ(image.width, 40);
        EXPECT_EQ(image.height, 30);
        const DWORD left = PixelOf(image, 5, 15);
        EXPECT_GT((left >> 16) & 0xFF, 180u) << std::hex << left;
        EXPECT_LT((left >> 8) & 0xFF, 80u) << std::hex << left;
        if (k.alpha) {
            EXPECT_EQ(left >> 24, 0xFFu);
            EXPECT_EQ(PixelOf(image, 35, 15), 0u) << "clear, premultiplied";
        }
    }
    Gdiplus::GdiplusShutdown(token);
}

TEST(ImageDecoder, RefusesWhatIsNoPictureOrTooLargeBeforeDecoding)
{
    const std::pair<const char*, std::string> kCases[] = {
        {"empty", std::string()},
        {"html", "<html>"},
        {"pngSignatureOnly", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"pngTooWide", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x08\x01\0\0\0\x01", 24)},
        {"pngHuge", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\xff\xff\xff\x7f\xff\xff\xff", 24)},
        {"gifTooTall", std::string("GIF89a\x01\0\x01\x10", 10)},
        {"jpegWithoutFrame", std::string("\xff\xd8\xff\xd9", 4)},
        {"jpegSegmentPastTheEnd", std::string("\xff\xd8\xff\xe0\xff\xff", 6)},
        {"jpegTooLarge", std::string("\xff\xd8\xff\xc0\0\x11\x08\x10\x01\x10\x01", 11)},
    };
    for (const auto& c : kCases) {
        wke::DecodedImage image;
        std::wstring why;
        EXPECT_FALSE(wke::ImageDecoder::Decode(c.second, image, why)) << c.first;
        EXPECT_FALSE(why.empty()) << c.first;
        EXPECT_FALSE(image.bitmap) << c.first;
    }
}

TEST(PageFetch, TheWorkerHandsOverTheParsedPageAndItsPictures)
{
    TempDir dir("fetch");
    std::string page = "<title>&#21462;&#26469;</title><p id=\"first\" id=\"second\"";
    for (int i = 0; i < 20000; ++i)
        page += " x" + std::to_string(i) + "=\"&amp;\"";
    page += "><img src=\"none.png\" alt=\"a\"><img src=\"http://127.0.0.1:1/x.png\"></p>";
    WriteFileBytes(dir.File("page.html"), page);
    const std::wstring path(dir.File("page.html").begin(), dir.File("page.html").end());
    const std::shared_ptr<wke::PageFetch> fetch = wke::PageFetch::Start(wke::FileUrlFromPath(path));
    const DWORD start = GetTickCount();
    while (!fetch->Finished() && GetTickCount() - start < 20000)
        Sleep(10);
    ASSERT_TRUE(fetch->Finished());
    wke::FetchResult result = fetch->TakeResult();
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(result.document.root);
    EXPECT_EQ(result.document.title, L"取来");
    const wke::HtmlNode* p = nullptr;
    for (const auto& child : result.document.root->children)
        if (child->tag == L"p")
            p = child.get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p->Attribute(L"id"), L"first") << "the first of a repeated attribute wins";
    EXPECT_EQ(p->attributes.size(), 20001u);
    ASSERT_TRUE(result.images);
    const wke::DecodedImage* image = nullptr;
    EXPECT_NE(result.images->StateOf(p->children[0].get(), &image), wke::PageImages::State::Ready);
    result.images->Cancel();
}
