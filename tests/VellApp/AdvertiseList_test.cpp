// The advert list and its rows: the cache table, the rows shown and hidden, icon resolution,
// the install text and the row copies.
#include "AdvertiseRow.h"
#include "ListsTestSupport.h"
#include "CppSQLite3.h"
#include "support/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace UiLib;

namespace {

const wchar_t kFixedDescription[] =
    L"让你轻松体验。......超高速下载：使用各大运营商高速网络，您的网速有多块，下载就有多块，体验飞速的下载感受。";

// Writes rows straight into the cache table, as an earlier version of the page would have.
void StoreRows(const std::string& dbPath, int count, bool nullIcon = false)
{
    CppSQLite3DB db;
    db.OpenDatabase(dbPath.c_str());
    db.RunStatement("CREATE TABLE AdvertiseItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Type VARCHAR, "
                    "Size VARCHAR, Desc VARCHAR, Apk VARCHAR, Detail VARCHAR)");
    for (int i = 0; i < count; ++i) {
        CppSQLite3Statement s = db.CompileStatement("INSERT INTO AdvertiseItem VALUES (?, ?, ?, ?, ?, ?, ?)");
        std::string n = std::to_string(i);
        s.BindText(1, ("app" + n).c_str());
        s.BindText(2, nullIcon ? nullptr : ("http://host/icon" + n + ".png").c_str());
        s.BindText(3, "休闲");
        s.BindText(4, (n + "MB").c_str());
        s.BindText(5, "stored description");
        s.BindText(6, ("http://host/app" + n + ".apk").c_str());
        s.BindText(7, ("http://host/detail" + n).c_str());
        s.ExecuteUpdate();
    }
}

class AdvertiseListTest : public ListsTest {};

}  // namespace

TEST_F(AdvertiseListTest, FirstStartCreatesTheTableAndLaterStartsTraceTheExistingOne)
{
    {
        TestPages pages(1);
        EXPECT_EQ(pages[0].list->LoadAdvertiseItems(), 0);
    }
    CppSQLite3DB db;
    db.OpenDatabase(DatabasePath().c_str());
    EXPECT_TRUE(db.HasTable("AdvertiseItem"));

    DebugOutputCapture traces;
    TestPages pages(1);
    EXPECT_EQ(pages[0].list->LoadAdvertiseItems(), 0);
    bool traced = false;
    for (const std::string& line : traces.Lines())
        traced = traced || line.find("already exists") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(AdvertiseListTest, NineCachedRowsGiveSixWithTheFirstFourShown)
{
    StoreRows(DatabasePath(), 9);
    TestPages pages(1);
    CAdvertiseListUI* list = pages[0].list;
    ASSERT_EQ(list->LoadAdvertiseItems(), 6);
    for (int i = 0; i < 6; ++i) {
        CControlUI* row = list->GetItemAt(i);
        std::wstring n = std::to_wstring(i);
        EXPECT_EQ(row->IsVisible(), i < 4) << i;
        EXPECT_EQ(row->GetFixedHeight(), 92);
        EXPECT_EQ(RowText(row, L"AdName"), L"app" + n);
        EXPECT_EQ(RowText(row, L"AdTypeAndSize"), L"休闲 | " + n + L"MB");
        EXPECT_EQ(RowText(row, L"AdDescription"), kFixedDescription);
        EXPECT_EQ(RowIcon(row), L"http://host/icon" + n + L".png");
        EXPECT_EQ(RowInstallText(row), L"http://host/app" + n + L".apk -+-+- http://host/icon" + n + L".png -+-+- " + n + L"MB");
        EXPECT_EQ(RowDetail(row), L"http://host/detail" + n);
        EXPECT_FALSE(FindRowControl(row, L"AdItemTail")->IsVisible());
    }
    // A seventh row added later is hidden too; the shown ones stay the first four.
    list->AddAdvertiseItem(L"seven", L"http://h/7.png", L"t", L"7MB", L"d", L"http://h/7.apk", L"");
    EXPECT_EQ(list->GetCount(), 7);
    EXPECT_FALSE(list->GetItemAt(6)->IsVisible());
    EXPECT_TRUE(list->GetItemAt(3)->IsVisible());
}

TEST_F(AdvertiseListTest, NullColumnsShowAsEmptyText)
{
    StoreRows(DatabasePath(), 1, true);
    TestPages pages(1);
    ASSERT_EQ(pages[0].list->LoadAdvertiseItems(), 1);
    CControlUI* row = pages[0].list->GetItemAt(0);
    // An empty icon names no file and holds no backslash: the cache folder alone, which shows nothing.
    EXPECT_EQ(RowIcon(row), std::wstring(pages[0].list->IconCacheFolder()));
    EXPECT_EQ(RowInstallText(row), L"http://host/app0.apk -+-+-  -+-+- 0MB");
}

TEST_F(AdvertiseListTest, IconsResolveToFilesUrlsOrTheCacheFolder)
{
    TestPages pages(1);
    CAdvertiseListUI* list = pages[0].list;
    std::string existing = temp_.File("there.png");
    WriteFileBytes(existing, "png");
    std::wstring folder = list->IconCacheFolder();
    struct Case {
        std::wstring icon;
        std::wstring shown;
    } cases[] = {
        {WideFromAnsi(existing), WideFromAnsi(existing)},
        {L"http://host/a.png", L"http://host/a.png"},
        {L"see http://host/a.png", L"see http://host/a.png"},
        {L"ftp://host/a.png", L"ftp://host/a.png"},
        {L"D:\\gone\\old\\{1}.png", folder + L"\\{1}.png"},
        {L"https://host/a.png", folder},
        {L"HTTP://HOST/A.PNG", folder},
    };
    for (const Case& c : cases) {
        list->AddAdvertiseItem(L"n", c.icon.c_str(), L"t", L"1MB", L"d", L"http://u", L"");
        CControlUI* row = list->GetItemAt(list->GetCount() - 1);
        EXPECT_EQ(RowIcon(row), c.shown) << Utf8(c.icon);
        // The install text keeps the icon as it was given.
        EXPECT_EQ(RowInstallText(row), L"http://u -+-+- " + c.icon + L" -+-+- 1MB");
    }
}

TEST(IsUrl, FindsPlainHttpAndFtpAnywhere)
{
    struct Case {
        const wchar_t* text;
        bool url;
    } cases[] = {
        {L"http://host/a.png", true}, {L"ftp://host/a.png", true}, {L"x http://y", true},
        {L"https://host/a.png", false}, {L"HTTP://host", false}, {L"C:\\a\\b.png", false},
        {L"", false}, {L"http:/host", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUrl(c.text), c.url) << Utf8(c.text);
    EXPECT_FALSE(IsUrl(nullptr));
}

TEST(InstallText, SplitsAtTheFirstTwoSeparatorsAndReplacesTheIcon)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* url;
        const wchar_t* icon;
        const wchar_t* size;
        const wchar_t* newIcon;
        const wchar_t* updated;
    } cases[] = {
        {L"u -+-+- i -+-+- 12MB", L"u", L"i", L"12MB", L"D:\\f.png", L"u -+-+- D:\\f.png -+-+- 12MB"},
        {L"u -+-+- i -+-+- 1 -+-+- 2", L"u", L"i", L"1 -+-+- 2", L"x", L"u -+-+- x -+-+- 1 -+-+- 2"},
        {L" -+-+-  -+-+- ", L"", L"", L"", L"x", L" -+-+- x -+-+- "},
        {L"u only", L"u only", L"", L"", L"x", L"u only -+-+- x -+-+- "},
        {L"u -+-+- i", L"u", L"i", L"", L"x", L"u -+-+- x -+-+- "},
    };
    HeadlessWindow window;
    CControlUI* row = window.Build(L"<Container><Control name=\"AdIcon\"/><Button name=\"AdInstall\"/></Container>");
    ASSERT_NE(row, nullptr);
    for (const Case& c : cases) {
        AdInstallParts parts = SplitInstallText(c.text);
        EXPECT_EQ(std::wstring(parts.url), c.url) << Utf8(c.text);
        EXPECT_EQ(std::wstring(parts.icon), c.icon) << Utf8(c.text);
        EXPECT_EQ(std::wstring(parts.size), c.size) << Utf8(c.text);
        FindRowControl(row, L"AdInstall")->SetUserData(c.text);
        SetAdIcon(row, c.newIcon);
        EXPECT_EQ(RowInstallText(row), c.updated) << Utf8(c.text);
        EXPECT_EQ(RowIcon(row), c.newIcon);
    }
}

TEST(AdRows, FillCopyAndIconCopySkipMissingControls)
{
    HeadlessWindow window;
    CContainerUI* root = static_cast<CContainerUI*>(window.Build(
        L"<VerticalLayout>"
        L"<Container name=\"a\"><Control name=\"AdIcon\"/><Label name=\"AdName\"/><Label name=\"AdTypeAndSize\"/>"
        L"<Label name=\"AdDescription\"/><Button name=\"AdInstall\"/><Button name=\"AdDetail\"/></Container>"
        L"<Container name=\"b\"><Control name=\"AdIcon\"/><Label name=\"AdName\"/><Label name=\"AdTypeAndSize\"/>"
        L"<Label name=\"AdDescription\"/><Button name=\"AdInstall\"/><Button name=\"AdDetail\"/></Container>"
        L"<Container name=\"bare\"><Label name=\"AdName\"/></Container></VerticalLayout>"));
    ASSERT_NE(root, nullptr);
    CControlUI* a = window.Find(L"a");
    CControlUI* b = window.Find(L"b");
    CControlUI* bare = window.Find(L"bare");
    FillAdRow(a, L"星际矿工", L"http://h/x.png", L"休闲益智", L"12.7M", L"说明", L"http://h/x.apk", L"http://h/d");
    EXPECT_EQ(RowText(a, L"AdTypeAndSize"), L"休闲益智 | 12.7M");
    EXPECT_EQ(RowInstallText(a), L"http://h/x.apk -+-+- http://h/x.png -+-+- 12.7M");
    EXPECT_EQ(std::wstring(FindRowControl(a, L"AdInstall")->GetToolTip()), L"星际矿工");

    CopyAdRow(b, a);
    for (const wchar_t* name : {L"AdName", L"AdTypeAndSize", L"AdDescription"})
        EXPECT_EQ(RowText(b, name), RowText(a, name));
    EXPECT_EQ(RowIcon(b), RowIcon(a));
    EXPECT_EQ(RowInstallText(b), RowInstallText(a));
    EXPECT_EQ(RowDetail(b), L"http://h/d");

    SetAdIcon(a, L"C:\\cache\\{G}.png");
    CopyAdIcon(a, b);
    EXPECT_EQ(RowIcon(b), L"C:\\cache\\{G}.png");
    EXPECT_EQ(RowInstallText(b), L"http://h/x.apk -+-+- C:\\cache\\{G}.png -+-+- 12.7M");

    // A row without the controls is left as it is, and so is a NULL row.
    CopyAdRow(bare, a);
    EXPECT_EQ(RowText(bare, L"AdName"), L"星际矿工");
    CopyAdIcon(a, bare);
    SetAdIcon(nullptr, L"x");
    CopyAdRow(nullptr, a);
    EXPECT_EQ(RowIcon(bare), L"<none>");
}

TEST_F(AdvertiseListTest, SavedRowsLoadAgainWithTheirTexts)
{
    {
        TestPages pages(1);
        CAdvertiseListUI* list = pages[0].list;
        ASSERT_EQ(list->LoadAdvertiseItems(), 0);  // the page's preparation makes the table
        list->AddAdvertiseItem(L"O'Brien's 农场", L"http://h/o.png", L"模拟经营", L"30MB", L"d'1",
                               L"http://h/o'b.apk", L"http://h/d?x='1'");
        list->AddAdvertiseItem(L"O'Brien's 农场", L"http://h/dup.png", L"t", L"1MB", L"d", L"http://h/dup.apk", L"");
        for (int i = 0; i < 6; ++i) {
            std::wstring n = std::to_wstring(i);
            list->AddAdvertiseItem((L"应用" + n).c_str(), L"http://h/i.png", L"t", L"1MB", L"d",
                                   (L"http://h/" + n + L".apk").c_str(), L"");
        }
        // Six rows are looked at; of the two with one name only the first is stored.
        EXPECT_EQ(list->SaveAdvertiseItems(), 5);
    }
    TestPages pages(1);
    CAdvertiseListUI* list = pages[0].list;
    ASSERT_EQ(list->LoadAdvertiseItems(), 5);
    bool found = false;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        if (RowText(row, L"AdName") != L"O'Brien's 农场")
            continue;
        found = true;
        EXPECT_EQ(RowIcon(row), L"http://h/o.png");
        EXPECT_EQ(RowText(row, L"AdTypeAndSize"), L"模拟经营 | 30MB");
        EXPECT_EQ(RowInstallText(row), L"http://h/o'b.apk -+-+- http://h/o.png -+-+- 30MB");
        EXPECT_EQ(RowDetail(row), L"http://h/d?x='1'");
    }
    EXPECT_TRUE(found);
    // The icons of one list go to the rows of the same index of another, as far as it has rows.
    TestPages two(2);
    for (int i = 0; i < 3; ++i)
        two[0].list->AddAdvertiseItem(L"a", (L"C:\\icons\\" + std::to_wstring(i) + L".png").c_str(), L"t", L"1MB",
                                      L"d", L"http://h/a.apk", L"");
    two[1].list->AddAdvertiseItem(L"b", L"http://h/b.png", L"t", L"1MB", L"d", L"http://h/b.apk", L"");
    CopyListIcons(two[0].list, two[1].list);
    EXPECT_EQ(RowIcon(two[1].list->GetItemAt(0)), RowIcon(two[0].list->GetItemAt(0)));
    EXPECT_EQ(RowInstallText(two[1].list->GetItemAt(0)),
              L"http://h/b.apk -+-+- " + RowIcon(two[0].list->GetItemAt(0)) + L" -+-+- 1MB");
    EXPECT_EQ(two[1].list->GetCount(), 1);

    list->ClearAdvertiseItems();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(AdvertiseListTest, ABrokenDatabaseGivesAnEmptyListAndNoCrash)
{
    WriteFileBytes(DatabasePath(), std::string(4096, 'x'));
    TestPages pages(1);
    EXPECT_EQ(pages[0].list->LoadAdvertiseItems(), 0);
    pages[0].list->AddAdvertiseItem(L"a", L"http://h/a.png", L"t", L"1MB", L"d", L"http://h/a.apk", L"");
    EXPECT_EQ(pages[0].list->SaveAdvertiseItems(), 0);
}
