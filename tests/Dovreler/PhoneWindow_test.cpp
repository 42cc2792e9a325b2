// The phone page of the main window: USB arrivals and removals, the connect sequence with the
// companion app's versions and signature, its failures, and the phone link's life with the
// window. The device helper stand-in plays the phone; the fake web service the service and site.
#include "PhoneFixture.h"
#include "WindowMessages.h"
#include "support/FakePhone.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace UiLib;

namespace {

// A device-interface broadcast with its name, as the system sends it.
std::vector<char> DeviceBroadcast(const std::wstring& name)
{
    std::vector<char> bytes(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + name.size() * sizeof(wchar_t));
    auto* device = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
    device->dbcc_size = static_cast<DWORD>(bytes.size());
    device->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    memcpy(device->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    return bytes;
}

LRESULT SendDeviceChange(HWND window, WPARAM event, const std::wstring& name)
{
    std::vector<char> bytes = DeviceBroadcast(name);
    return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(bytes.data()));
}

TEST_F(MainWindowTest, DestroyingTheWindowStopsThePhoneLink)
{
    FakePhone phone;
    FakePhoneScenario scenario;
    scenario.onConnect = {FakePhoneAction::Send("hello")};
    phone.Script(scenario);
    VellMain& window = Open();
    ASSERT_TRUE(window.Client().StartClient(Window(), L"127.0.0.1", phone.Port()));
    ASSERT_TRUE(phone.WaitFor("sent"));
    PumpFor(500);  // the greeting is delivered

    DestroyWindow(Window());
    // The window object stays, as in Dovreler.exe, where it lives until the process ends.
    EXPECT_TRUE(phone.WaitFor("close", 1, "client", 0, 5000));
    EXPECT_EQ(CurrentPhoneSocket, INVALID_SOCKET);
}

// ---- arrivals and removals ---------------------------------------------------------------------

struct ArrivalCase {
    const char* name;
    const wchar_t* device;
    bool starts;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class PhoneArrival : public PhoneWindowTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(PhoneArrival, SwitchesToThePhonePageAndConnectsWhenTheNameHasIds)
{
    const ArrivalCase& c = GetParam();
    SetPhone("device");
    Open();
    ASSERT_TRUE(WaitForPhoneName()) << "the phone present at start connects first";
    SendMessageW(Window(), WM_ANDROID_MSG, reinterpret_cast<WPARAM>(AppJson("old", "1", "/a/o.png", "", 1).c_str()), 0);
    ASSERT_EQ(AppRows(), 1);

    EXPECT_EQ(SendDeviceChange(Window(), DBT_DEVICEARRIVAL, c.device), 0);
    EXPECT_EQ(CurrentTab(), 3);
    EXPECT_TRUE(IsSelected(L"OpConnectPhone"));
    EXPECT_EQ(AppRows(), 0);
    if (c.starts) {
        // The connecting look (inside the waiting layout, which the connected phone keeps hidden).
        EXPECT_EQ(Text(L"LaconnectUSB"), L"欢迎使用 Tovira助手～");
        EXPECT_STREQ(Control(L"LaconnectImage")->GetBkImage(), L"Index\\connecting.png");
        EXPECT_TRUE(PumpUntil([&] { return HarloCalls("GetPhoneBrand").size() == 2; }));
        PumpFor(300);
        EXPECT_EQ(Text(L"LabPhoneName"), L"HUAWEI 9");
    } else {
        PumpFor(500);
        EXPECT_EQ(HarloCalls("IsConnectPhone").size(), 2u) << "only the start's sequence";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, PhoneArrival,
    ::testing::Values(
        ArrivalCase{"PhoneUpperCase", L"\\\\?\\USB#VID_12D1&PID_107E#0123456789ABCDEF#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
                    true},
        ArrivalCase{"PhoneLowerCase", L"\\\\?\\usb#vid_12d1&pid_107e#0123456789abcdef#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
                    true},
        ArrivalCase{"UsbDiskWithoutVendorId",
                    L"\\\\?\\USBSTOR#Disk&Ven_Kingston&Prod_DataTraveler&Rev_PMAP#0019E06B9C85F9A0F7550C20&0#"
                    L"{53f56307-b6bf-11d0-94f2-00a0c91efb8b}",
                    false},
        ArrivalCase{"NameEndsInsideTheIds", L"\\\\?\\USB#VID_12D1&PID_10", false}),
    [](const ::testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.name); });

TEST_F(PhoneWindowTest, AnyRemovalClearsThePhoneAndShowsTheWaitingLook)
{
    SetPhone("device");
    Open();
    ASSERT_TRUE(WaitForPhoneName());
    main->SelectTab(3, L"OpConnectPhone");
    EXPECT_FALSE(IsShown(L"HoLayConnect"));
    EXPECT_TRUE(IsShown(L"HoLayContent"));

    // A mouse going away while the phone stays: the page still falls back.
    EXPECT_EQ(SendDeviceChange(Window(), DBT_DEVICEREMOVECOMPLETE, L"\\\\?\\HID#VID_046D&PID_C52B#7&1"), 0);
    EXPECT_EQ(main->IsPhoneConnected(), 0);
    EXPECT_TRUE(IsShown(L"HoLayConnect"));
    EXPECT_FALSE(IsShown(L"HoLayContent"));
    EXPECT_EQ(Text(L"LaconnectUSB"), L"请使用USB连接电脑和手机");
    EXPECT_TRUE(IsShown(L"BtnConnectDirect"));
    EXPECT_FALSE(IsShown(L"LaconnectConing"));
    const std::vector<PageNotification> seen = peers.PageNotifications();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().type, "VellAppUI_Phone_Disconnect");
}

// ---- the companion app's versions ----------------------------------------------------------------

struct VersionCase {
    const char* name;
    const char* webVersion;  // nullptr: the service does not answer
    const char* localVersion;  // gov.apk; nullptr: none
    const char* phoneVersion;  // the phone's copy; nullptr: not installed
    bool downloads;
    bool installs;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class CompanionVersions : public PhoneWindowTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(CompanionVersions, DownloadAndInstallOnlyWhatIsOlder)
{
    const VersionCase& c = GetParam();
    SetPhone("device");
    TrustTestSigner();
    if (c.phoneVersion != nullptr)
        InstallOnPhone("com.marlune.tovira", c.phoneVersion);
    if (c.localVersion != nullptr)
        CopyFileA(CompanionApk(c.localVersion).c_str(), GovApk().c_str(), FALSE);
    if (c.webVersion != nullptr)
        peers.service.Answer("/pc/updateApp", FakeAnswer::Text(std::string("{\"version\":\"") + c.webVersion + "\"}"));
    peers.service.Answer("/down/4135/1.html", FakeAnswer::File(CompanionApk("30")));
    Open();  // the phone is present at start: the start-up worker asks for the connect sequence
    ASSERT_TRUE(WaitForPhoneName());

    EXPECT_EQ(peers.service.Requests("/down/4135/1.html").size(), c.downloads ? 1u : 0u);
    const std::vector<CallLogEntry> runs = HarloCalls("AdbRunCommand");
    ASSERT_EQ(runs.size(), c.installs ? 1u : 0u);
    if (c.installs) {
        std::string escaped;  // the call log doubles backslashes
        for (char ch : GovApk())
            escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        EXPECT_EQ(runs[0].args, "L\"install -r \\\"" + escaped + "\\\"\"");
        EXPECT_EQ(runs[0].result, "1 (installed \"com.marlune.tovira\")");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, CompanionVersions,
    ::testing::Values(VersionCase{"NewerOnTheServiceDownloadsAgain", "30", "29", "30", true, false},
                      VersionCase{"PhoneCopyCurrentIsNotInstalled", "30", "30", "30", false, false},
                      VersionCase{"PhoneCopyOlderGetsInstallR", "30", "30", "12", false, true},
                      VersionCase{"NotOnThePhoneGetsInstalled", "30", "30", nullptr, false, true},
                      VersionCase{"ServiceUnreachableDownloadsOnlyAMissingFile", nullptr, nullptr, "12", true, false},
                      VersionCase{"ServiceUnreachableKeepsAPresentFile", nullptr, "29", "12", false, false}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// ---- the companion app's signature ----------------------------------------------------------------

struct SignedCase {
    const char* name;
    const char* signOptions;
    const char* tamperOptions;
    bool installs;
};

void PrintTo(const SignedCase& c, std::ostream* os) { *os << c.name; }

class CompanionSignature : public PhoneWindowTest, public ::testing::WithParamInterface<SignedCase> {};

TEST_P(CompanionSignature, OnlyAPackageSignedByTheExpectedCertificateIsInstalled)
{
    const SignedCase& c = GetParam();
    SetPhone("device");
    TrustTestSigner();
    InstallOnPhone("com.marlune.tovira", "12");
    peers.service.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
    peers.service.Answer("/down/4135/1.html", FakeAnswer::File(CompanionApk("30", c.signOptions, c.tamperOptions)));
    Open();  // the phone is present at start: the start-up worker asks for the connect sequence
    ASSERT_TRUE(WaitForPhoneName());

    EXPECT_EQ(HarloCalls("AdbRunCommand").size(), c.installs ? 1u : 0u);
    EXPECT_EQ(FileExists(GovApk()), c.installs) << "a refused package is deleted";
    EXPECT_EQ(HarloCalls("AdbServerStartEx").empty(), !c.installs) << "no package, no start";
}

INSTANTIATE_TEST_SUITE_P(
    Packages, CompanionSignature,
    ::testing::Values(SignedCase{"SignedByTheExpectedCertificate", "", "", true},
                      SignedCase{"Unsigned", "unsigned", "", false},
                      SignedCase{"SignedByAnotherCertificate", "--signer other", "", false},
                      SignedCase{"OneEntryChangedAfterSigning", "", "--change classes.dex", false},
                      SignedCase{"OneEntryAddedAfterSigning", "", "--add assets/more.bin", false},
                      SignedCase{"SignatureFileDoesNotMatchTheManifest", "", "--manifest-entry classes.dex", false}),
    [](const ::testing::TestParamInfo<SignedCase>& info) { return std::string(info.param.name); });

TEST_F(PhoneWindowTest, WithoutAnExpectedSignerNothingIsInstalled)
{
    SetPhone("device");
    InstallOnPhone("com.marlune.tovira", "12");
    peers.service.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
    peers.service.Answer("/down/4135/1.html", FakeAnswer::File(CompanionApk("30")));
    Open();  // the phone is present at start: the start-up worker asks for the connect sequence
    ASSERT_TRUE(WaitForPhoneName());
    EXPECT_TRUE(HarloCalls("AdbRunCommand").empty());
    EXPECT_FALSE(FileExists(GovApk()));
}

struct FailedDownloadCase {
    const char* name;
    FakeAnswer answer;
};

void PrintTo(const FailedDownloadCase& c, std::ostream* os) { *os << c.name; }

class CompanionDownload : public PhoneWindowTest, public ::testing::WithParamInterface<FailedDownloadCase> {};

TEST_P(CompanionDownload, AFailedDownloadKeepsTheOldPackage)
{
    SetPhone("device");
    TrustTestSigner();
    InstallOnPhone("com.marlune.tovira", "29");
    const std::string old = CompanionApk("29");
    CopyFileA(old.c_str(), GovApk().c_str(), FALSE);
    peers.service.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
    FakeAnswer answer = GetParam().answer;
    if (answer.closeAfter >= 0)
        answer.file = CompanionApk("30");
    peers.service.Answer("/down/4135/1.html", answer);
    Open();  // the phone is present at start: the start-up worker asks for the connect sequence
    ASSERT_TRUE(WaitForPhoneName());
    ASSERT_EQ(peers.service.Requests("/down/4135/1.html").size(), 1u);
    EXPECT_EQ(ReadFileBytes(GovApk()), ReadFileBytes(old));
    EXPECT_FALSE(FileExists(GovApk() + ".download"));
}

FakeAnswer CutAnswer()
{
    FakeAnswer a;
    a.closeAfter = 500;
    return a;
}

INSTANTIATE_TEST_SUITE_P(Answers, CompanionDownload,
                         ::testing::Values(FailedDownloadCase{"NotFound", FakeAnswer::Text("no such page", 404)},
                                           FailedDownloadCase{"CutShort", CutAnswer()}),
                         [](const ::testing::TestParamInfo<FailedDownloadCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the start of the companion app and the phone link ---------------------------------------------

TEST_F(PhoneWindowTest, AStartOnTheThirdTryGivesOnePhoneLinkStart)
{
    FakePhone phone;
    FakePhoneScenario scenario;
    scenario.apps = {AppJson("WeChat", "8.0.1", "/storage/emulated/0/icons/wechat.png", "/data/app/com.tencent.mm-1/base.apk",
                             5767168)};
    phone.Script(scenario);
    SetPhone("device", phone.Port());
    TrustTestSigner();
    InstallOnPhone("com.marlune.tovira", "30");
    CopyFileA(CompanionApk("30").c_str(), GovApk().c_str(), FALSE);
    peers.service.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
    standins.WriteScript("harlo", "[results]\r\nAdbServerStartEx=0,0\r\n");
    Open();  // the phone is present at start: the start-up worker asks for the connect sequence
    ASSERT_TRUE(WaitForPhoneName());
    EXPECT_EQ(HarloCalls("AdbServerStartEx").size(), 3u);
    const std::vector<CallLogEntry> pushes = HarloCalls("AdbPushFile");
    ASSERT_EQ(pushes.size(), 1u) << "one WM_START_PHONE_CLIENT";
    // The PC's end is this test's port (10087 unless overridden), the phone's the app's 10087.
    EXPECT_NE(pushes[0].args.find("forward tcp:" + std::to_string(linkPort) + " tcp:10087"), std::string::npos)
        << pushes[0].args;

    // The link reaches the fake companion app through the forward; "scanApp" is not lost.
    ASSERT_TRUE(phone.WaitFor("command", 1, "scanApp"));
    ASSERT_TRUE(PumpUntil([&] { return AppRows() == 1; }));
    EXPECT_TRUE(phone.WaitFor("command", 1, "getUserAppInfo"));
}

TEST_F(PhoneWindowTest, ASecondConnectRequestWhileOneRunsIsIgnored)
{
    SetPhone("device");
    peers.service.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
    FakeAnswer slow = FakeAnswer::Text("not an apk");
    slow.delayMs = 1500;
    peers.service.Answer("/down/4135/1.html", slow);
    Open();
    SendMessageW(Window(), WM_CONNECT_PHONE_INIT, 0, 0);
    SendMessageW(Window(), WM_CONNECT_PHONE_INIT, 0, 0);
    SendDeviceChange(Window(), DBT_DEVICEARRIVAL, L"\\\\?\\USB#VID_12D1&PID_107E#1");
    ASSERT_TRUE(WaitForPhoneName());
    PumpFor(1000);
    EXPECT_EQ(HarloCalls("IsConnectPhone").size(), 2u) << "one sequence asks twice";
    EXPECT_EQ(peers.service.Requests("/down/4135/1.html").size(), 1u);
}

// ---- failures -------------------------------------------------------------------------------------

CPaintManagerUI* DialogManager(const wchar_t* className)
{
    WindowImplBase* window = dynamic_cast<WindowImplBase*>(CWindowWnd::FromHandle(FindWindowW(className, nullptr)));
    return window != nullptr ? &window->m_PaintManager : nullptr;
}

// Runs the script once the connect-failed dialog is open, from a timer of this thread, which
// also ticks inside the dialog's modal loop.
std::function<void()> dialogScript;

void CALLBACK PollForDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    if (FindWindowW(L"ConPhoFail", L"ConnectFailDialog") == nullptr)
        return;
    KillTimer(nullptr, id);
    std::function<void()> script = std::move(dialogScript);
    dialogScript = nullptr;
    if (script)
        script();
}

void WhenTheDialogOpens(std::function<void()> script)
{
    dialogScript = std::move(script);
    SetTimer(nullptr, 0, 50, PollForDialog);
}

struct FailureCase {
    const char* name;
    const char* state;
    bool bottomHints;  // mode 0 shows them, mode 1 (device offline) does not
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConnectFailure : public PhoneWindowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConnectFailure, ShowsTheWaitingLookAndTheDialogInItsMode)
{
    SetPhone(GetParam().state);
    bool found = false, hints = false, waiting = false;
    // Armed first: an offline phone present at start gets its sequence from the start-up worker.
    WhenTheDialogOpens([&] {
        main->SelectTab(3, L"OpConnectPhone");
        found = FindWindowW(L"ConPhoFail", L"ConnectFailDialog") != nullptr;
        CPaintManagerUI* pm = DialogManager(L"ConPhoFail");
        hints = pm != nullptr && pm->FindControl(L"VerLayBottom")->IsVisible();
        waiting = IsShown(L"BtnConnectDirect") && IsShown(L"HoLayConnect");
        // A phone that connects meanwhile closes the dialog.
        PostMessageW(Window(), WM_PHONE_CONNECTED, reinterpret_cast<WPARAM>(new wchar_t[260]()), 0);
    });
    Open();
    if (std::string(GetParam().state) == "none")
        SendMessageW(Window(), WM_CONNECT_PHONE_INIT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return found && FindWindowW(L"ConPhoFail", nullptr) == nullptr; }, 20000));
    EXPECT_EQ(hints, GetParam().bottomHints);
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(IsWindowEnabled(Window()));
    EXPECT_EQ(main->IsPhoneConnected(), 1);
}

INSTANTIATE_TEST_SUITE_P(States, ConnectFailure,
                         ::testing::Values(FailureCase{"NoPhone", "none", true},
                                           FailureCase{"DeviceOffline", "offline", false}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
