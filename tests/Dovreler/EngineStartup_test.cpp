// The start-up worker against the fake web service and the stand-ins: what it tells the window
// about the emulator version, what it stores, the install report and the phone at start.
#include "EngineStartup.h"

#include "CurjsonVersion.h"
#include "EngineRecorder.h"
#include "VellConfig.h"
#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Versions = std::vector<std::pair<WPARAM, std::string>>;

struct VersionCase {
    const char* name;
    bool installed;
    const char* stored;
    const char* answer;  // NULL: no route, the service answers 404
    Versions told;
    const char* storedAfter;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class EngineStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", web.BaseUrl().c_str());
        WriteFileBytes(standins.File("harlo", "pc.ini"), "[pc]\nmac=00-16-3E-5A-7B-9C\nos=Windows7Pro\n");
    }
    void SetEmulatorInstalled(bool installed) const
    {
        WriteFileBytes(standins.File("quenby", "emulator.ini"),
                       installed ? "[emulator]\ninstalled=1\nstate=stopped\n" : "[emulator]\ninstalled=0\n");
    }
    unsigned Run()
    {
        ScopedHelper helper;
        return RunStartupWorker(recorder.Handle(), helper.module, config);
    }

    // HarloMgr.dll of the program folder, as the main window loads it.
    struct ScopedHelper {
        HMODULE module = LoadLibraryW(L"HarloMgr.dll");
        ~ScopedHelper() { FreeLibrary(module); }
    };

    FakeWebService web;
    StandinStateRoot standins{"startup"};
    TempDir dir{"startup"};
    CVellConfig config{WideFromAnsi(dir.File("data\\VellConfig.ini"))};
    EngineRecorder recorder;  // the worker runs on the test's thread: its messages arrive at once
};

class EngineVersionAtStart : public EngineStartupTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(EngineVersionAtStart, TellsStoresAndReports)
{
    const VersionCase& c = GetParam();
    SetEmulatorInstalled(c.installed);
    if (*c.stored)
        config.SetSimulatorVersion(c.stored);
    if (c.answer != nullptr)
        web.Answer("/pc/updateSimulators", FakeAnswer::Text(c.answer));

    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(recorder.versions, c.told);
    EXPECT_EQ(config.SimulatorVersionA(), c.storedAfter);
    EXPECT_EQ(recorder.phoneInits, 0);
    // Whatever the version check made of it, the report went out.
    const std::vector<FakeRequest> requests = web.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/pc%2FupdateSimulators");
    EXPECT_EQ(requests[1].path.rfind("/pc/saveInstallLog/", 0), 0u) << requests[1].path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineVersionAtStart,
    ::testing::Values(
        VersionCase{"offer", true, "1.5", "{\"version\":\"1.6\"}", {{1, "1.6"}}, "1.5"},
        VersionCase{"force_major", true, "1.5", "{\"version\":\"2.0\"}", {{0, "2.0"}}, "1.5"},
        VersionCase{"older_server", true, "2.0", "{\"version\":\"1.9\"}", {}, "2.0"},
        VersionCase{"same", true, "1.6", "{\"version\":\"1.6\"}", {}, "1.6"},
        VersionCase{"no_emulator", false, "", "{\"version\":\"1.6\"}", {{0, "1.6"}}, ""},
        VersionCase{"no_emulator_stored", false, "1.6", "{\"version\":\"1.6\"}", {{0, "1.6"}}, "1.6"},
        VersionCase{"first_start_with_emulator", true, "", "{\"version\":\"1.6\"}", {}, "1.6"},
        VersionCase{"not_json", true, "1.5", "<html>busy</html>", {}, "1.5"},
        VersionCase{"no_version", true, "1.5", "{\"ver\":\"2.0\"}", {}, "1.5"},
        VersionCase{"number_version", true, "1.5", "{\"version\":2.0}", {}, "1.5"},
        VersionCase{"server_not_two_numbers", true, "1.5", "{\"version\":\"2\"}", {}, "1.5"},
        VersionCase{"stored_not_two_numbers", true, "v1", "{\"version\":\"2.0\"}", {}, "v1"},
        VersionCase{"line_break_in_version", true, "", "{\"version\":\"1.6\\n[Trust]\"}", {}, ""},
        VersionCase{"no_answer", false, "", nullptr, {}, ""}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(EngineStartupTest, TheInstallReportCarriesMacOsAndProgramVersion)
{
    SetEmulatorInstalled(true);
    const std::string version = ReadCurjsonVersion(CurjsonPath());
    ASSERT_FALSE(version.empty()) << "the build lays autoupdate\\curjson into the program folder";
    for (const char* os : {"Windows7Pro", "Windows 7 Professional Service Pack 1"}) {
        web.Reset();
        WriteFileBytes(standins.File("harlo", "pc.ini"), std::string("[pc]\nmac=00-16-3E-5A-7B-9C\nos=") + os + "\n");
        Run();
        const std::vector<FakeRequest> requests = web.Requests();
        ASSERT_EQ(requests.size(), 2u) << os;
        EXPECT_EQ(requests[1].path,
                  std::string("/pc/saveInstallLog/mac/00-16-3E-5A-7B-9C/os/") + os + "/type/3/state/1/version/" + version);
        EXPECT_EQ(requests[1].status, 404) << "answered";
    }
}

TEST_F(EngineStartupTest, AnAttachedPhoneStartsTheConnection)
{
    SetEmulatorInstalled(true);
    CreateDirectoryA(standins.File("harlo", "phone").c_str(), nullptr);
    WriteFileBytes(standins.File("harlo", "phone\\device.ini"), "[device]\nstate=device\nserial=0123456789ABCDEF\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(recorder.phoneInits, 1);
}

TEST_F(EngineStartupTest, WithoutTheDeviceHelperOnlyTheVersionIsChecked)
{
    SetEmulatorInstalled(false);
    web.Answer("/pc/updateSimulators", FakeAnswer::Text("{\"version\":\"1.6\"}"));
    EXPECT_EQ(RunStartupWorker(recorder.Handle(), nullptr, config), 0u);
    EXPECT_EQ(recorder.versions, (Versions{{0, "1.6"}}));
    EXPECT_EQ(web.Requests().size(), 1u) << "no report";
}

}  // namespace
