// Dovreler.exe with a phone present at start, end to end: the device helper stand-in's phone
// with twenty apps, the companion app downloaded, checked, installed and started, the phone
// link through adb's forward to the fake companion app, the list with its icons (a screenshot
// in the build folder), and two apps whose APKs are both base.apk installed into the emulator
// stand-in.
#include "DovrelerFolder.h"
#include "MainTestSupport.h"
#include "support/ApkSigning.h"
#include "support/FakePhone.h"
#include "support/ScreenCapture.h"
#include "support/StandinStateRoot.h"
#include "support/TestApk.h"
#include "support/TestPng.h"

#include <winsock2.h>
#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr POINT kPhoneTab = {710, 45};
// The install button of the list's first row, and the distance between rows.
constexpr POINT kFirstInstallButton = {644, 217};
constexpr int kRowHeight = 70;

struct PhoneApp {
    std::string name;
    std::string package;
    std::string version;
    long long size;
};

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out;
}

std::string IconPath(const PhoneApp& app)
{
    return "/storage/emulated/0/Android/data/com.marlune.tovira/cache/icons/" + app.package + ".png";
}

std::string ApkPath(const PhoneApp& app) { return "/data/app/" + app.package + "-1/base.apk"; }

std::string Json(const PhoneApp& app)
{
    return "{\"appName\":\"" + Escape(app.name) + "\",\"versionName\":\"" + app.version + "\",\"iconPath\":\"" +
           IconPath(app) + "\",\"apkPath\":\"" + ApkPath(app) + "\",\"size\":" + std::to_string(app.size) +
           ",\"type\":1}";
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    WriteFileBytes(path, bytes);
}

std::string PhoneFile(const StandinStateRoot& standins, const std::string& phonePath)
{
    std::string relative = "phone\\fs" + phonePath;
    for (char& c : relative)
        c = c == '/' ? '\\' : c;
    return standins.File("harlo", relative);
}

void Click(HWND window, POINT client)
{
    PostClick(window, client);
    Sleep(700);  // the other process handles and paints
}

TEST(PhoneProgramTest, APhoneConnectsAndListsItsAppsAndTwoOfThemGoIntoTheEmulator)
{
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    MainTestPeers peers;
    StandinStateRoot standins("phoneprog");
    TempDir work("phoneprog");
    ApkSigning signing(work.File("keys"));

    // Twenty apps as a phone lists them; WeChat's icon is large.
    const std::vector<PhoneApp> apps = {
        {"\xCE\xA2\xD0\xC5", "com.tencent.mm", "8.0.44", 263192576},
        {"QQ", "com.tencent.mobileqq", "9.0.8", 315621376},
        {"\xD6\xA7\xB8\xB6\xB1\xA6", "com.eg.android.AlipayGphone", "10.5.36", 198967296},
        {"\xCC\xD4\xB1\xA6", "com.taobao.taobao", "10.29.10", 154140672},
        {"\xB6\xB6\xD2\xF4", "com.ss.android.ugc.aweme", "28.5.0", 307232768},
        {"\xCD\xF5\xD5\xDF\xC8\xD9\xD2\xAB", "com.tencent.tmgp.sgame", "8.4.1.6", 2076180480},
        {"\xBA\xCD\xC6\xBD\xBE\xAB\xD3\xA2", "com.tencent.tmgp.pubgmhd", "1.24.23", 1942011904},
        {"\xD4\xAD\xC9\xF1", "com.miHoYo.Yuanshen", "4.3.0", 412090368},
        {"\xCE\xD2\xB5\xC4\xCA\xC0\xBD\xE7", "com.netease.x19", "2.8.10", 1073741824},
        {"\xB0\xD9\xB6\xC8\xB5\xD8\xCD\xBC", "com.baidu.BaiduMap", "18.8.0", 142606336},
        {"\xB8\xDF\xB5\xC2\xB5\xD8\xCD\xBC", "com.autonavi.minimap", "13.08.0", 171966464},
        {"\xC3\xC0\xCD\xC5", "com.sankuai.meituan", "12.16.4", 136314880},
        {"\xB6\xF6\xC1\xCB\xC3\xB4", "me.ele", "11.7.8", 120586240},
        {"\xBE\xA9\xB6\xAB", "com.jingdong.app.mall", "12.3.2", 146800640},
        {"\xCE\xA2\xB2\xA9", "com.sina.weibo", "13.11.2", 188743680},
        {"\xD6\xAA\xBA\xF5", "com.zhihu.android", "9.36.0", 99614720},
        {"bilibili", "tv.danmaku.bili", "7.58.0", 171966464},
        {"\xCD\xF8\xD2\xD7\xD4\xC6\xD2\xF4\xC0\xD6", "com.netease.cloudmusic", "9.0.10", 203423744},
        {"Clash", "com.example.clash", "3.1", 1536000},
        {"Tiny", "com.example.tiny", "0.1", 2048},
    };
    FakePhone phone;
    FakePhoneScenario scenario;
    for (const PhoneApp& app : apps)
        scenario.apps.push_back(Json(app));
    phone.Script(scenario);

    // The phone: present, with an old companion app, the icons and the APKs of two apps.
    WriteFile(standins.File("harlo", "phone\\device.ini"),
              "[device]\r\nstate=device\r\nserial=0123456789ABCDEF\r\nbrand=HUAWEI\r\nversion=9\r\n[ports]\r\n10087=127.0.0.1:" +
                  std::to_string(phone.Port()) + "\r\n");
    TestApk old;
    old.package = "com.marlune.tovira";
    old.versionCode = "12";
    WriteFile(standins.File("harlo", "phone\\apps\\com.marlune.tovira.apk"), old.Build());
    const unsigned colours[] = {0x07C160, 0x1296DB, 0x1677FF, 0xFF5000, 0x202020, 0xC82828, 0xF0B41E, 0x5A6EDC};
    for (size_t i = 0; i < apps.size(); ++i) {
        const int side = i == 0 ? 600 : 96;
        WriteFile(PhoneFile(standins, IconPath(apps[i])), TestPngOfSize(side, side, colours[i % 8]));
    }
    for (const size_t i : {0u, 1u}) {
        TestApk apk;
        apk.package = apps[i].package;
        WriteFile(PhoneFile(standins, ApkPath(apps[i])), apk.Build());
    }
    WriteFile(standins.File("quenby", "emulator.ini"), "[emulator]\r\ninstalled=1\r\nstate=running\r\n");

    // The web service's companion app, signed by the expected certificate.
    TestApk companion;
    companion.package = "com.marlune.tovira";
    companion.versionCode = "30";
    companion.WriteTo(work.File("gov.unsigned.apk"));
    signing.Sign(work.File("gov.unsigned.apk"), work.File("gov.apk"));
    peers.service.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
    peers.service.Answer("/down/4135/1.html", FakeAnswer::File(work.File("gov.apk")));

    // A port of this test's own for the PC's end of the phone link: test runs may share the machine.
    ScopedEnvironment env;
    WSADATA winsock;
    WSAStartup(MAKEWORD(2, 2), &winsock);
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(probe);
    env.Set("DOVRELER_PHONE_LINK_PORT", std::to_string(ntohs(address.sin_port)));

    DovrelerFolder folder("phoneprog");
    ASSERT_TRUE(CopyFileA((BuildProgramFolder() + "\\Quenby.dll").c_str(), folder.File("Quenby.dll").c_str(), FALSE));
    WriteFile(folder.File("data\\VellConfig.ini"), "[Trust]\r\nCompanionApp=" + signing.Thumbprint() + "\r\n");
    RunningProgram program(folder.Exe());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    // The phone is present at start: the start-up worker asks for the connect sequence.
    Click(window, kPhoneTab);

    // The exchange: "scanApp", then one request per app and one more for the end marker.
    ASSERT_TRUE(phone.WaitFor("command", 21, "", 0, 60000));
    EXPECT_EQ(phone.Commands(1).front(), "scanApp");
    EXPECT_EQ(phone.Commands(1).size(), 21u);
    Sleep(3000);  // the icons are pulled and shown
    const std::string logos = folder.File("data\\AndroidAppLogo");
    for (const PhoneApp& app : apps)
        EXPECT_TRUE(FileExists(logos + "\\" + app.package + ".png")) << app.package;
    {
        Gdiplus::Bitmap scaled(WideFromAnsi(logos + "\\com.tencent.mm1.png").c_str());
        EXPECT_EQ(scaled.GetWidth(), 100u) << "the 600 x 600 icon, scaled";
    }
    EXPECT_TRUE(FileExists(standins.File("harlo", "phone\\running\\com.marlune.tovira")));

    RECT rc;
    GetWindowRect(window, &rc);
    const RECT area = {rc.left - 8, rc.top - 8, rc.right + 8, rc.bottom + 8};
    const std::string shot = BuildProgramFolder().substr(0, BuildProgramFolder().find_last_of('\\')) +
                             "\\mainwnd-phone-apps.png";
    EXPECT_TRUE(SavePng(WideFromAnsi(shot), area.right - area.left, area.bottom - area.top, CaptureScreen(area)));

    // Install the first two apps: both APKs are base.apk on the phone.
    Click(window, kFirstInstallButton);
    Click(window, {kFirstInstallButton.x, kFirstInstallButton.y + kRowHeight});
    for (const size_t i : {0u, 1u}) {
        const std::string installed = standins.File("quenby", "packages\\" + apps[i].package + ".apk");
        for (int waited = 0; waited < 20000 && !FileExists(installed); waited += 100)
            Sleep(100);
        EXPECT_TRUE(FileExists(installed)) << apps[i].package;
    }
    Gdiplus::GdiplusShutdown(gdiplus);
}

}  // namespace
