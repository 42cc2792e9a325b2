// Which pages may call jsCallBackPc: the web service's own and the bundled offline page.
#include "GamePageOrigin.h"

#include <gtest/gtest.h>

namespace {

struct OriginCase {
    const char* name;
    const wchar_t* url;
    bool trusted;
};

void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.name; }

class GamePageOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(GamePageOriginTest, OnlyTheServicesHostAndTheOfflinePage)
{
    ServiceAddress service;
    service.base = "http://api.dovreler.com:8080";
    service.host = "api.dovreler.com";
    service.port = 8080;
    EXPECT_EQ(IsTrustedGamePage(GetParam().url, service, L"C:\\Program Files\\Dovreler"), GetParam().trusted);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, GamePageOriginTest,
    ::testing::Values(
        OriginCase{"root", L"http://api.dovreler.com:8080/", true},
        OriginCase{"page", L"http://api.dovreler.com:8080/index/search?keywords=a+b", true},
        OriginCase{"no_path", L"http://api.dovreler.com:8080", true},
        OriginCase{"host_case", L"HTTP://API.Dovreler.COM:8080/x", true},
        OriginCase{"query_without_path", L"http://api.dovreler.com:8080?x=1", true},
        OriginCase{"other_port", L"http://api.dovreler.com:8081/", false},
        OriginCase{"default_port", L"http://api.dovreler.com/", false},
        OriginCase{"other_host", L"http://evil.example/", false},
        OriginCase{"suffix_host", L"http://api.dovreler.com.evil.example:8080/", false},
        OriginCase{"user_part", L"http://api.dovreler.com:8080@evil.example/", false},
        OriginCase{"user_part_to_service", L"http://evil@api.dovreler.com:8080/", true},
        OriginCase{"bad_port", L"http://api.dovreler.com:80x/", false},
        OriginCase{"https", L"https://api.dovreler.com:8080/", false},
        OriginCase{"offline_page", L"file:///C:/Program Files/Dovreler/skin/Index/offline/offline.html", true},
        OriginCase{"offline_page_case", L"file:///c:/program files/dovreler/SKIN/index/offline/offline.html", true},
        OriginCase{"other_file", L"file:///C:/Program Files/Dovreler/skin/Index/offline/other.html", false},
        OriginCase{"file_elsewhere", L"file:///C:/Users/x/offline.html", false},
        OriginCase{"empty", L"", false}),
    [](const ::testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

TEST(GamePageOrigin, PortEightyMayBeWrittenOrLeftOut)
{
    ServiceAddress service;
    service.base = "http://api.dovreler.com";
    service.host = "api.dovreler.com";
    service.port = 80;
    EXPECT_TRUE(IsTrustedGamePage(L"http://api.dovreler.com/", service, L"C:\\P"));
    EXPECT_TRUE(IsTrustedGamePage(L"http://api.dovreler.com:80/", service, L"C:\\P"));
}

}  // namespace
