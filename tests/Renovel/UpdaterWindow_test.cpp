// The updater's copy with its window over a stand-in main program: pages, clicks, the install.
#include "ProcessFixture.h"
#include "WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Client points of the skin's buttons.
constexpr POINT kOk = {222, 330};
constexpr POINT kCancel = {392, 330};
constexpr POINT kDone = {300, 206};

int Height(HWND window)
{
    RECT rc = {};
    GetWindowRect(window, &rc);
    return rc.bottom - rc.top;
}

// The program's files: the snapshot without the updater's own working files (package, newjson,
// its copy), but with the installed version record.
std::vector<std::pair<std::string, std::string>> ProgramFiles(std::vector<std::pair<std::string, std::string>> files)
{
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const auto& file) {
                                   return file.first.rfind("autoupdate\\", 0) == 0 && file.first != "autoupdate\\curjson";
                               }),
                files.end());
    return files;
}

// The copy's window once its skin's "windowinit" has come (the maximise box is gone then).
HWND WaitForUpdaterWindow(DWORD processId)
{
    HWND window = WaitForProcessWindow(L"Updater", processId);
    if (window && !WaitUntil([&] { return (GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX) == 0; }, 10000))
        return nullptr;
    Sleep(200);
    return window;
}

POINT TopLeft(HWND window)
{
    RECT rc = {};
    GetWindowRect(window, &rc);
    return {rc.left, rc.top};
}

class UpdaterWindow : public ::testing::Test, public UpdaterProcessFixture {
protected:
    UpdaterWindow() : UpdaterProcessFixture("upd window") {}

    // A package to 1.3.0 (or the version given) whose Dovreler.exe is the stand-in main program.
    void OfferPackage(const std::string& version)
    {
        Folder().WriteCurjson("1.2.0");
        Folder().Write("skin\\old.png", "old skin");
        PackageBuilder package;
        package.AddBasics(version)
            .AddText("Dovreler.exe", ReadFileBytes(SignedHelper("renovel_fake_main.exe")))
            .AddText("skin/old.png", "new skin")
            .AddText("skin/Index/added.png", "added");
        package.WriteTo(source_.File("Update.zip"));
        Offer(version, source_.File("Update.zip"));
    }

    TempDir source_{"pkg"};
};

TEST_F(UpdaterWindow, AMinorVersionAsksFirstAndCancelChangesNothing)
{
    OfferPackage("1.3.0");
    Child* main = StartMain();
    const auto before = ProgramFiles(Snapshot());
    Child* copy = StartCopy("1.3.0");
    HWND window = WaitForProcessWindow(L"Updater", copy->Id());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), FindMainWindow());
    RECT rc = {};
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.right - rc.left, 602);
    EXPECT_EQ(rc.bottom - rc.top, 402);
    // Gone once the skin's "windowinit" has come.
    EXPECT_TRUE(WaitUntil([&] { return (GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX) == 0; }, 5000));
    SaveWindowShot(window, "renovel-page0");

    // A double click on the caption does not maximise it.
    PostMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(rc.left + 100, rc.top + 50));
    Sleep(300);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(Height(window), 402);

    ClickAt(window, kCancel.x, kCancel.y);
    EXPECT_EQ(copy->Wait(10000), 0u);
    EXPECT_TRUE(main->Running());
    EXPECT_EQ(ProgramFiles(Snapshot()), before);
}

TEST_F(UpdaterWindow, OkClosesAMainProgramThatIgnoresQuitInstallsAndDoneStartsTheNewOne)
{
    OfferPackage("1.3.0");
    Child* main = StartMain(true);
    const std::string oldMain = Folder().Read("Dovreler.exe");
    Child* copy = StartCopy("1.3.0", "00-1A", "Windows%207%20SP1");
    HWND window = WaitForUpdaterWindow(copy->Id());
    ASSERT_NE(window, nullptr);
    const POINT corner = TopLeft(window);
    ClickAt(window, kOk.x, kOk.y);

    EXPECT_EQ(main->Wait(15000), 0u);  // terminated, as it would not end by itself
    ASSERT_TRUE(WaitUntil([&] { return Height(window) == 305; }, 10000));
    SaveWindowShot(window, "renovel-page1");
    // Closing is ignored while the install runs.
    ClickAt(window, 580, 24);
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return Height(window) == 259; }, 20000));
    EXPECT_TRUE(copy->Running());
    EXPECT_EQ(TopLeft(window).x, corner.x);
    EXPECT_EQ(TopLeft(window).y, corner.y);
    SaveWindowShot(window, "renovel-page2");

    EXPECT_EQ(Folder().Read("skin\\old.png"), "new skin");
    EXPECT_EQ(Folder().Read("skin\\Index\\added.png"), "added");
    EXPECT_EQ(Folder().Read("autoupdate\\localold\\-1.3.0\\skin\\old.png"), "old skin");
    EXPECT_EQ(Folder().Read("autoupdate\\localold\\-1.3.0\\Dovreler.exe"), oldMain);
    EXPECT_FALSE(FileExists(Folder().File("autoupdate\\localold\\-1.3.0\\skin\\Index\\added.png")));
    EXPECT_EQ(Folder().Read("autoupdate\\curjson"), CurjsonText("1.3.0"));
    ASSERT_TRUE(Web().WaitForRequests(1, "/pc/saveInstallLog/mac/00-1A/os/Windows 7 SP1/type/4/state/1/version/1.2.0/msg/UpTo1.3.0"));

    ClickAt(window, kDone.x, kDone.y);
    EXPECT_EQ(copy->Wait(10000), 0u);
    ASSERT_TRUE(WaitUntil([] { return FindMainWindow() != nullptr; }, 15000));
    Sleep(1500);  // the second start has found the first
    EXPECT_EQ(ProcessesNamed(L"Dovreler.exe").size(), 1u);
    for (DWORD id : ProcessesNamed(L"Dovreler.exe")) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
        TerminateProcess(process, 0);
        CloseHandle(process);
    }
}

TEST_F(UpdaterWindow, AMajorVersionInstallsWithoutAClick)
{
    OfferPackage("2.0.0");
    Child* main = StartMain();
    Child* copy = StartCopy("2.0.0");
    HWND window = WaitForProcessWindow(L"Updater", copy->Id());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main->Wait(10000), 0u);  // ended on WM_QUIT
    ASSERT_TRUE(WaitUntil([&] { return Height(window) == 259; }, 20000));
    EXPECT_EQ(Folder().Read("autoupdate\\curjson"), CurjsonText("2.0.0"));
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close command ends it on the done page
    EXPECT_EQ(copy->Wait(10000), 0u);
    EXPECT_EQ(FindMainWindow(), nullptr);
}

TEST_F(UpdaterWindow, WithoutAMainProgramNothingIsShownOrInstalled)
{
    OfferPackage("2.0.0");
    const auto before = ProgramFiles(Snapshot());
    Child* copy = StartCopy("2.0.0");
    EXPECT_EQ(copy->Wait(20000), 0u);
    EXPECT_EQ(WaitForProcessWindow(L"Updater", 0, 500), nullptr);
    EXPECT_EQ(ProgramFiles(Snapshot()), before);
    EXPECT_EQ(Folder().Read("autoupdate\\curjson"), CurjsonText("1.2.0"));
}

TEST_F(UpdaterWindow, ASecondCopyBringsTheFirstWindowBack)
{
    OfferPackage("1.3.0");
    StartMain();
    Child* first = StartCopy("1.3.0");
    HWND window = WaitForProcessWindow(L"Updater", first->Id());
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(window) != 0; }, 5000));
    Child* second = StartCopy("1.3.0");
    EXPECT_EQ(second->Wait(20000), 0u);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(window); }, 5000));
    EXPECT_TRUE(first->Running());
}

}  // namespace
