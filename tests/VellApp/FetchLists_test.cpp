// The recommended-list fetch against the fake web service: two pages filled, icons fetched
// once and copied, failures of the service and of its answers, and pages that go away while
// the fetch runs.
#include "AdvertiseRow.h"
#include "support/FakeWebService.h"
#include "ListsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace UiLib;

namespace {

// Points the program at a web service for as long as the object lives. The destructor removes the
// variable and does not bring back an earlier value, so an inner object leaves it unset for the
// rest of the scope.
class ServiceAt {
public:
    explicit ServiceAt(const std::string& base) { SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", base.c_str()); }
    ~ServiceAt() { SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", nullptr); }
};

// Joins the text without escaping, so names and addresses must not hold quotes or backslashes. The
// size is put in as raw JSON: the default brings its own quotes, while 12 gives a number.
std::string AdJson(const std::string& name, const std::string& icon, const std::string& size = "\"12MB\"")
{
    return "{\"name\":\"" + name + "\",\"largeIcon\":\"" + icon +
           "\",\"categoryName\":\"\xE4\xBC\x91\xE9\x97\xB2\",\"apkSize\":" + size +
           ",\"intro\":\"intro of " + name + "\",\"download\":\"http://dl/" + name + ".apk\",\"jump\":\"http://site/" +
           name + "\"}";
}

class FetchListsTest : public ListsTest {
protected:
    FetchListsTest() : service_(web_.BaseUrl()) {}

    // Today's game is normally a single object and the favourites an array; cases pass other text
    // to see it refused.
    void Serve(const std::string& today, const std::string& favourites)
    {
        web_.Answer("/pc/getRectGame", FakeAnswer::Text(today));
        web_.Answer("/pc/getCurrentHot", FakeAnswer::Text(favourites));
    }
    std::string Icon(const std::string& name) const { return web_.Url("/icons/" + name); }
    void ServeIcon(const std::string& name, const std::string& bytes)
    {
        web_.Answer("/icons/" + name, FakeAnswer::Text(bytes));
    }
    size_t IconRequests() const
    {
        size_t n = 0;
        // rfind with position 0 matches only at the start of the path, and the comparison adds 0
        // or 1 to the count.
        for (const FakeRequest& r : web_.Requests())
            n += r.path.rfind("/icons/", 0) == 0;
        return n;
    }

    // Members are built in the order of declaration, so the web service must stand before
    // service_, which takes its address.
    FakeWebService web_;
    ServiceAt service_;
};

// A row's icon is a downloaded file of the cache folder holding these bytes.
::testing::AssertionResult ShowsIconFile(CControlUI* row, const std::string& folder, const std::string& bytes)
{
    std::wstring icon = RowIcon(row);
    // Narrows character by character, which is enough for a path in plain ASCII.
    std::string path(icon.begin(), icon.end());
    // A row that still shows the address from the JSON fails here, since a downloaded icon has a
    // file name that starts with a brace in the cache folder.
    if (path.rfind(folder + "\\{", 0) != 0)
        return ::testing::AssertionFailure() << "icon " << Utf8(icon) << " is not in " << folder;
    if (ReadFileBytes(path) != bytes)
        return ::testing::AssertionFailure() << Utf8(icon) << " does not hold the served icon";
    // The text used for installing has to name the same local file as the row, not the address it
    // came from.
    if (RowInstallText(row).find(icon) == std::wstring::npos)
        return ::testing::AssertionFailure() << "the install text lacks " << Utf8(icon);
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(FetchListsTest, FillsEveryPageAndFetchesEachIconOnce)
{
    std::string today = AdJson("today", Icon("today.png"));
    // Six objects with a bare 7 among them. The icons cover a plain file, a slow one, a missing
    // one, one with a query, a .jpg and a name without an extension.
    std::string favourites = "[" + AdJson("f0", Icon("f0.png")) + "," + AdJson("f1", Icon("slow.png")) + ",7," +
                             AdJson("f2", Icon("gone.png")) + "," + AdJson("f3", Icon("f3.png?v=2")) + "," +
                             AdJson("f4", Icon("f4.jpg")) + "," + AdJson("f5", Icon("f5"), "12") + "]";
    Serve(today, favourites);
    ServeIcon("today.png", "today-bytes");
    ServeIcon("f0.png", "f0-bytes");
    FakeAnswer slow = FakeAnswer::Text(std::string(4000, 's'));
    // 4000 bytes at 8000 a second take about half a second, so the icon arrives in pieces and must
    // still be complete in its file.
    slow.rateBytesPerSecond = 8000;
    web_.Answer("/icons/slow.png", slow);
    web_.Answer("/icons/gone.png", FakeAnswer::Text("no", 404));
    // Served although nobody should ask for it: a fetch of the address with the query would
    // succeed and show up in the request count.
    ServeIcon("f3.png", "never");
    ServeIcon("f4.jpg", "f4-bytes");
    ServeIcon("f5", "f5-bytes");

    TestPages pages(2);
    // The fetch is started for the app page while the search page stands first in the registry, so
    // the order of the records must not decide which page downloads.
    std::vector<AdPageRecord> registry = {pages[1].Record(), pages[0].Record()};  // the search page first
    ASSERT_EQ(RunFetch(pages[0], registry), 0);

    std::string folder = CacheFolder();
    // The cache files keep the answers byte for byte, including the element that makes no row.
    EXPECT_EQ(ReadFileBytes(folder + "\\today"), today);
    EXPECT_EQ(ReadFileBytes(folder + "\\favorite"), favourites);
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        CControlUI* todayRow = pages[p].todayRow;
        EXPECT_EQ(RowText(todayRow, L"AdName"), L"today");
        EXPECT_EQ(RowText(todayRow, L"AdTypeAndSize"), L"休闲 | 12MB");
        EXPECT_TRUE(ShowsIconFile(todayRow, folder, "today-bytes"));
        CAdvertiseListUI* list = pages[p].list;
        ASSERT_EQ(list->GetCount(), 6);  // the number between two objects is skipped
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(RowText(list->GetItemAt(i), L"AdName"), L"f" + std::to_wstring(i));
            // All six rows are in the list, but only the first four are shown.
            EXPECT_EQ(list->GetItemAt(i)->IsVisible(), i < 4);
        }
        EXPECT_TRUE(ShowsIconFile(list->GetItemAt(0), folder, "f0-bytes"));
        EXPECT_TRUE(ShowsIconFile(list->GetItemAt(1), folder, std::string(4000, 's')));
        // An icon that could not be fetched, or was not tried, leaves the web address in the row.
        EXPECT_EQ(RowIcon(list->GetItemAt(2)), WideFromAnsi(Icon("gone.png")));
        EXPECT_EQ(RowIcon(list->GetItemAt(3)), WideFromAnsi(Icon("f3.png?v=2")));
        EXPECT_TRUE(ShowsIconFile(list->GetItemAt(4), folder, "f4-bytes"));
        EXPECT_TRUE(ShowsIconFile(list->GetItemAt(5), folder, "f5-bytes"));
        // A size given as a number shows as empty text.
        EXPECT_EQ(RowText(list->GetItemAt(5), L"AdTypeAndSize"), L"休闲 | ");
    }
    // Only the app page downloads: once per icon, three times for the one that fails, never
    // for the one whose name would hold a query.
    for (const char* name : {"/icons/today.png", "/icons/f0.png", "/icons/slow.png", "/icons/f4.jpg", "/icons/f5"})
        EXPECT_EQ(web_.Requests(name).size(), 1u) << name;
    EXPECT_EQ(web_.Requests("/icons/gone.png").size(), 3u);
    EXPECT_EQ(web_.Requests("/icons/f3.png").size(), 0u);
    EXPECT_EQ(web_.Requests("/pc/getRectGame").size(), 1u);
    EXPECT_EQ(web_.Requests("/pc/getCurrentHot").size(), 1u);
}

TEST_F(FetchListsTest, WrongAnswersFillNothingAndFetchNoIcon)
{
    struct Case {
        const char* what;
        std::string today;
        std::string favourites;
    } cases[] = {
        {"not JSON", "<html>no</html>", "<html>no</html>"},
        {"wrong kinds", "[" + AdJson("t", Icon("t.png")) + "]", AdJson("f", Icon("f.png"))},
        {"members of other kinds", "{\"name\":[1],\"largeIcon\":{}}", "[[1],\"s\",null,3]"},
        {"empty", "", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the answers and requests of the previous case, so the icon count at the end
        // belongs to this one.
        web_.Reset();
        Serve(c.today, c.favourites);
        TestPages pages(2);
        ASSERT_EQ(RunFetch(pages[0], {pages[0].Record(), pages[1].Record()}), 0);
        for (size_t p = 0; p < 2; ++p) {
            // An object whose members have the wrong type is still an object, so the row is filled
            // with empty text. In the other cases there is no object for today, and the text from
            // the skin stays.
            if (std::string(c.what) == "members of other kinds") {
                EXPECT_EQ(RowText(pages[p].todayRow, L"AdName"), L"");
            } else {
                EXPECT_EQ(RowText(pages[p].todayRow, L"AdName"), L"skin name");
            }
            EXPECT_EQ(pages[p].list->GetCount(), 0);
        }
        EXPECT_EQ(IconRequests(), 0u);
    }
}

TEST_F(FetchListsTest, AServiceThatIsDownFillsNothing)
{
    // Replaces the address set by the fixture with a port where nothing listens, so the requests
    // fail at the connection.
    ServiceAt down("http://127.0.0.1:1");
    TestPages pages(2);
    // This row stands for content already there: a failed fetch must not clear the list, so the
    // first page keeps 1 row and the second stays at 0.
    pages[0].list->AddAdvertiseItem(L"cached", L"http://h/c.png", L"t", L"1MB", L"d", L"http://h/c.apk", L"");
    ASSERT_EQ(RunFetch(pages[0], {pages[0].Record(), pages[1].Record()}), 0);
    EXPECT_EQ(RowText(pages[0].todayRow, L"AdName"), L"skin name");
    EXPECT_EQ(pages[0].list->GetCount(), 1);
    EXPECT_EQ(pages[1].list->GetCount(), 0);
    EXPECT_EQ(ReadFileBytes(CacheFolder() + "\\today"), "");
}

TEST_F(FetchListsTest, HugeAnswersAreBoundedAndBadElementsLeftOut)
{
    std::string favourites = "[" + AdJson(std::string(5000, 'n'), "") + ",";
    // Each element is over 100 bytes long, so 10,000 of them make more than 1,000,000 bytes, well
    // past the 262,144 that the file keeps.
    for (int i = 0; i < 10000; ++i)
        favourites += AdJson("a" + std::to_string(i), "") + ",";
    favourites += AdJson("last", "") + "]";
    Serve(AdJson(std::string(5000, 't'), Icon("t.png")), favourites);
    TestPages pages(1);
    // The cache file keeps its first 256 KiB only, which no longer closes the array.
    ASSERT_EQ(RunFetch(pages[0], {pages[0].Record()}), 0);
    EXPECT_EQ(pages[0].list->GetCount(), 0);
    EXPECT_EQ(RowText(pages[0].todayRow, L"AdName"), L"skin name");

    // 2,000 small favourites fit the file; only the first ones are taken.
    std::string many = "[{\"name\":\"" + std::string(5000, 'n') + "\"}";
    // About 46 bytes each, so 2,000 of them and the long first element come to roughly 97,000
    // bytes and the array stays closed.
    for (int i = 0; i < 2000; ++i)
        many += ",{\"name\":\"a" + std::to_string(i) + "\",\"download\":\"file:///C:/../x\"}";
    many += "]";
    web_.Reset();
    Serve("{}", many);
    TestPages again(1);
    ASSERT_EQ(RunFetch(again[0], {again[0].Record()}), 0);
    ASSERT_EQ(again[0].list->GetCount(), static_cast<int>(kMaxFavourites));
    // The element with the 5,000-letter name is left out without using up a place: a0 is the first
    // row and the list still reaches its limit.
    EXPECT_EQ(RowText(again[0].list->GetItemAt(0), L"AdName"), L"a0");
    EXPECT_EQ(IconRequests(), 0u);
}

TEST_F(FetchListsTest, PagesClosedWhileTheFetchRunsAreLeftAlone)
{
    FakeAnswer slow = FakeAnswer::Text("slow-bytes");
    // Keeps the fetch waiting in the icon request long enough for both pages to be removed during
    // it.
    slow.delayMs = 1500;
    web_.Answer("/icons/t.png", slow);
    Serve(AdJson("t", Icon("t.png")), "[" + AdJson("f0", Icon("f0.png")) + "]");
    ServeIcon("f0.png", "f0");
    TestPages pages(2);
    int result = RunFetch(pages[0], {pages[0].Record(), pages[1].Record()}, 30000, [&] {
        // The pages go only once the request has reached the service, so the fetch is certainly
        // under way.
        PumpUntil([&] { return !web_.Requests("/icons/t.png").empty(); }, 10000);
        // Removed from the back, so index 0 still means the first page.
        pages.RemovePage(1);
        pages.RemovePage(0);
    });
    EXPECT_EQ(result, 0);
    // Nothing more was fetched once the pages were gone.
    EXPECT_EQ(web_.Requests("/icons/f0.png").size(), 0u);
}
