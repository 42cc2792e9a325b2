// The size texts of the two installs and the download addresses the page takes from outside.
#include "AcquisitionActions.h"

#include <gtest/gtest.h>

TEST(AcquisitionSizes, AdvertsAndWebRequestsReadWholeMegabytes)
{
    struct Case {
        const wchar_t* text;
        int advert;
        int web;
    } cases[] = {
        {L"12MB", 12, 12}, {L"12.5MB", 12, 12}, {L"12.7M", 12, 12}, {L"0.5M", 0, 0},
        {L"M", 0, 0},      {L"", 0, 0},         {L"abc", 0, 0},     {L"-3MB", 0, 0},
        {L"1e30M", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdvertSizeMB(c.text), c.advert) << c.text;
        EXPECT_EQ(WebSizeMB(c.text), c.web) << c.text;
    }
    EXPECT_EQ(AdvertSizeMB(nullptr), 0);
    EXPECT_EQ(WebSizeMB(nullptr), 0);
}

TEST(AcquisitionSizes, OnlyHttpAddressesAreDownloaded)
{
    struct Case {
        const wchar_t* url;
        bool ok;
    } cases[] = {
        {L"http://h/a.apk", true},     {L"HTTPS://h/a.apk", true},       {L"file:///C:/a.apk", false},
        {L"ftp://h/a.apk", false},     {L"..\\..\\a.apk", false},        {L"C:\\a.apk", false},
        {L"", false},                  {L" http://h/a.apk", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDownloadUrl(c.url), c.ok) << c.url;
    EXPECT_FALSE(IsDownloadUrl(nullptr));
}
