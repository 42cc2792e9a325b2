// The tray notifier on its thread in this program, and its menu's exit in a check-mode updater.
#include "ProcessFixture.h"
#include "TrayNotifier.h"
#include "WindowMessages.h"
#include "support/DebugOutputCapture.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>
#include <process.h>

#include <algorithm>

namespace {

int Count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                           [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST(Tray, TheIconIsAddedAnimatedGivesItsBalloonAndGoes)
{
    DebugOutputCapture traces;
    traythread_param param = {GetModuleHandleW(nullptr), nullptr};
    param.thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TrayThreadProc, &param, 0, nullptr));
    HWND tray = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (tray = FindWindowW(L"托盘程序", L"托盘程序")) != nullptr; }, 5000));
    RECT area = {};
    GetWindowRect(tray, &area);
    EXPECT_TRUE(IsRectEmpty(&area));  // shown, as the thread shows it, but of no size
    EXPECT_TRUE(GetWindowLongW(tray, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    ASSERT_TRUE(WaitUntil([&] { return Count(traces.Lines(), "tray NIM_ADD 1") == 1; }, 5000));
    EXPECT_EQ(g_trayIcon.cbSize, 952u);
    EXPECT_EQ(g_trayIcon.uID, 101u);
    EXPECT_EQ(g_trayIcon.uCallbackMessage, WM_TRAY_NOTIFY);
    EXPECT_STREQ(g_trayIcon.szTip, L"托盘程序");
    EXPECT_EQ(Count(traces.Lines(), "tray timer 2400"), 1);

    // The first change comes 2400 ms after the start, then one every 400 ms.
    ASSERT_TRUE(WaitUntil([&] { return Count(traces.Lines(), "tray timer 400") >= 2; }, 5000));
    EXPECT_NE(g_trayIcon.hIcon, nullptr);

    PostMessageW(tray, WM_TRAY_NOTIFY, 101, WM_LBUTTONDOWN);
    ASSERT_TRUE(WaitUntil([&] { return Count(traces.Lines(), "tray balloon 1") == 1; }, 5000));
    EXPECT_STREQ(g_trayIcon.szInfo, L"检查更新版本...！");
    EXPECT_STREQ(g_trayIcon.szInfoTitle, L"托盘程序");
    EXPECT_EQ(Count(traces.Lines(), "tray timer 2400"), 2);
    Sleep(500);
    // Without a desktop's own tray, Wine shows its icons in a small window at the top left;
    // the shot is that corner four times enlarged.
    const int cx = 168, cy = 48, zoom = 4;
    const std::vector<DWORD> corner = CaptureScreen({0, 0, cx, cy});
    std::vector<DWORD> enlarged(static_cast<size_t>(cx * zoom) * cy * zoom);
    for (int y = 0; y < cy * zoom; ++y)
        for (int x = 0; x < cx * zoom; ++x)
            enlarged[static_cast<size_t>(y) * cx * zoom + x] = corner[static_cast<size_t>(y / zoom) * cx + x / zoom];
    SavePng(WideFromAnsi(ProgramFolder() + "\\..\\renovel-tray.png"), cx * zoom, cy * zoom, enlarged);

    // The shell came back: the icon is added again.
    PostMessageW(tray, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Count(traces.Lines(), "tray NIM_ADD") == 2; }, 5000));

    StopTray(param);
    EXPECT_EQ(param.thread, nullptr);
    EXPECT_GE(Count(traces.Lines(), "tray NIM_DELETE 1"), 1);
    EXPECT_GE(Count(traces.Lines(), "tray GetMessage OVER."), 1);
}

class TrayExit : public ::testing::Test, public UpdaterProcessFixture {
protected:
    TrayExit() : UpdaterProcessFixture("tray exit") {}
};

TEST_F(TrayExit, TheMenusExitEndsTheUpdaterWithZeroWhileItDownloads)
{
    Folder().WriteCurjson("1.2.0");
    StartMain();
    TempDir source("pkg");
    PackageBuilder().AddBasics("1.3.0").WriteTo(source.File("Update.zip"));
    FakeAnswer slow = FakeAnswer::File(source.File("Update.zip"));
    slow.rateBytesPerSecond = 2000;
    Web().Answer("/files/Update.zip", slow);
    Web().Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText("1.3.0", Web().Url("/files/Update.zip"))));
    Child* updater = StartCheck();
    ASSERT_TRUE(Web().WaitForRequests(1, "/files/Update.zip"));
    HWND tray = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            tray = FindWindowW(L"托盘程序", L"托盘程序");
            DWORD owner = 0;
            return tray != nullptr && GetWindowThreadProcessId(tray, &owner) && owner == updater->Id();
        },
        10000));
    // The menu's item posts WM_DESTROY to the tray window.
    PostMessageW(tray, WM_DESTROY, 0, 0);
    EXPECT_EQ(updater->Wait(10000), 0u);
    EXPECT_EQ(ReturnMessages(), 0);
    EXPECT_FALSE(DirExists(Folder().File("autoupdate\\temp")));
}

}  // namespace
