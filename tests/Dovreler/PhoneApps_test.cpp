// The phone's apps on the phone page: the exchange with the fake companion app, the rows, the
// icons pulled through the device helper stand-in and scaled, hostile phone texts, and the
// install of a phone app into the emulator stand-in.
#include "PhoneFixture.h"
#include "PhoneApps.h"
#include "WindowMessages.h"
#include "support/FakePhone.h"
#include "support/TestApk.h"
#include "support/TestPng.h"

#include <UiLib/UiLib.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>

using namespace UiLib;

namespace {

std::string LogoFolder() { return ProgramFolder() + "\\data\\AndroidAppLogo"; }

// A list row holds one box, and the box holds the cells: 1 is the logo, 2 the name, 3 the version,
// 4 the size and 5 the install button. Nothing is checked for null, so the row has to exist; tests
// assert AppRows() first.
CControlUI* RowChild(CListUI* list, int row, int child)
{
    auto* element = static_cast<CContainerUI*>(list->GetItemAt(row)->GetInterface(L"Container"));
    auto* box = static_cast<CContainerUI*>(element->GetItemAt(0)->GetInterface(L"Container"));
    return box->GetItemAt(child);
}

class PhoneApps : public PhoneWindowTest {
protected:
    // SendMessageW returns only after the window has handled the text, so the pointer stays valid
    // long enough and the new row can be checked at once, without pumping.
    void SendText(const std::string& text) { SendMessageW(Window(), WM_ANDROID_MSG, reinterpret_cast<WPARAM>(text.c_str()), 0); }
    CListUI* List() const { return main->Controls().listApp; }
    std::wstring Logo(int row) const { return RowChild(List(), row, 1)->GetBkImage(); }
    // Waits until the row's logo is no longer the default one.
    bool WaitForLogo(int row) const
    {
        // Only a change away from the default logo ends the wait early. A row whose icon is
        // refused would use up the whole timeout, so tests with refused icons pump for a fixed
        // time instead.
        return PumpUntil([&] { return Logo(row) != L"Index\\testlogo.png"; });
    }
};

TEST_F(PhoneApps, TheExchangeAsksForEachAppUntilTheEndMarker)
{
    FakePhone phone;
    FakePhoneScenario scenario;
    // The middle text is not JSON. It must add no row, yet still be answered with the next
    // request, or the exchange would stop before the second app.
    scenario.apps = {AppJson("WeChat", "8.0.1", "/storage/emulated/0/i/w.png", "/data/app/com.tencent.mm-1/base.apk", 1),
                     "no app at all",
                     AppJson("Game", "1.2", "/storage/emulated/0/i/g.png", "/data/app/com.example.game-1/base.apk", 2)};
    phone.Script(scenario);
    Open();
    ASSERT_TRUE(main->Client().StartClient(Window(), L"127.0.0.1", phone.Port()));
    SendToMobserv("scanApp");
    // Three scripted texts and the end marker make four. The pumping after it leaves time for a
    // surplus request to show up, which the exact comparison of the commands would then catch.
    ASSERT_TRUE(PumpUntil([&] { return phone.Events("sent").size() >= 4; }));
    PumpFor(800);
    EXPECT_EQ(AppRows(), 2);
    EXPECT_EQ(phone.Commands(1), (std::vector<std::string>{"scanApp", "getUserAppInfo", "getUserAppInfo",
                                                           "getUserAppInfo"}));
    EXPECT_EQ(Text(L"LaTotalApp"), L"已安装的应用 （共  2    款）");
}

TEST_F(PhoneApps, AnEndMarkerFirstGivesNoRowAndNoFurtherRequest)
{
    for (const char* end : {kFakePhoneEndOfList, kFakePhoneAllTaken}) {
        FakePhone phone;
        FakePhoneScenario scenario;
        // The marker is wrapped in other characters, so it has to be found inside the text and not
        // by comparing the whole text.
        scenario.end = std::string("xx") + end + "yy";
        phone.Script(scenario);
        Open();
        ASSERT_TRUE(main->Client().StartClient(Window(), L"127.0.0.1", phone.Port()));
        SendToMobserv("scanApp");
        ASSERT_TRUE(phone.WaitFor("sent"));
        PumpFor(800);
        EXPECT_EQ(AppRows(), 0);
        EXPECT_EQ(phone.Commands(1), std::vector<std::string>{"scanApp"});
        // The window of this round has to go before the next round opens another; the fixture's
        // destructor closes only the one that main holds at the end.
        DestroyWindow(Window());
        PumpFor(50);
    }
}

TEST_F(PhoneApps, ARowHoldsLogoNameVersionSizeAndTheInstallButton)
{
    Open();
    // The icon path contains a quote once the JSON is decoded, so it is refused and the row keeps
    // the default logo. The name is passed as ANSI code page bytes and expected below as wide
    // characters.
    SendText(AppJson("\xCE\xA2\xD0\xC5", "8.0.1", "/x/\\\"refused.png", "/data/app/com.tencent.mm-1/base.apk", 5767168));
    ASSERT_EQ(AppRows(), 1);
    CListUI* list = List();
    EXPECT_EQ(list->GetItemAt(0)->GetFixedHeight(), 70);
    EXPECT_EQ(RowChild(list, 0, 0)->GetBkColor(), 0xFFEFEFEFu);
    EXPECT_EQ(RowChild(list, 0, 0)->GetFixedWidth(), 674);
    EXPECT_EQ(Logo(0), L"Index\\testlogo.png");
    EXPECT_EQ(RowChild(list, 0, 1)->GetFixedXY().cx, 10);
    EXPECT_EQ(RowChild(list, 0, 2)->GetText(), CDuiString(L"微信"));
    EXPECT_EQ(RowChild(list, 0, 2)->GetFixedXY().cx, 72);
    EXPECT_EQ(RowChild(list, 0, 3)->GetText(), CDuiString(L"8.0.1"));
    EXPECT_EQ(RowChild(list, 0, 4)->GetText(), CDuiString(L"5.50 M"));
    CControlUI* button = RowChild(list, 0, 5);
    EXPECT_EQ(button->GetName(), CDuiString(L"AndroidAppListBtn"));
    EXPECT_EQ(button->GetText(), CDuiString(L"安装到电脑"));
    EXPECT_EQ(button->GetUserData(), CDuiString(L"/data/app/com.tencent.mm-1/base.apk"));
    EXPECT_EQ(Text(L"LaTotalApp"), L"已安装的应用 （共  1    款）");
}

// Covers the ways an icon reaches its row: 600 x 600 is scaled to 100 x 100 and shown from
// big1.png, while 600 x 400 and 48 x 48 are shown from the file as pulled. The last picture exists
// only below the legacy folder, so its first pull finds nothing and a second one has to try the
// other path.
TEST_F(PhoneApps, IconsArePulledScaledWhenLargeAndCached)
{
    SetPhone("device");
    PutPhoneFile("/storage/emulated/0/icons/big.png", TestPngOfSize(600, 600));
    PutPhoneFile("/storage/emulated/0/icons/wide.png", TestPngOfSize(600, 400));
    PutPhoneFile("/storage/emulated/legacy/icons/old.png", TestPngOfSize(48, 48));
    Open();
    ASSERT_TRUE(WaitForPhoneName()) << "the phone present at start connects first";
    SendText(AppJson("Big", "1", "/storage/emulated/0/icons/big.png", "", 0));
    SendText(AppJson("Wide", "1", "/storage/emulated/0/icons/wide.png", "", 0));
    SendText(AppJson("Old", "1", "/storage/emulated/0/icons/old.png", "", 0));
    // A pulled icon goes to the first row with the app's name. This second "Big" therefore keeps
    // the default logo, as the check of row 3 expects.
    SendText(AppJson("Big", "2", "/storage/emulated/0/icons/big.png", "", 0));  // same name: the first row
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(WaitForLogo(row)) << row;
    PumpFor(500);

    const std::wstring folder = FromUtf8(LogoFolder());
    EXPECT_EQ(Logo(0), folder + L"\\big1.png");
    EXPECT_EQ(Logo(1), folder + L"\\wide.png");
    EXPECT_EQ(Logo(2), folder + L"\\old.png") << "pulled from the legacy path";
    EXPECT_EQ(Logo(3), L"Index\\testlogo.png");
    Gdiplus::Bitmap scaled((folder + L"\\big1.png").c_str());
    EXPECT_EQ(scaled.GetWidth(), 100u);
    EXPECT_EQ(scaled.GetHeight(), 100u);

    std::vector<std::string> pulls;
    for (const CallLogEntry& call : HarloCalls("AdbPullFile"))
        pulls.push_back(call.args);
    // The log shows arguments as escaped literals. The first attempt passes just the quoted phone
    // path; the legacy attempt is logged as a whole pull command with a quoted operand.
    EXPECT_NE(std::find(pulls.begin(), pulls.end(), "L\"\\\"/storage/emulated/0/icons/old.png\\\"\""), pulls.end());
    size_t legacy = 0;
    for (const std::string& args : pulls)
        legacy += args.find("pull \\\"/storage/emulated/legacy/icons/old.png\\\"") != std::string::npos;
    EXPECT_EQ(legacy, 1u);

    // A second listing finds the icons in the folder and pulls nothing.
    const size_t before = HarloCalls("AdbPullFile").size();
    // Four rows exist already, so this one has index 4. Its logo is checked before any pumping,
    // which means the cached file has to be set while the text itself is being handled.
    SendText(AppJson("Wide again", "1", "/storage/emulated/0/icons/wide.png", "", 0));
    EXPECT_EQ(Logo(4), folder + L"\\wide.png");
    PumpFor(300);
    EXPECT_EQ(HarloCalls("AdbPullFile").size(), before);
}

// ---- hostile phone texts ---------------------------------------------------------------------------

struct HostileCase {
    const char* name;
    std::string text;
    int rows;
    std::wstring shownName;  // the row's name, when there is a row
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failures instead of the bytes of the structure.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostilePhoneText : public PhoneApps, public ::testing::WithParamInterface<HostileCase> {};

// Collects files and folders at every depth with full paths, so that two snapshots can be
// compared. A folder that doesn't exist gives an empty set.
std::set<std::string> FilesBelow(const std::string& folder)
{
    std::set<std::string> found;
    WIN32_FIND_DATAA data;
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::string name = data.cFileName;
        // Without this skip the recursion would enter the same folder again and again.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        found.insert(path);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const std::string& inner : FilesBelow(path))
                found.insert(inner);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

// Takes a snapshot of the helper's calls and of the program folder, sends one text, and then
// judges only what was added. A refused icon must not cost the row: the app is still listed, just
// without its picture.
TEST_P(HostilePhoneText, RowsAsTheRulesSayAndNoCommandButQuotedPulls)
{
    const HostileCase& c = GetParam();
    SetPhone("device");
    PutPhoneFile("/sdcard/e.bin", "MZ not really a dll");
    Open();
    ASSERT_TRUE(WaitForPhoneName()) << "the phone present at start connects first";
    // Calls that belong to the connection should be over before the baseline is taken, otherwise
    // they would be counted as caused by the text.
    PumpFor(300);
    const size_t earlierCalls = standins.Calls("harlo").size();
    const std::set<std::string> before = FilesBelow(ProgramFolder());
    SendText(c.text);
    PumpFor(1500);  // any pull has run
    ASSERT_EQ(AppRows(), c.rows);
    if (c.rows == 1) {
        EXPECT_EQ(std::wstring(RowChild(List(), 0, 2)->GetText().GetData()), c.shownName);
    }

    const std::vector<CallLogEntry> calls = standins.Calls("harlo");
    // Entries before earlierCalls belong to the connection, so only later ones are checked.
    for (size_t i = earlierCalls; i < calls.size(); ++i) {
        const CallLogEntry& call = calls[i];
        if (call.exportName != "AdbPullFile" && call.exportName != "ExportAndroidApk") {
            ADD_FAILURE() << "unexpected call " << call.exportName << " " << call.args;
            continue;
        }
        // rfind with position 0 tests for a prefix. The argument must start with a quoted absolute
        // path, and no closing quote may be followed by a space, since that would be a second
        // operand.
        const bool quotedAlone = call.args.rfind("L\"\\\"/", 0) == 0 && call.args.find("\\\" ") == std::string::npos;
        // A whole pull: its phone operand, and the icon folder's target with its closing quote.
        const bool quotedPull = call.args.rfind("L\"pull \\\"/", 0) == 0 &&
                                call.args.find("AndroidAppLogo\\\\") != std::string::npos &&
                                call.args.size() > 4 && call.args.compare(call.args.size() - 3, 3, "\\\"\"") == 0;
        EXPECT_TRUE(quotedAlone || quotedPull) << call.args;
    }
    // Whatever was there before the text is skipped, and so are the places that may grow during a
    // run. Anything else that is new was written because of the text and fails the test.
    for (const std::string& file : FilesBelow(ProgramFolder())) {
        // Besides the icons: the link's log, the stand-ins' state and the data folder itself.
        if (before.count(file) || file.rfind(LogoFolder(), 0) == 0 || file.rfind(ProgramFolder() + "\\log", 0) == 0 ||
            file.rfind(standins.Path(), 0) == 0 || file == ProgramFolder() + "\\data")
            continue;
        ADD_FAILURE() << "written outside the icon folder: " << file;
    }
    EXPECT_FALSE(FileExists(ProgramFolder() + "\\dbghelp.dll"));
    // The list still answers.
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result), 0);
}

// Used as a file name it makes an icon path of 8 + 300 + 4 = 312 characters; used as an app name
// it is expected to be cut to 259 in the row.
const std::string kLong(300, 'x');

// A bad icon path still gives one row, while unusable JSON or a name that is not a string gives
// none. A size or apkPath of the wrong kind is tolerated. Strings pass two escape levels: four
// backslashes in the source are two in the JSON and one in the decoded path.
// CommandThatWouldNotFit has a path of only 8 + 230 + 6 = 244 characters, so it is the command
// built around it that gets too long.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostilePhoneText,
    ::testing::Values(
        HostileCase{"QuoteInName", AppJson("a\\\"b", "1", "/sdcard/a.png", "", 1), 1, L"a\"b"},
        HostileCase{"QuoteInIconPath", AppJson("q", "1", "/sdcard/a\\\" \\\"b.png", "", 1), 1, L"q"},
        HostileCase{"DotDotInIconPath", AppJson("d", "1", "/sdcard/../../../x.png", "", 1), 1, L"d"},
        HostileCase{"BackslashInIconFile", AppJson("b", "1", "/sdcard/..\\\\..\\\\x.png", "", 1), 1, L"b"},
        HostileCase{"ColonInIconFile", AppJson("c", "1", "/sdcard/C:x.png", "", 1), 1, L"c"},
        HostileCase{"LeadingDash", AppJson("o", "1", "-s emulator-5554 /sdcard/a.png", "", 1), 1, L"o"},
        HostileCase{"SubCommand", AppJson("s", "1", "pull /sdcard/e.bin ./dbghelp.dll", "", 1), 1, L"s"},
        HostileCase{"SubCommandAfterASlash", AppJson("t", "1", "/x pull /sdcard/e.bin ./dbghelp.dll", "", 1), 1, L"t"},
        HostileCase{"DeviceNameIcon", AppJson("n", "1", "/sdcard/NUL.png", "", 1), 1, L"n"},
        HostileCase{"OverLongIconPath", AppJson("l", "1", "/sdcard/" + kLong + ".png", "", 1), 1, L"l"},
        HostileCase{"CommandThatWouldNotFit", AppJson("f", "1", "/sdcard/" + std::string(230, 'y') + "/a.png", "", 1), 1,
                    L"f"},
        HostileCase{"OverLongName", AppJson(kLong, "1", "/sdcard/a.png", "", 1), 1, std::wstring(259, L'x')},
        HostileCase{"PrintfConversions", AppJson("%s%n%x", "%n", "/sdcard/%s%n.png", "", 1), 1, L"%s%n%x"},
        HostileCase{"NotJson", "{\"appName\": oops", 0, L""},
        HostileCase{"NoBrace", "\"appName\":\"a\"", 0, L""},
        HostileCase{"AnArray", "[{\"appName\":\"a\",\"versionName\":\"1\",\"iconPath\":\"/a\"}]", 0, L""},
        HostileCase{"NameOfTheWrongKind", "{\"appName\":5,\"versionName\":\"1\",\"iconPath\":\"/sdcard/a.png\"}", 0, L""},
        HostileCase{"SizeOfTheWrongKind",
                    "{\"appName\":\"z\",\"versionName\":\"1\",\"iconPath\":\"/sdcard/a.png\",\"size\":\"big\","
                    "\"apkPath\":7}",
                    1, L"z"},
        HostileCase{"DeeplyNested", "{\"appName\":" + std::string(5000, '[') + std::string(5000, ']') + "}", 0, L""}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(PhoneApps, TenThousandAppsInARowLeaveTheListAnswering)
{
    Open();
    // The quote in the icon path keeps icons out of this test, so it measures the list alone. Each
    // send is handled before the next, so the count is final when the loop ends.
    for (int i = 0; i < 10000; ++i)
        SendText(AppJson("app" + std::to_string(i), "1", "/sdcard/\\\"no-icon", "/data/app/a" + std::to_string(i) + "/base.apk",
                         i));
    EXPECT_EQ(AppRows(), 10000);
    EXPECT_EQ(Text(L"LaTotalApp"), L"已安装的应用 （共  10000    款）");
    PumpFor(200);
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0);
}

// ---- into the emulator ------------------------------------------------------------------------------

TEST_F(PhoneApps, InstallingTwoAppsWhoseApksAreBothBaseApkInstallsEachItsOwn)
{
    SetPhone("device");
    for (const char* package : {"com.example.first", "com.example.second"}) {
        TestApk apk;
        apk.package = package;
        PutPhoneFile(std::string("/data/app/") + package + "-1/base.apk", apk.Build());
    }
    CreateDirectoryA(standins.File("quenby", "").c_str(), nullptr);
    WriteFileBytes(standins.File("quenby", "emulator.ini"), "[emulator]\r\ninstalled=1\r\nstate=running\r\n");
    Open();
    ASSERT_TRUE(WaitForPhoneName()) << "the phone present at start connects first";
    // Refused icon paths leave the APK exports as the only files taken from the phone.
    SendText(AppJson("First", "1", "/sdcard/\\\"none", "/data/app/com.example.first-1/base.apk", 1));
    SendText(AppJson("Second", "1", "/sdcard/\\\"none", "/data/app/com.example.second-1/base.apk", 1));
    for (int row : {0, 1}) {
        // The click is sent as a notification from the row's own button, so it depends on neither
        // the layout nor the scroll position. The button's user data tells which APK is meant.
        main->PaintManager().SendNotify(RowChild(List(), row, 5), L"click", 0, 0, false);
        // The first package has to arrive before the second click. By then an exported base.apk is
        // already on disk, which is the situation where a shared file name would install the first
        // app twice.
        ASSERT_TRUE(PumpUntil([&] {
            return FileExists(standins.File("quenby", row == 0 ? "packages\\com.example.first.apk"
                                                               : "packages\\com.example.second.apk"));
        })) << row;
    }
    // Each export has a file of its own; the second click did not reuse the first one's.
    std::set<std::string> exports;
    for (const std::string& file : FilesBelow(ProgramFolder() + "\\data\\AppExport"))
        exports.insert(file);
    // FilesBelow counts folders as well, so two entries mean exactly two files lying directly in
    // the export folder.
    EXPECT_EQ(exports.size(), 2u);
}

}  // namespace
