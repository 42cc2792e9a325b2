// Address handling, the error page and number text of the engine, below the view.
#include "ErrorPage.h"
#include "HtmlDocument.h"
#include "PageScript.h"
#include "Url.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace {

struct Resolution {
    const wchar_t* base;
    const wchar_t* link;
    const wchar_t* expected;
};

void PrintTo(const Resolution& r, std::ostream* os)
{
    *os << std::string(r.link, r.link + wcslen(r.link)).c_str();
}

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

INSTANTIATE_TEST_SUITE_P(Url, Resolve, ::testing::ValuesIn(kResolutions));

TEST(Url, RequestEncodingIsUtf8PercentEscapes)
{
    EXPECT_EQ(wke::EncodeForRequest(L"http://h/张三?q=a b&r=%41"), L"http://h/%E5%BC%A0%E4%B8%89?q=a%20b&r=%41");
    EXPECT_EQ(wke::EncodeForRequest(L"http://h/\U0001F600\"<>`"), L"http://h/%F0%9F%98%80%22%3C%3E%60");
    EXPECT_EQ(wke::EncodeForRequest(L"http://h/plain-path_1.html"), L"http://h/plain-path_1.html");
}

TEST(Url, FileAddressesAndPaths)
{
    EXPECT_EQ(wke::PathFromFileUrl(L"file:///C:/a%20b/%E4%B8%AD.html#x"), L"C:\\a b\\中.html");
    EXPECT_EQ(wke::PathFromFileUrl(L"file://localhost/C:/x.html?q"), L"C:\\x.html");
    EXPECT_EQ(wke::PathFromFileUrl(L"file://server/share/x.html"), L"\\\\server\\share\\x.html");
    EXPECT_EQ(wke::FileUrlFromPath(L"C:\\程序\\skin\\offline.html"), L"file:///C:/程序/skin/offline.html");
    EXPECT_EQ(wke::FileUrlFromPath(L"\\\\server\\share\\x.html"), L"file://server/share/x.html");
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
    EXPECT_EQ(wke::NumberToText(0.1), L"0.1");
    EXPECT_EQ(wke::NumberToText(-0.5), L"-0.5");
    EXPECT_EQ(wke::NumberToText(123456789012.0), L"123456789012");
    EXPECT_EQ(wke::NumberToText(1e21), L"1e+21");
    EXPECT_EQ(wke::NumberToText(1.5e-7), L"1.5e-7");
    EXPECT_EQ(wke::NumberToText(0.0), L"0");
}
