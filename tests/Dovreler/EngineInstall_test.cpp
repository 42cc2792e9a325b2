// The emulator's install and upgrade against the real stand-ins: the download engine xldl.dll
// fetching the installer from the fake web service, the signature check, and Quenby.dll's
// emulator in the test's state folder.
#include "EngineInstall.h"

#include "EngineRecorder.h"
#include "QuenbyBinding.h"
#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"
#include "support/TestSigning.h"

#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr char kInstallerPath[] = "/upload/tovira.exe";
constexpr char kOldEmulator[] = "[emulator]\ninstalled=1\nstate=stopped\ninstaller=C:\\old\\tovira.exe\n";

class EngineInstallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TestSignerThumbprint().size(), 40u); }

    EngineDownloadTask* Task() const
    {
        EngineDownloadTask* task = new EngineDownloadTask;
        const std::string url = web.Url(kInstallerPath);
        strncpy(task->url, url.c_str(), sizeof task->url - 1);
        task->setup.enginePath = WideFromAnsi(ProgramFolder() + "\\xldl.dll");
        task->setup.folder = WideFromAnsi(dir.Path() + "\\ToVira\\");
        task->setup.expectedSigner = TestSignerThumbprint();
        task->setup.window = recorder.Handle();
        task->setup.pollMs = 100;
        task->setup.stallMs = 3000;
        return task;
    }

    // Runs one install (an upgrade through EngineUpgradeThread) to its end.
    LPARAM Run(EngineDownloadTask* task, bool upgrade)
    {
        HANDLE thread = reinterpret_cast<HANDLE>(
            _beginthreadex(nullptr, 0, upgrade ? EngineUpgradeThread : EngineDownloadThread, task, 0, nullptr));
        EXPECT_NE(thread, nullptr);
        CloseHandle(thread);
        EXPECT_TRUE(recorder.WaitForEnd(30000)) << "no end";
        return recorder.ends.empty() ? -1 : recorder.ends.front();
    }
    LPARAM Run(bool upgrade = false) { return Run(Task(), upgrade); }

    std::string Installer() const { return dir.Path() + "\\ToVira\\tovira.exe"; }
    void SetEmulator(const char* ini) const { WriteFileBytes(standins.File("quenby", "emulator.ini"), ini); }
    bool EmulatorInstalled() const
    {
        QuenbyBinding quenby;
        int state = -1;
        quenby.CheckSimulatorState(&state);
        return state != kQuenbyNotInstalled && state != -1;
    }
    std::string EmulatorIni() const { return ReadFileBytes(standins.File("quenby", "emulator.ini")); }
    std::vector<std::string> QuenbyCalls() const { return standins.CallNames("quenby"); }
    bool Called(const char* name) const
    {
        const std::vector<std::string> calls = QuenbyCalls();
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }

    FakeWebService web;
    StandinStateRoot standins{"engine"};
    TempDir dir{"engine"};
    EngineRecorder recorder;
};

TEST_F(EngineInstallTest, ASignedInstallerIsDownloadedCheckedAndInstalled)
{
    web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile("installer-signed.exe")));
    ASSERT_FALSE(EmulatorInstalled());
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(EmulatorInstalled());
    EXPECT_TRUE(Called("InstallSimulator"));
    EXPECT_NE(EmulatorIni().find("installer=" + Installer()), std::string::npos) << EmulatorIni();
    EXPECT_EQ(ReadFileBytes(Installer()), ReadFileBytes(TestSigningFile("installer-signed.exe")));
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_EQ(recorder.progress.back().done, recorder.progress.back().total);
}

struct RefusedCase {
    const char* name;
    const char* fixture;  // NULL: the service answers 404
    bool upgrade;
};

class EngineRefusedInstall : public EngineInstallTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is installed and nothing is removed: the file that failed is gone, and on an upgrade
// the old emulator is still there.
TEST_P(EngineRefusedInstall, EndsAsFailedWithoutTouchingTheEmulator)
{
    const RefusedCase& c = GetParam();
    if (c.fixture != nullptr)
        web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile(c.fixture)));
    if (c.upgrade)
        SetEmulator(kOldEmulator);
    EXPECT_EQ(Run(c.upgrade), 0);
    EXPECT_FALSE(Called("InstallSimulator"));
    EXPECT_FALSE(Called("UninstallSimulator"));
    EXPECT_FALSE(FileExists(Installer()));
    EXPECT_EQ(EmulatorInstalled(), c.upgrade);
    if (c.upgrade) {
        EXPECT_NE(EmulatorIni().find("installer=C:\\old\\tovira.exe"), std::string::npos) << EmulatorIni();
    }
}

INSTANTIATE_TEST_SUITE_P(Installers, EngineRefusedInstall,
                         ::testing::Values(RefusedCase{"unsigned", "installer-unsigned.exe", false},
                                           RefusedCase{"other_signer", "installer-other.exe", false},
                                           RefusedCase{"changed_after_signing", "installer-tampered.exe", false},
                                           RefusedCase{"not_found", nullptr, false},
                                           RefusedCase{"upgrade_unsigned", "installer-unsigned.exe", true},
                                           RefusedCase{"upgrade_other_signer", "installer-other.exe", true},
                                           RefusedCase{"upgrade_changed", "installer-tampered.exe", true},
                                           RefusedCase{"upgrade_not_found", nullptr, true}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(EngineInstallTest, WithoutAnExpectedSignerEvenASignedInstallerIsRefused)
{
    web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile("installer-signed.exe")));
    EngineDownloadTask* task = Task();
    task->setup.expectedSigner.clear();
    EXPECT_EQ(Run(task, false), 0);
    EXPECT_FALSE(Called("InstallSimulator"));
    EXPECT_FALSE(FileExists(Installer()));
}

// The old emulator goes only once the checked installer is in place, and then right before the
// install from it.
TEST_F(EngineInstallTest, AnUpgradeRemovesTheOldEmulatorOnlyBeforeInstallingTheCheckedOne)
{
    web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile("installer-signed.exe")));
    SetEmulator(kOldEmulator);
    EXPECT_EQ(Run(true), 1);
    std::vector<std::string> calls = QuenbyCalls();
    calls.erase(std::remove(calls.begin(), calls.end(), "CheckSimulatorState"), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "Init", "UninstallSimulator", "InstallSimulator"}));
    EXPECT_TRUE(EmulatorInstalled());
    EXPECT_NE(EmulatorIni().find("installer=" + Installer()), std::string::npos) << EmulatorIni();
}

// An install that was made but left no emulator, or one that was never made, is no success.
TEST_F(EngineInstallTest, SuccessOnlyWhenTheEmulatorReadsInstalledAfterTheInstall)
{
    web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile("installer-signed.exe")));
    standins.WriteScript("quenby", "[results]\nInstallSimulator=0\n");
    EXPECT_EQ(Run(), 0) << "the install did nothing";
    EXPECT_TRUE(Called("InstallSimulator"));
    EXPECT_FALSE(EmulatorInstalled());
}

TEST_F(EngineInstallTest, AnEmulatorAlreadyThereIsNotInstalledOver)
{
    web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile("installer-signed.exe")));
    SetEmulator(kOldEmulator);
    EXPECT_EQ(Run(false), 0);
    EXPECT_FALSE(Called("InstallSimulator"));
    EXPECT_TRUE(EmulatorInstalled());
}

TEST_F(EngineInstallTest, TheEngineFailingEndsTheInstallAsFailed)
{
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"init", "[results]\nXL_Init=0\n"},
        {"no task", "[results]\nXL_CreateTaskByURL=0\n"},
        {"no start", "[results]\nXL_StartTask=0\n"},
    };
    web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile("installer-signed.exe")));
    for (const auto& c : cases) {
        recorder.ends.clear();
        standins.WriteScript("xldl", c.script);
        EXPECT_EQ(Run(), 0) << c.name;
        EXPECT_FALSE(Called("InstallSimulator")) << c.name;
    }
    EngineDownloadTask* task = Task();
    task->setup.enginePath = WideFromAnsi(dir.File("no-such-engine.dll"));
    recorder.ends.clear();
    EXPECT_EQ(Run(task, false), 0) << "no engine library";
}

// A task whose figures never move (the engine keeps the record as it was) ends after its
// stall limit, and the record's figures are passed on as they are.
TEST_F(EngineInstallTest, ATaskThatNeverEndsIsGivenUp)
{
    web.Answer(kInstallerPath, FakeAnswer::File(TestSigningFile("installer-signed.exe")));
    std::string polls = "1";
    for (int i = 0; i < 100; ++i)
        polls += ",1";
    standins.WriteScript("xldl", "[results]\nXL_QueryTaskInfoEx=" + polls + "\n");
    const DWORD start = GetTickCount();
    EXPECT_EQ(Run(), 0);
    EXPECT_LT(GetTickCount() - start, 15000u);
    EXPECT_FALSE(Called("InstallSimulator"));
    for (const EngineProgress& p : recorder.progress)
        EXPECT_EQ(p.total, 0) << "the untouched record";
}

// A slow body shows its progress: rising figures up to the whole file.
TEST_F(EngineInstallTest, ProgressRisesToTheWholeFile)
{
    const std::string installer = ReadFileBytes(TestSigningFile("installer-signed.exe"));
    FakeAnswer slow = FakeAnswer::File(TestSigningFile("installer-signed.exe"));
    slow.rateBytesPerSecond = static_cast<int>(installer.size() / 2);
    web.Answer(kInstallerPath, slow);
    EXPECT_EQ(Run(), 1);
    ASSERT_GE(recorder.progress.size(), 3u);
    double last = 0;
    bool between = false;
    for (const EngineProgress& p : recorder.progress) {
        EXPECT_GE(p.done, last);
        last = p.done;
        if (p.done > 0 && p.done < p.total) {
            between = true;
            EXPECT_EQ(p.total, static_cast<double>(installer.size()));
        }
    }
    EXPECT_TRUE(between) << "a figure between start and end";
    EXPECT_EQ(recorder.progress.back().done, static_cast<double>(installer.size()));
}

TEST_F(EngineInstallTest, TheProgressCallbackReportsForATaskOnly)
{
    EXPECT_EQ(DownloadProgressCallback(nullptr, 100, 50, 0, 0), 0);
    EngineDownloadTask* task = Task();
    EXPECT_EQ(DownloadProgressCallback(task, 1000, 250, 7, 3), 0);
    EXPECT_EQ(task->total, 1000);
    EXPECT_EQ(task->done, 250);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    ASSERT_EQ(recorder.progress.size(), 1u) << "one post, none without a task";
    EXPECT_EQ(recorder.progress[0].done, 250);
    delete task;
}

}  // namespace
