// The emulator bridge against the Quenby.dll stand-in: what reaches the emulator, in which
// order and how often, read from the stand-in's call log and its emulator.
#include "AndroidVM.h"
#include "ArgText.h"
#include "PageTestSupport.h"
#include "support/StandinStateRoot.h"
#include "support/TestApk.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kQuenby[] = "quenby";
constexpr char kRunning[] = "[emulator]\ninstalled=1\nstate=running\n";

class AndroidVMTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Emulator(kRunning);
    }

    void Emulator(const std::string& ini) const { WriteFileBytes(root.File(kQuenby, "emulator.ini"), ini); }

    std::string Apk(const std::string& file, const std::string& package) const
    {
        TestApk apk;
        apk.package = package;
        const std::string path = root.Path() + "\\" + file;
        apk.WriteTo(path);
        return path;
    }

    // The emulator calls after LoadEngine's own two.
    std::vector<std::string> Emulated() const
    {
        std::vector<std::string> names = root.CallNames(kQuenby);
        names.erase(names.begin(), names.begin() + 2);
        return names;
    }

    StandinStateRoot root{"androidvm"};
    CAndroidVM vm;
};

using Names = std::vector<std::string>;

TEST_F(AndroidVMTest, LoadEngineBindsTheEmulatorAndTellsWhetherItIsInstalled)
{
    EXPECT_EQ(vm.LoadEngine(), 0);
    EXPECT_EQ(root.CallNames(kQuenby), (Names{"Init", "CheckSimulatorInstalled"}));
    EXPECT_NE(std::string(vm.TempManifestPath()).find("\\\\tvboottemp.axml"), std::string::npos)
        << "the temporary folder keeps its backslash: " << vm.TempManifestPath();

    Emulator("[emulator]\ninstalled=0\n");
    CAndroidVM second;
    EXPECT_NE(second.LoadEngine(), 0);
}

TEST_F(AndroidVMTest, AStartInstallsOnceAndStopsTryingOnSuccess)
{
    ASSERT_EQ(vm.LoadEngine(), 0);
    const std::string apk = Apk("game.apk", "com.example.game");
    EXPECT_EQ(vm.StartApk(apk.c_str(), false), 0);
    EXPECT_EQ(Emulated(), (Names{"Init", "CheckSimulatorInstalled", "CheckSimulatorState", "Init", "IsInstallAPK",
                              "InstallAPK", "Init", "IsInstallAPK", "Init", "StartAPK"}));
    EXPECT_EQ(ReadFileBytes(root.File(kQuenby, "started.log")), "com.example.game com.example.game.StartActivity_\r\n");

    // Installed already: no install, the start follows at once.
    EXPECT_EQ(vm.StartApk(apk.c_str(), false), 0);
    const Names all = Emulated();
    const Names again(all.begin() + 10, all.end());
    EXPECT_EQ(again, (Names{"Init", "CheckSimulatorInstalled", "CheckSimulatorState", "Init", "IsInstallAPK", "Init",
                            "StartAPK"}));
}

TEST_F(AndroidVMTest, InstallAndStartAreTriedThreeTimesAtMost)
{
    ASSERT_EQ(vm.LoadEngine(), 0);
    const std::string apk = Apk("game.apk", "com.example.game");
    root.WriteScript(kQuenby, "[results]\nInstallAPK=9,9,9\nStartAPK=1,1,1\n");
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(vm.StartApk(apk.c_str(), false), 1) << "the last start's code";
    EXPECT_GE(GetTickCount64() - start, 5000u) << "1 s after each failed try but the last start";
    const Names names = Emulated();
    int installs = 0;
    int starts = 0;
    for (const std::string& name : names) {
        installs += name == "InstallAPK";
        starts += name == "StartAPK";
    }
    EXPECT_EQ(installs, 3);
    EXPECT_EQ(starts, 3);
}

TEST_F(AndroidVMTest, TheEmulatorIsStartedOnlyWhenItIsNotRunning)
{
    struct Case {
        const char* ini;
        bool started;
    };
    const Case cases[] = {
        {kRunning, false},
        {"[emulator]\ninstalled=1\nstate=stopped\n[settings]\nboot_ms=0\n", true},
        {"[emulator]\ninstalled=1\nstate=stopped\n[settings]\nboot_ms=300\n", true},
    };
    ASSERT_EQ(vm.LoadEngine(), 0);
    const std::string apk = Apk("game.apk", "com.example.game");
    for (const Case& c : cases) {
        Emulator(c.ini);
        WriteFileBytes(root.File(kQuenby, "calls.log"), "");
        EXPECT_EQ(vm.StartApk(apk.c_str(), false), 0) << c.ini;
        int startSimulator = 0;
        for (const std::string& name : root.CallNames(kQuenby))
            startSimulator += name == "StartSimulator";
        EXPECT_EQ(startSimulator, c.started ? 1 : 0) << c.ini;
    }
}

TEST_F(AndroidVMTest, TheEmulatorGetsTheApkPathInUtf8)
{
    ASSERT_EQ(GetACP(), 936u);
    ASSERT_EQ(vm.LoadEngine(), 0);
    const std::string gbk = Apk("\xD3\xCE\xCF\xB7.apk", "com.example.gbk");  // 游戏.apk in GBK
    EXPECT_EQ(vm.StartApk(gbk.c_str(), false), 0);
    const std::string utf8 = root.Path() + "\\\xE6\xB8\xB8\xE6\x88\x8F.apk";
    bool seen = false;
    for (const CallLogEntry& call : root.Calls(kQuenby)) {
        if (call.exportName == "InstallAPK") {
            EXPECT_EQ(call.args, ArgText(utf8.c_str()));
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(FileExists(root.File(kQuenby, "packages\\com.example.gbk.apk")));
}

TEST_F(AndroidVMTest, TheManifestsOwnPackageIsStartedAndUninstalledNotAFakeOne)
{
    ASSERT_EQ(vm.LoadEngine(), 0);
    TestApk trap;
    trap.package = "com.example.trap";
    trap.versionName = "1.0\" package=\"com.other";
    const std::string path = root.Path() + "\\trap.apk";
    trap.WriteTo(path);
    // The emulator also has com.other: it must stay.
    EXPECT_EQ(vm.StartApk(Apk("other.apk", "com.other").c_str(), false), 0);
    EXPECT_EQ(vm.StartApk(path.c_str(), false), 0);
    EXPECT_NE(ReadFileBytes(root.File(kQuenby, "started.log")).find("com.example.trap com.example.trap.StartActivity_"),
              std::string::npos);
    EXPECT_EQ(vm.UninstallApkByPath(path.c_str()), 0);
    EXPECT_FALSE(FileExists(root.File(kQuenby, "packages\\com.example.trap.apk")));
    EXPECT_TRUE(FileExists(root.File(kQuenby, "packages\\com.other.apk")));
    const std::vector<CallLogEntry> calls = root.Calls(kQuenby);
    EXPECT_EQ(calls.back().exportName, "UninstallAPK");
    EXPECT_EQ(calls.back().args, ArgText("com.example.trap"));
}

TEST_F(AndroidVMTest, AFileThatIsNoApkFailsWithoutReachingTheEmulator)
{
    ASSERT_EQ(vm.LoadEngine(), 0);
    const std::string bad = root.Path() + "\\bad.apk";
    WriteFileBytes(bad, "<html>no zip</html>");
    EXPECT_NE(vm.StartApk(bad.c_str(), true), 0);
    EXPECT_EQ(vm.UninstallApkByPath(bad.c_str()), -1);
    EXPECT_EQ(vm.StartApk(Apk("good.apk", "com.example.good").c_str(), true), 0);
    EXPECT_TRUE(Emulated().empty());
}

TEST_F(AndroidVMTest, NoEmulatorInstalledStartsNothing)
{
    Emulator("[emulator]\ninstalled=0\n");
    ASSERT_NE(vm.LoadEngine(), 0);
    EXPECT_EQ(vm.StartApk(Apk("game.apk", "com.example.game").c_str(), false), -1);
    EXPECT_EQ(Emulated(), (Names{"Init", "CheckSimulatorInstalled"}));
}

TEST_F(AndroidVMTest, EightStartsAtOnceRunOneAfterTheOther)
{
    ASSERT_EQ(vm.LoadEngine(), 0);
    std::vector<std::string> apks;
    for (int i = 0; i < 8; ++i)
        apks.push_back(Apk("game" + std::to_string(i) + ".apk", "com.example.game" + std::to_string(i)));
    std::vector<std::thread> workers;
    for (const std::string& apk : apks)
        workers.emplace_back([&, apk] { EXPECT_EQ(vm.StartApk(apk.c_str(), false), 0); });
    for (std::thread& w : workers)
        w.join();
    std::vector<CallLogEntry> calls = root.Calls(kQuenby);
    calls.erase(calls.begin(), calls.begin() + 2);
    ASSERT_EQ(calls.size(), 8u * 10u);
    // Each start's ten calls come from one thread, together.
    std::set<std::string> threads;
    for (size_t start = 0; start < calls.size(); start += 10) {
        for (size_t i = start; i < start + 10; ++i)
            EXPECT_EQ(calls[i].thread, calls[start].thread) << "call " << i;
        EXPECT_EQ(calls[start].exportName, "Init");
        EXPECT_EQ(calls[start + 9].exportName, "StartAPK");
        threads.insert(calls[start].thread);
    }
    EXPECT_EQ(threads.size(), 8u);
}

}  // namespace
