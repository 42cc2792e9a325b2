// Fixtures of the list tests: the page library's program folder (its VellApp.db removed
// before each case, the skins as resource folder, the temporary folder redirected into a
// fresh folder so that the advert cache is the case's own), pages with a today row and an
// advert list on a paint manager without a display, and the UI thread's side of the fetch.
#pragma once

#include "AdPageRegistry.h"
#include "AdvertiseListUI.h"
#include "FetchLists.h"
#include "support/TempDir.h"
#include "UiTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ListsTest : public ::testing::Test {
protected:
    ListsTest();
    ~ListsTest() override;

    std::string DatabasePath() const { return ProgramFolder() + "\\VellApp.db"; }
    // The advert cache folder every list of this case uses.
    // (the temporary folder ends in a backslash, so the path holds two there)
    std::string CacheFolder() const { return temp_.Path() + "\\\\Tovira\\apkicons\\advertise"; }

    TempDir temp_{"lists"};

private:
    std::wstring oldTmp_;
    std::wstring oldTemp_;
};

// Makes the skin class "AdvertiseList".
class ListCallback : public UiLib::IDialogBuilderCallback {
public:
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;
};

// One page: a container holding a today row "AdItem" and a list "AdList".
struct TestPage {
    UiLib::CContainerUI* root = nullptr;
    UiLib::CControlUI* todayRow = nullptr;
    CAdvertiseListUI* list = nullptr;

    AdPageRecord Record() const { return MakeAdPageRecord(todayRow, list); }
};

// Pages side by side in one headless window; RemovePage deletes one while the others live.
class TestPages {
public:
    explicit TestPages(int count);
    TestPage& operator[](size_t i) { return pages_.at(i); }
    void RemovePage(size_t i);
    HeadlessWindow& Window() { return window_; }

private:
    HeadlessWindow window_{1000, 800};
    ListCallback callback_;
    std::vector<TestPage> pages_;
};

// Runs FetchLists on a thread of its own against pages, its closures sent to a dispatcher on
// the test's thread, and pumps until it ends (at most ms); its result, or -2 when it did not
// end in time.
int RunFetch(const TestPage& own, const std::vector<AdPageRecord>& pages, DWORD ms = 30000,
             const std::function<void()>& whileRunning = nullptr);

// Texts of a row's named controls.
std::wstring RowText(UiLib::CControlUI* row, const wchar_t* name);
std::wstring RowIcon(UiLib::CControlUI* row);
std::wstring RowInstallText(UiLib::CControlUI* row);
std::wstring RowDetail(UiLib::CControlUI* row);
std::string Utf8(const std::wstring& text);
