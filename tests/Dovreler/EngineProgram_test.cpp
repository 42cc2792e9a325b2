// Dovreler.exe installing the emulator for real in a program folder of its own: the start-up
// worker learns of a version, the download engine fetches the installer from the fake web
// service, the signature is checked and the emulator stand-in installs. Screenshots of the
// emulator page mid-download, after the install and of the environment check go to the build
// folder (build/engine-*.png).
#include "DovrelerFolder.h"
#include "MainTestSupport.h"
#include "support/ScreenCapture.h"
#include "support/StandinStateRoot.h"
#include "support/TestSigning.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kInstaller[] = "C:\\ToVira\\tovira.exe";
constexpr char kOldEmulator[] = "[emulator]\ninstalled=1\nstate=stopped\ninstaller=C:\\old\\tovira.exe\n";
constexpr POINT kEmulatorTab = {510, 45};
constexpr char kGlutTitle[] = "\xB5\xDA\xD2\xBB\xB8\xF6OpenGL\xB3\xCC\xD0\xF2";  // "第一个OpenGL程序" in GBK
constexpr POINT kBtnSet = {920, 15};
// The emulator item's progress bar, in the main window's client area.
constexpr RECT kProgressBar = {141, 250, 661, 268};
// The check rows' state marks (green once a row is done).
constexpr RECT kCheckMarks = {286, 240, 310, 388};

struct Shot {
    RECT area;
    std::vector<DWORD> pixels;
    // Pixels of a client rectangle near the colour (within 40 per channel).
    int Count(const RECT& client, DWORD colour) const
    {
        int n = 0;
        for (int y = client.top; y < client.bottom; ++y)
            for (int x = client.left; x < client.right; ++x) {
                const DWORD c = pixels[static_cast<size_t>(y) * (area.right - area.left) + x];
                bool alike = true;
                for (int shift : {0, 8, 16})
                    alike = alike && abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) < 40;
                n += alike;
            }
        return n;
    }
};

// The window's client area, saved as build\engine-<name>.png.
Shot Screenshot(HWND window, const std::string& name)
{
    RECT rc;
    GetClientRect(window, &rc);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    Shot shot{rc, CaptureScreen(rc)};
    const std::string build = BuildProgramFolder().substr(0, BuildProgramFolder().find_last_of('\\'));
    EXPECT_TRUE(SavePng(FromUtf8(build + "\\engine-" + name + ".png"), rc.right - rc.left, rc.bottom - rc.top,
                        shot.pixels));
    return shot;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(100);
    }
    return true;
}

class EngineProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteFileA(kInstaller);
        for (const char* dll : {"Quenby.dll", "xldl.dll"})
            ASSERT_TRUE(CopyFileA((BuildProgramFolder() + "\\" + dll).c_str(), folder.File(dll).c_str(), FALSE)) << dll;
        WriteTrustSetting(Settings(), "EmulatorInstaller", TestSignerThumbprint());
        peers.service.Answer("/pc/updateSimulators", FakeAnswer::Text("{\"version\":\"2.0\"}"));
    }
    std::string Settings() const { return folder.File("data\\VellConfig.ini"); }
    std::string StoredVersion() const
    {
        char value[100] = {};
        GetPrivateProfileStringA("SimulatorVersion", "value", "", value, sizeof value, Settings().c_str());
        return value;
    }
    bool EmulatorInstalled() const
    {
        const std::string ini = ReadFileBytes(standins.File("quenby", "emulator.ini"));
        return ini.find("installed=1") != std::string::npos;
    }
    bool Called(const char* library, const char* name) const
    {
        const std::vector<std::string> calls = standins.CallNames(library);
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }

    MainTestPeers peers;
    StandinStateRoot standins{"engprog"};
    DovrelerFolder folder{"engine"};
};

TEST_F(EngineProgramTest, AForcedInstallShowsItsProgressAndEndsInstalled)
{
    FakeAnswer slow = FakeAnswer::File(TestSigningFile("installer-signed.exe"));
    slow.rateBytesPerSecond = 16 * 1024;  // about six seconds
    peers.service.Answer("/upload/tovira.exe", slow);
    RunningProgram program(folder.Exe());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    PostClick(window, kEmulatorTab);

    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<FakeRequest> got = peers.service.Requests("/upload/tovira.exe");
            return !got.empty() && got.back().bytes > 40000 && !got.back().done;
        },
        30000))
        << "no download under way";
    Sleep(1200);  // a progress poll
    const Shot during = Screenshot(window, "downloading");
    EXPECT_GT(during.Count(kProgressBar, 0x42C737), 200) << "the progress bar";

    ASSERT_TRUE(WaitFor([&] { return EmulatorInstalled() && StoredVersion() == "2.0"; }, 30000))
        << "installed: " << EmulatorInstalled() << ", stored '" << StoredVersion() << "'";
    Sleep(1000);
    const Shot after = Screenshot(window, "installed");
    EXPECT_EQ(after.Count(kProgressBar, 0x42C737), 0) << "the progress bar is gone";
    EXPECT_TRUE(Called("quenby", "InstallSimulator"));
    EXPECT_TRUE(FileExists(kInstaller));
    EXPECT_EQ(program.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
}

struct RefusedCase {
    const char* name;
    const char* fixture;  // NULL: 404
    bool upgrade;         // an older emulator (1.5) is installed
};

class EngineProgramRefused : public EngineProgramTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(EngineProgramRefused, InstallsNothingAndKeepsWhatWasThere)
{
    const RefusedCase& c = GetParam();
    if (c.fixture != nullptr)
        peers.service.Answer("/upload/tovira.exe", FakeAnswer::File(TestSigningFile(c.fixture)));
    if (c.upgrade) {
        WriteFileBytes(standins.File("quenby", "emulator.ini"), kOldEmulator);
        WritePrivateProfileStringA("SimulatorVersion", "value", "1.5", Settings().c_str());
    }
    RunningProgram program(folder.Exe());
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Called("xldl", "XL_UnInit"); }, 30000)) << "the download did not end";
    Sleep(1500);
    EXPECT_FALSE(Called("quenby", "InstallSimulator"));
    EXPECT_FALSE(Called("quenby", "UninstallSimulator"));
    EXPECT_FALSE(FileExists(kInstaller));
    EXPECT_EQ(StoredVersion(), c.upgrade ? "1.5" : "");
    EXPECT_EQ(EmulatorInstalled(), c.upgrade);
    EXPECT_EQ(program.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
}

INSTANTIATE_TEST_SUITE_P(Installers, EngineProgramRefused,
                         ::testing::Values(RefusedCase{"unsigned", "installer-unsigned.exe", false},
                                           RefusedCase{"other_signer", "installer-other.exe", true},
                                           RefusedCase{"changed_after_signing", "installer-tampered.exe", true},
                                           RefusedCase{"not_found", nullptr, true}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(EngineProgramTest, TheEnvironmentCheckEndsWithFourOks)
{
    WriteFileBytes(standins.File("quenby", "emulator.ini"), kOldEmulator);
    WritePrivateProfileStringA("SimulatorVersion", "value", "2.0", Settings().c_str());
    RunningProgram program(folder.Exe());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    Sleep(1000);
    for (int run = 0; run < 2; ++run) {
        PostClick(window, kBtnSet);
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"UiLibMenuWnd", nullptr)) != nullptr; }, 5000));
        Sleep(300);
        PostClick(menu, {60, 4 + 28 + 14});  // MenuSys
        // Whoever closes GLUT's window while the check reads the version ends nothing.
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 4000) {
            HWND glut = nullptr;
            while ((glut = FindWindowExA(nullptr, glut, nullptr, kGlutTitle)) != nullptr) {
                DWORD owner = 0;
                GetWindowThreadProcessId(glut, &owner);
                DWORD_PTR result = 0;
                if (owner == program.Id())
                    SendMessageTimeoutW(glut, WM_CLOSE, 0, 0, SMTO_NORMAL, 1000, &result);
            }
            Sleep(1);
        }
    }
    const Shot check = Screenshot(window, "check");
    EXPECT_GT(check.Count(kCheckMarks, 0x42C737), 4 * 150) << "four green marks";
    EXPECT_EQ(program.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
}

}  // namespace
