// The whole update from a released program folder (its path holds blanks) to the next release:
// Dovreler.exe starts Renovel.exe, which finds 1.3.0, and the user installs it.
#include "CurjsonVersion.h"
#include "ProcessFixture.h"
#include "WindowMessages.h"
#include "support/ScreenCapture.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr POINT kOk = {222, 330};
constexpr POINT kDone = {300, 206};

std::string Release(const char* version) { return SignedHelper(std::string("release-") + version); }

int Height(HWND window)
{
    RECT rc = {};
    GetWindowRect(window, &rc);
    return rc.bottom - rc.top;
}

void SaveScreenShot(const std::string& name)
{
    Sleep(500);
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SavePng(WideFromAnsi(ProgramFolder() + "\\..\\" + name + ".png"), screen.right, screen.bottom, CaptureScreen(screen));
}

class RoundTrip : public ::testing::Test {
protected:
    RoundTrip()
        : folder_("round trip"), state_("round trip state"), service_("DOVRELER_WEB_SERVICE", web_.BaseUrl()),
          site_("DOVRELER_WEB_SITE", web_.BaseUrl()), download_("DOVRELER_DOWNLOAD_HOST", web_.BaseUrl()),
          connectivity_("DOVRELER_CONNECTIVITY_HOST", web_.BaseUrl())
    {
        if (!CopyFolder(Release("1.2.0") + "\\Dovreler", Path()))
            throw std::runtime_error("cannot lay out the released program folder");
    }
    ~RoundTrip() override { EndUpdaterAndMainProgram(); }

    std::string Path() const { return folder_.Path() + "\\Program Files (x86)"; }
    std::string File(const std::string& relative) const { return Path() + "\\" + relative; }
    Child& StartProgram()
    {
        children_.push_back(std::make_unique<Child>("\"" + File("Dovreler.exe") + "\"", Path()));
        return *children_.back();
    }

    TempDir folder_;
    FakeWebService web_;
    StandinStateRoot state_;
    ScopedEnvironment service_, site_, download_, connectivity_;
    std::vector<std::unique_ptr<Child>> children_;
};

TEST_F(RoundTrip, TheReleasedProgramUpdatesItselfToTheNextRelease)
{
    web_.ServeFile("/files/Update.zip", Release("1.3.0") + "\\Update.zip");
    web_.Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText("1.3.0", web_.Url("/files/Update.zip"))));
    ASSERT_EQ(ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\curjson"))), "1.2.0");

    Child& main = StartProgram();
    ASSERT_NE(WaitForProcessWindow(L"UIMainFrame", main.Id(), 30000), nullptr);
    HWND window = WaitForProcessWindow(L"Updater", 0, 30000);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), FindMainWindow());
    ASSERT_TRUE(WaitUntil([&] { return (GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX) == 0; }, 5000));
    SaveScreenShot("renovel-roundtrip-over-main");  // also lets the window settle before the click

    ClickAt(window, kOk.x, kOk.y);
    EXPECT_NE(main.Wait(15000), STILL_ACTIVE);
    ASSERT_TRUE(WaitUntil([&] { return Height(window) == 259; }, 30000));
    SaveWindowShot(window, "renovel-roundtrip-done");

    EXPECT_EQ(ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\curjson"))), "1.3.0");
    EXPECT_EQ(ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\oldjson"))), "1.2.0");
    for (const char* name : {"Dovreler.exe", "Renovel.exe", "UiLib_u.dll", "libcurl.dll", "autoupdate\\curjson"})
        EXPECT_TRUE(FileExists(File(std::string("autoupdate\\localold\\-1.3.0\\") + name))) << name;
    EXPECT_EQ(ReadFileBytes(File("Dovreler.exe")), ReadFileBytes(Release("1.3.0") + "\\Dovreler\\Dovreler.exe"));
    const bool reported = WaitUntil(
        [&] {
            for (const FakeRequest& r : web_.Requests())
                if (r.path.find("/type/4/state/1/version/1.2.0/msg/UpTo1.3.0") != std::string::npos)
                    return true;
            return false;
        },
        10000);
    EXPECT_TRUE(reported);

    ClickAt(window, kDone.x, kDone.y);
    ASSERT_TRUE(WaitUntil([] { return FindMainWindow() != nullptr && IsWindowVisible(FindMainWindow()); }, 30000));
    Sleep(2000);  // the shell's second start has found the first
    EXPECT_EQ(ProcessesNamed(L"Dovreler.exe").size(), 1u);
    EXPECT_EQ(ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\curjson"))), "1.3.0");

    // The restarted program's version dialog, through its settings menu (a shot: its label is
    // drawn, not a window text).
    HWND restarted = FindMainWindow();
    DWORD restartedId = 0;
    GetWindowThreadProcessId(restarted, &restartedId);
    ClickAt(restarted, 920, 15);  // BtnSet
    HWND menu = WaitForProcessWindow(L"UiLibMenuWnd", restartedId, 10000);
    ASSERT_NE(menu, nullptr);
    Sleep(300);
    ClickAt(menu, 66, 4 + 28 * 2 + 14);  // MenuVer, the third item
    HWND version = WaitForProcessWindow(L"VellVer", restartedId, 10000);
    ASSERT_NE(version, nullptr);
    SaveWindowShot(version, "renovel-roundtrip-version");
}

TEST_F(RoundTrip, WithTheNewestVersionTheProgramStartsWithoutAnUpdaterWindow)
{
    web_.Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText("1.2.0", web_.Url("/files/Update.zip"))));
    Child& main = StartProgram();
    ASSERT_NE(WaitForProcessWindow(L"UIMainFrame", main.Id(), 30000), nullptr);
    ASSERT_TRUE(web_.WaitForRequests(1, "/pc/updateSoftware", 20000));
    EXPECT_TRUE(WaitUntil([] { return ProcessesNamed(L"Renovel.exe").empty(); }, 10000));
    EXPECT_EQ(WaitForProcessWindow(L"Updater", 0, 500), nullptr);
    EXPECT_TRUE(main.Running());
}

}  // namespace
