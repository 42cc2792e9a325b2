// Quenby.dll, loaded by name and driven through its shared declarations: the emulator it
// keeps in its state folder, its call log and its scripted results.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ArgText.h"
#include "QuenbyBinding.h"
#include "support/StandinStateRoot.h"
#include "support/TestApk.h"
#include "support/TestSigning.h"

namespace {

constexpr char kLibrary[] = "quenby";

class Quenby : public ::testing::Test {
protected:
    // Replaces the whole file, settings included, so a second call starts from exactly the given
    // text.
    void SetEmulator(const std::string& emulatorIni) const
    {
        WriteFileBytes(root.File(kLibrary, "emulator.ini"), emulatorIni);
    }

    // The preset is what the variable holds before the call. With the default of -1 a call that
    // writes nothing shows up as -1. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    int State(int preset = -1) const
    {
        int state = preset;
        EXPECT_EQ(q.CheckSimulatorState(&state), 0);
        return state;
    }

    // File name and package are independent, so a test can tell whether the library goes by the
    // manifest or by the path.
    std::string Apk(const std::string& file, const std::string& package = "com.example.game") const
    {
        TestApk apk;
        apk.package = package;
        const std::string path = root.Path() + "\\" + file;
        apk.WriteTo(path);
        return path;
    }

    // Looks at the library's folder directly instead of asking IsInstallAPK, so an install is
    // confirmed without the code under test.
    bool HasPackage(const std::string& package) const
    {
        return FileExists(root.File(kLibrary, "packages\\" + package + ".apk"));
    }

    // Built before the binding and destroyed after it, so the state folder outlasts the library's
    // use of it.
    StandinStateRoot root{"quenby"};
    QuenbyBinding q;
};

constexpr char kRunning[] = "[emulator]\ninstalled=1\nstate=running\n";
// A boot time of 0 lets a start reach the running state before the next query, with no waiting in
// the tests.
constexpr char kStopped[] = "[emulator]\ninstalled=1\nstate=stopped\n[settings]\nboot_ms=0\n";

TEST_F(Quenby, EveryExportResolvesByName)
{
    ASSERT_TRUE(q.Loaded());
    const HMODULE module = GetModuleHandleW(kQuenbyLibrary);
    ASSERT_NE(module, nullptr);
    for (const char* name : kQuenbyExports)
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    // These three are called straight through the binding's members, with no wrapper to stand in
    // for a missing export, so they are checked for null here.
    EXPECT_NE(q.getSimulatorVersion, nullptr);
    EXPECT_NE(q.stopSimulator, nullptr);
    EXPECT_NE(q.stopAPK, nullptr);
}

// One step from each emulator state.
enum class Op { Init, CheckInstalled, Start, Stop, Uninstall, Version };

struct Step {
    const char* name;
    const char* emulatorIni;
    Op op;
    int result;
    int stateAfter;  // what CheckSimulatorState writes afterwards
};

void PrintTo(const Step& step, std::ostream* os)
{
    *os << step.name;
}

// The fixture gives every step a state root of its own, so no step sees what another left behind.
class QuenbySteps : public Quenby, public ::testing::WithParamInterface<Step> {};

TEST_P(QuenbySteps, ResultAndNextState)
{
    const Step& step = GetParam();
    SetEmulator(step.emulatorIni);
    int result = 0;
    switch (step.op) {
    case Op::Init: result = q.Init(); break;
    case Op::CheckInstalled: result = q.CheckSimulatorInstalled(); break;
    case Op::Start: result = q.StartSimulator(); break;
    case Op::Stop: result = q.stopSimulator(); break;
    case Op::Uninstall: result = q.UninstallSimulator(); break;
    case Op::Version: result = q.getSimulatorVersion(); break;
    }
    EXPECT_EQ(result, step.result);
    // Asked after the step, so a call that returns the right code but leaves the wrong state still
    // fails.
    EXPECT_EQ(State(), step.stateAfter);
}

// An empty emulator.ini is well formed and means that nothing is installed, unlike the malformed
// files further down.
constexpr char kNotInstalled[] = "";
// The end of the boot lies so far ahead that the state stays at booting for the whole test.
constexpr char kBooting[] = "[emulator]\ninstalled=1\nstate=booting\nboot_until=999999999999999999\n";

// Without an emulator most calls give 5, but the installed check answers 1 and Init still
// succeeds. A start while booting or running succeeds and changes nothing, and a stop also ends a
// boot.
INSTANTIATE_TEST_SUITE_P(States, QuenbySteps,
    ::testing::Values(
        Step{"init_without_emulator", kNotInstalled, Op::Init, 0, kQuenbyNotInstalled},
        Step{"installed_check_without_emulator", kNotInstalled, Op::CheckInstalled, 1, kQuenbyNotInstalled},
        Step{"start_without_emulator", kNotInstalled, Op::Start, 5, kQuenbyNotInstalled},
        Step{"uninstall_without_emulator", kNotInstalled, Op::Uninstall, 5, kQuenbyNotInstalled},
        Step{"version_without_emulator", kNotInstalled, Op::Version, 5, kQuenbyNotInstalled},
        Step{"installed_check_when_stopped", kStopped, Op::CheckInstalled, 0, kQuenbyStopped},
        Step{"start_when_stopped_boots_at_once", kStopped, Op::Start, 0, kQuenbyRunning},
        Step{"start_while_booting", kBooting, Op::Start, 0, kQuenbyBooting},
        Step{"stop_while_booting", kBooting, Op::Stop, 0, kQuenbyStopped},
        Step{"start_when_running", kRunning, Op::Start, 0, kQuenbyRunning},
        Step{"stop_when_running", kRunning, Op::Stop, 0, kQuenbyStopped},
        Step{"uninstall_when_running", kRunning, Op::Uninstall, 0, kQuenbyNotInstalled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quenby, ABootTakesItsTimeAndAnInstallWaitsForIt)
{
    // The phone-app install of the main program: state preset 0, start, then one install.
    SetEmulator("[emulator]\ninstalled=1\nstate=stopped\n[settings]\nboot_ms=400\n");
    // Built before the start, so that writing the APK does not eat into the 400 ms in which the
    // booting state must be seen.
    const std::string apk = Apk("game.apk");
    EXPECT_EQ(State(0), kQuenbyStopped);
    EXPECT_EQ(q.StartSimulator(), 0);
    EXPECT_EQ(State(0), kQuenbyBooting);
    // The test never sleeps: the install itself waits for the boot to end, so the next query
    // already finds the emulator running.
    EXPECT_EQ(q.InstallAPK(apk.c_str()), 0);
    EXPECT_EQ(State(0), kQuenbyRunning);
    EXPECT_TRUE(HasPackage("com.example.game"));
}

TEST_F(Quenby, InstallSimulatorTakesOnlyAPeFile)
{
    const std::string installer = root.Path() + "\\tovira.exe";
    EXPECT_EQ(q.InstallSimulator(installer.c_str()), -1);  // missing
    const std::string program = ReadFileBytes(TestSigningFile("installer-unsigned.exe"));
    ASSERT_GT(program.size(), 512u);
    std::string noPeSignature = program;
    noPeSignature[static_cast<unsigned char>(program[60]) | static_cast<unsigned char>(program[61]) << 8] = 'X';
    std::string farOffset = program;
    farOffset[63] = '\x7F';  // e_lfanew far beyond the file
    const struct {
        const char* what;
        std::string bytes;
    } notPrograms[] = {
        {"text", "not a program"},
        {"MZ only", std::string("MZ\x90\x00 a program", 13)},
        {"no PE signature", noPeSignature},
        {"e_lfanew past the end", farOffset},
        {"cut header", program.substr(0, 40)},
    };
    for (const auto& c : notPrograms) {
        WriteFileBytes(installer, c.bytes);
        EXPECT_EQ(q.InstallSimulator(installer.c_str()), 4) << c.what;
        EXPECT_EQ(State(), kQuenbyNotInstalled) << c.what;
    }

    WriteFileBytes(installer, program);
    EXPECT_EQ(q.InstallSimulator(installer.c_str()), 0);
    EXPECT_EQ(State(), kQuenbyStopped);
    EXPECT_EQ(q.CheckSimulatorInstalled(), 0);
    const std::string ini = ReadFileBytes(root.File(kLibrary, "emulator.ini"));
    EXPECT_NE(ini.find("installer=" + installer), std::string::npos) << ini;
    EXPECT_NE(ini.find("installer_size=" + std::to_string(program.size())), std::string::npos) << ini;
}

TEST_F(Quenby, UninstallRemovesTheEmulatorsPackagesButNotItsInstaller)
{
    SetEmulator("[emulator]\ninstalled=0\n[settings]\nboot_ms=0\n");
    const std::string installer = root.Path() + "\\tovira.exe";
    WriteFileBytes(installer, ReadFileBytes(TestSigningFile("installer-unsigned.exe")));
    ASSERT_EQ(q.InstallSimulator(installer.c_str()), 0);
    ASSERT_EQ(q.StartSimulator(), 0);
    ASSERT_EQ(q.InstallAPK(Apk("game.apk").c_str()), 0);
    ASSERT_TRUE(HasPackage("com.example.game"));
    EXPECT_EQ(q.UninstallSimulator(), 0);
    EXPECT_FALSE(HasPackage("com.example.game"));
    EXPECT_EQ(q.IsInstallAPK("com.example.game", nullptr), 5);
    EXPECT_EQ(State(), kQuenbyNotInstalled);
    EXPECT_TRUE(FileExists(installer)) << "the installer stays for the next install";
}

TEST_F(Quenby, AppLifeInTheEmulator)
{
    SetEmulator(kRunning);
    int unused = 0;
    // 6 means that the package is not installed; starting it gives the same code.
    EXPECT_EQ(q.IsInstallAPK("com.example.game", &unused), 6);
    EXPECT_EQ(q.StartAPK("com.example.game", "com.example.game.StartActivity_"), 6);
    ASSERT_EQ(q.InstallAPK(Apk("game.apk").c_str()), 0);
    EXPECT_EQ(q.IsInstallAPK("com.example.game", &unused), 0);
    EXPECT_EQ(q.StartAPK("com.example.game", "com.example.game.StartActivity_"), 0);
    // The package is there but the activity is not one of its own, which has a separate code, 7.
    EXPECT_EQ(q.StartAPK("com.example.game", "com.other.Main"), 7);
    // Only the successful start is recorded; the attempts that gave 6 and 7 leave no line.
    EXPECT_EQ(ReadFileBytes(root.File(kLibrary, "started.log")),
              "com.example.game com.example.game.StartActivity_\r\n");

    EXPECT_EQ(q.stopSimulator(), 0);
    // With the emulator stopped, starting and installing give 3, although this package is still
    // installed.
    EXPECT_EQ(q.StartAPK("com.example.game", "com.example.game.StartActivity_"), 3);
    EXPECT_EQ(q.InstallAPK(Apk("other.apk", "com.example.other").c_str()), 3);
    EXPECT_EQ(q.IsInstallAPK("com.example.game", &unused), 0);  // answered in any state
    EXPECT_EQ(q.UninstallAPK("com.example.game"), 0);           // needs no running emulator
    // The second removal finds nothing left and answers 6, so removing twice is reported rather
    // than ignored.
    EXPECT_EQ(q.UninstallAPK("com.example.game"), 6);
    EXPECT_FALSE(HasPackage("com.example.game"));
}

TEST_F(Quenby, ApkPathsAreTakenAsUtf8AndAsAnsi)
{
    ASSERT_EQ(GetACP(), 936u);
    SetEmulator(kRunning);
    // 游戏.apk: the main program passes GBK bytes, the app page UTF-8.
    const std::string gbk = Apk("\xD3\xCE\xCF\xB7.apk", "com.example.gbk");
    // The narrow path is in the ANSI code page, 936 as asserted above, so these bytes name the
    // file as they stand.
    EXPECT_EQ(q.InstallAPK(gbk.c_str()), 0);
    EXPECT_TRUE(HasPackage("com.example.gbk"));

    const std::string utf8 = root.Path() + "\\\xE6\xB8\xB8\xE6\x88\x8F.apk";  // the same name in UTF-8
    TestApk second;
    second.package = "com.example.utf8";
    // The same file is overwritten with another package, so both byte spellings must lead to one
    // file, and the new package name shows that the UTF-8 path really opened it.
    second.WriteTo(gbk);
    EXPECT_EQ(q.InstallAPK(utf8.c_str()), 0);
    EXPECT_TRUE(HasPackage("com.example.utf8"));
}

TEST_F(Quenby, UnreadableApksAndUnsafePackageNamesAreRefused)
{
    SetEmulator(kRunning);
    const std::string notApk = root.Path() + "\\broken.apk";
    WriteFileBytes(notApk, "not a zip");
    EXPECT_EQ(q.InstallAPK(notApk.c_str()), 4);
    // The package name becomes a file name under packages. Two parent steps from there end in the
    // state root, where escape.apk would appear if the name were used unchecked.
    const std::string crafted = Apk("crafted.apk", "..\\..\\escape");
    EXPECT_EQ(q.InstallAPK(crafted.c_str()), 4);
    EXPECT_FALSE(FileExists(root.Path() + "\\escape.apk"));
    // Handed over directly, such a name is a bad argument and gives -1; found inside an APK it
    // makes the APK unusable and gives 4.
    EXPECT_EQ(q.IsInstallAPK("..\\..\\escape", nullptr), -1);
    EXPECT_EQ(q.UninstallAPK("../x"), -1);
}

TEST_F(Quenby, CheckSimulatorStateFollowsItsScript)
{
    SetEmulator(kRunning);
    // Four items for four calls: keep the preset, report state 5, an empty item for the real
    // state, and a word that is no state. The blanks around the items do not count.
    root.WriteScript(kLibrary, "[results]\nCheckSimulatorState=preset, 5, ,x\n");
    EXPECT_EQ(State(-1), -1);                 // the caller's preset is left
    EXPECT_EQ(State(-1), kQuenbyNotInstalled); // the scripted state
    EXPECT_EQ(State(-1), kQuenbyRunning);      // an empty item: the real state
    int state = 7;
    EXPECT_EQ(q.CheckSimulatorState(&state), -1);  // a word that is no state: the call fails
    EXPECT_EQ(state, 7);
    // The list is used up by now, so this failure comes from the null pointer alone.
    EXPECT_EQ(q.CheckSimulatorState(nullptr), -1);

    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 5u);
    // The log shows the value the pointer led to on entry, marked with "&", so the preset a caller
    // passed can be read from it.
    EXPECT_EQ(calls[0].args, "&-1");
    EXPECT_EQ(calls[0].result, "0 (scripted: preset kept)");
    // Scripted results are marked as such, while the unscripted call that follows shows only the
    // real state, 0.
    EXPECT_EQ(calls[1].result, "0 (scripted) (state 5)");
    EXPECT_EQ(calls[2].result, "0 (state 0)");
    EXPECT_EQ(calls[4].args, "NULL");
}

// The app page's start of a downloaded APK: install tries while IsInstallAPK says no, then
// the start tries, as the call log shows them.
TEST_F(Quenby, ScriptedFailuresDriveTheCallersRetries)
{
    SetEmulator(kRunning);
    const std::string apk = Apk("game.apk");
    // One item each, so the first install and the first start fail and the second ones are real.
    root.WriteScript(kLibrary, "[results]\nInstallAPK=9\nStartAPK=1\n");
    int unused = 0;
    int tries = 0;
    // Traced: not installed, install gives 9, still not installed, install succeeds, installed.
    // That makes two tries within the limit of three.
    while (tries < 3 && q.IsInstallAPK("com.example.game", &unused) != 0) {
        q.InstallAPK(apk.c_str());
        ++tries;
    }
    EXPECT_EQ(tries, 2);
    int started = -1;
    for (int i = 0; i < 3 && started != 0; ++i)
        started = q.StartAPK("com.example.game", "com.example.game.StartActivity_");
    EXPECT_EQ(started, 0);
    // The queries are logged between the installs, so the order of calls shows how the caller
    // retried, not just how often.
    EXPECT_EQ(root.CallNames(kLibrary), (std::vector<std::string>{"IsInstallAPK", "InstallAPK", "IsInstallAPK",
                                                                   "InstallAPK", "IsInstallAPK", "StartAPK",
                                                                   "StartAPK"}));
    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    EXPECT_EQ(calls[1].result, "9 (scripted)");
    EXPECT_EQ(calls[1].args, ArgText(apk.c_str()));
    // The second install was not scripted and really succeeded, which is why the third query ended
    // the loop.
    EXPECT_EQ(calls[3].result.substr(0, 1), "0");
}

struct BadInput {
    const char* name;
    // Takes the binding as a parameter because the table is built before any fixture exists.
    std::function<int(const QuenbyBinding&)> call;
};

void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.name;
}

class QuenbyBadInput : public Quenby, public ::testing::WithParamInterface<BadInput> {};

TEST_P(QuenbyBadInput, FailsAndIsLogged)
{
    // With a running emulator, the codes for a missing or stopped one cannot come up, so -1 can
    // only be due to the argument.
    SetEmulator(kRunning);
    EXPECT_EQ(GetParam().call(q), -1);
    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    // Exactly one entry: the refused call is logged, and once only.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].result.substr(0, 2), "-1");
}

// Kept at namespace scope so that the lambda below can use it without a capture and the text
// outlives the call.
const std::string kLongName(300, 'a');

INSTANTIATE_TEST_SUITE_P(Cases, QuenbyBadInput,
    ::testing::Values(
        BadInput{"install_simulator_null", [](const QuenbyBinding& q) { return q.InstallSimulator(nullptr); }},
        BadInput{"install_apk_null", [](const QuenbyBinding& q) { return q.InstallAPK(nullptr); }},
        BadInput{"install_apk_missing_file", [](const QuenbyBinding& q) { return q.InstallAPK("Z:\\no\\such.apk"); }},
        BadInput{"start_apk_null_activity", [](const QuenbyBinding& q) { return q.StartAPK("com.a.b", nullptr); }},
        BadInput{"is_install_null", [](const QuenbyBinding& q) { return q.IsInstallAPK(nullptr, nullptr); }},
        BadInput{"over_long_package", [](const QuenbyBinding& q) { return q.UninstallAPK(kLongName.c_str()); }},
        BadInput{"stop_apk_null", [](const QuenbyBinding& q) { return q.stopAPK(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quenby, MalformedStateOrScriptFailsEveryCall)
{
    SetEmulator("[emulator\ninstalled=1\n");
    EXPECT_EQ(q.Init(), -1);
    EXPECT_EQ(q.CheckSimulatorInstalled(), -1);
    // A well-formed emulator.ini is put back, so the script is the only thing wrong in the next
    // two calls.
    SetEmulator(kRunning);
    root.WriteScript(kLibrary, "[results]\nno equals sign\n");
    EXPECT_EQ(q.Init(), -1);
    int state = 3;
    EXPECT_EQ(q.CheckSimulatorState(&state), -1);
    // The failed call leaves the caller's variable as it was.
    EXPECT_EQ(state, 3);
    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 4u);
    // Both faults return -1; the log text tells which of the two files was malformed.
    EXPECT_EQ(calls[0].result, "-1 (emulator.ini malformed)");
    EXPECT_EQ(calls[2].result, "-1 (script.ini malformed)");
}

TEST_F(Quenby, MissingExportsCountAsFailedCalls)
{
    QuenbyBinding partial;
    // With the pointers cleared, the wrappers answer with kQuenbyMissing, leave the state variable
    // alone and, as the empty log shows, never enter the library.
    partial.checkSimulatorState = nullptr;
    partial.installAPK = nullptr;
    int state = -1;
    EXPECT_EQ(partial.CheckSimulatorState(&state), kQuenbyMissing);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(partial.InstallAPK("x.apk"), kQuenbyMissing);
    EXPECT_TRUE(root.Calls(kLibrary).empty());
}

}  // namespace
