// HarloMgr.dll, loaded by name and driven through its shared declarations: the phone it
// keeps in its state folder, APK facts read from real APK files, the PC's facts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "ArgText.h"
#include "HarloMgrBinding.h"
#include "support/ArscBuilder.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"
#include "support/TestApk.h"

namespace {

constexpr char kLibrary[] = "harlo";

class HarloMgr : public ::testing::Test {
protected:
    // Each call rewrites device.ini whole, so a test can switch the phone's state halfway while
    // its files and apps stay. CreateDirectoryA makes only the last part of a path, hence the
    // order: library folder, then phone, then the file. The text in extra follows the state line,
    // still within [device], and brings its own line ends.
    void SetPhone(const std::string& state, const std::string& extra = "") const
    {
        root.Folder(kLibrary);
        CreateDirectoryA(root.File(kLibrary, "phone").c_str(), nullptr);
        WriteFileBytes(root.File(kLibrary, "phone\\device.ini"), "[device]\nstate=" + state + "\n" + extra);
    }

    // A file on the phone: "/sdcard/x.png" under phone\fs.
    void PutPhoneFile(const std::string& phonePath, const std::string& bytes) const
    {
        // Needs an earlier SetPhone: the phone folder must exist, or CreateDirectoryA cannot make
        // fs below it.
        std::string path = root.File(kLibrary, "phone\\fs");
        CreateDirectoryA(path.c_str(), nullptr);
        // Starting at 1 skips the leading slash. For "/sdcard/ok.png" the loop finds the slash at
        // 7, makes fs\sdcard and moves start to 8; the rest, "ok.png", has no further slash and
        // becomes the file name.
        size_t start = 1;
        for (size_t slash; (slash = phonePath.find('/', start)) != std::string::npos; start = slash + 1) {
            path += "\\" + phonePath.substr(start, slash - start);
            CreateDirectoryA(path.c_str(), nullptr);
        }
        WriteFileBytes(path + "\\" + phonePath.substr(start), bytes);
    }

    // Also relies on SetPhone having made the phone folder. The library finds an installed app by
    // its file name, so the APK is stored as the package name plus ".apk".
    void PutPhoneApp(const std::string& package, const std::string& versionCode) const
    {
        CreateDirectoryA(root.File(kLibrary, "phone\\apps").c_str(), nullptr);
        TestApk apk;
        apk.package = package;
        apk.versionCode = versionCode;
        apk.WriteTo(root.File(kLibrary, "phone\\apps\\" + package + ".apk"));
    }

    // Paths on the PC side, directly in the state root and outside the library's own folder:
    // sources of installs and targets of pulls and exports.
    std::string Local(const std::string& name) const { return root.Path() + "\\" + name; }

    // Declared before the binding, so the state root is set up first and torn down last; members
    // are built in order of declaration.
    StandinStateRoot root{"harlo"};
    HarloMgrBinding h;
};

TEST_F(HarloMgr, EveryExportResolvesByName)
{
    ASSERT_TRUE(h.Loaded());
    // GetModuleHandleW loads nothing itself; it finds the library only because the binding has
    // already loaded it, which is why Loaded() is asserted first.
    const HMODULE module = GetModuleHandleW(kHarloMgrLibrary);
    ASSERT_NE(module, nullptr);
    for (const char* name : kHarloMgrExports)
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
}

struct PhoneCase {
    const char* state;
    int connect;
    // Used as a truth value only: any nonzero return of GetAndroidID counts as success.
    int androidId;
    // An empty brand also means that no version text is expected in this state.
    const wchar_t* brand;
};

// googletest finds this by argument-dependent lookup and names the case by its state in failure
// messages instead of dumping the bytes of the struct.
void PrintTo(const PhoneCase& c, std::ostream* os)
{
    *os << c.state;
}

class HarloPhone : public HarloMgr, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(HarloPhone, PresenceIdAndNames)
{
    const PhoneCase& c = GetParam();
    // The serial has 19 characters, more than the id buffer takes, so that the cut to 16 shows.
    // The brand is written as UTF-8 bytes, which must come back as the two UTF-16 characters
    // U+534E and U+4E3A.
    SetPhone(c.state, "serial=HT4CJJT01234ABCDXYZ\nbrand=\xE5\x8D\x8E\xE4\xB8\xBA HUAWEI\nversion=6.0.1\n");
    EXPECT_EQ(h.IsConnectPhone(), c.connect);

    char id[kHarloAndroidIdChars];
    // Filled without a terminator, so the comparison below holds only if the library writes its
    // own.
    memset(id, 'x', sizeof id);
    EXPECT_EQ(h.GetAndroidID(id) != 0, c.androidId != 0);
    if (c.androidId) {
        EXPECT_STREQ(id, "HT4CJJT01234ABCD");  // 16 characters and the terminator
    }

    wchar_t brand[kHarloTextChars], version[kHarloTextChars];
    // The same filling proves that a phone without names still gets an empty string written, not
    // an untouched buffer.
    wmemset(brand, L'x', kHarloTextChars);
    wmemset(version, L'x', kHarloTextChars);
    h.GetPhoneBrand(brand);
    h.GetPhoneVersion(version);
    EXPECT_STREQ(brand, c.brand);
    // Version follows brand: both are filled for a usable phone and both are empty otherwise.
    EXPECT_STREQ(version, *c.brand ? L"6.0.1" : L"");
}

// Offline and unauthorized phones are the mixed cases: they report a connection error and give no
// brand or version, yet their id can still be read.
INSTANTIATE_TEST_SUITE_P(States, HarloPhone,
    ::testing::Values(
        PhoneCase{"none", kHarloNoPhone, 0, L""},
        PhoneCase{"device", kHarloPhonePresent, 1, L"\x534E\x4E3A HUAWEI"},
        PhoneCase{"offline", kHarloConnectionError, 1, L""},
        PhoneCase{"unauthorized", kHarloConnectionError, 1, L""}),
    [](const auto& info) { return std::string(info.param.state); });

// SetPhone is deliberately not called, so there is no device.ini; that must read as no phone, not
// as a connection error.
TEST_F(HarloMgr, NoStateFolderFileMeansNoPhone)
{
    EXPECT_EQ(h.IsConnectPhone(), kHarloNoPhone);
    char id[kHarloAndroidIdChars] = "";
    EXPECT_EQ(h.GetAndroidID(id), 0);
}

// --- APK facts ---------------------------------------------------------------------------------

struct ApkCase {
    const char* name;
    // A function rather than a finished TestApk, so each archive is built while its test runs and
    // not when the parameter table is set up.
    std::function<TestApk()> make;
    const char* iconEntry;
    const char* versionCode;
    const char* label;  // ANSI
};

void PrintTo(const ApkCase& c, std::ostream* os)
{
    *os << c.name;
}

class HarloApkInfo : public HarloMgr, public ::testing::WithParamInterface<ApkCase> {};

TEST_P(HarloApkInfo, FieldsFromTheApk)
{
    const ApkCase& c = GetParam();
    // The expected labels are GBK bytes, which the library yields only where the process's ANSI
    // code page is 936. On another code page the label comparison would mean nothing, so the test
    // stops here.
    ASSERT_EQ(GetACP(), 936u);
    const std::string path = Local("app.apk");
    c.make().WriteTo(path);

    ApkInfo out;
    // The record is filled with 'x' so that any byte the library leaves unwritten shows up in the
    // comparison with the returned copy.
    memset(&out, 'x', sizeof out);
    const ApkInfo returned = h.GetDumpApkInfo(path.c_str(), &out);
    // Compares whole records, not just the strings: the returned value and the out parameter must
    // agree in the bytes after each terminator as well.
    EXPECT_EQ(memcmp(&returned, &out, sizeof out), 0);
    EXPECT_STREQ(out.iconEntry, c.iconEntry);
    EXPECT_STREQ(out.versionCode, c.versionCode);
    EXPECT_STREQ(out.label, c.label);
    // The makers below never change the package, version name or minimum SDK, so these three come
    // from TestApk's defaults in every case, including those with a missing or damaged table.
    EXPECT_STREQ(out.package, "com.example.game");
    EXPECT_STREQ(out.versionName, "1.0");
    EXPECT_STREQ(out.minSdk, "19");
}

const std::string kLongLabelText = [] {
    std::string text;
    for (int i = 0; i < 129; ++i)
        text += "\xD3\xCE";
    return text;
}();
const char* const kLongLabelField = kLongLabelText.c_str();

// Label and icon stand in the manifest as plain text, so both are answered without a resource
// table. Version code 29 sets this APK apart from the others, which use 30.
TestApk LiteralApk()
{
    TestApk apk;
    apk.versionCode = "29";
    apk.label = "My Game";
    apk.icon = "res/drawable/icon.png";
    apk.files["res/drawable/icon.png"] = TinyPng();
    return apk;
}

// A label and an icon given as @7F... references, as aapt writes a real app.
TestApk ReferencedApk(ArscBuilder::Pool pool)
{
    // 0x7F is the package id of an app's own resources, the top byte of the @7F... references.
    ArscBuilder arsc(0x7F, pool);
    // Same type and entry index as the next string, so both are values of one resource. The
    // English one is added first to show that the default configuration wins, not the first value
    // found.
    arsc.String("string", 0, ArscConfig{0, "en", 0}, "Game (English)");
    const uint32_t label = arsc.String("string", 0, ArscConfig{}, "\xE6\xB8\xB8\xE6\x88\x8F Game");  // 游戏
    // The densities are added as 160, 640, 480, so that neither the first nor the last PNG is the
    // right answer; the reader has to compare them and choose 640.
    arsc.String("mipmap", 0, ArscConfig{160, "", 0}, "res/mipmap-mdpi-v4/ic_launcher.png");
    arsc.String("mipmap", 0, ArscConfig{640, "", 0}, "res/mipmap-xxxhdpi-v4/ic_launcher.png");
    arsc.String("mipmap", 0, ArscConfig{480, "", 0}, "res/mipmap-xxhdpi-v4/ic_launcher.png");
    // 0xFFFE marks any density. Read as a plain number it would beat 640, but this variant is an
    // XML file and not a picture, so the expected icon remains the xxxhdpi PNG.
    const uint32_t icon = arsc.String("mipmap", 0, ArscConfig{0xFFFE, "", 26}, "res/mipmap-anydpi-v26/ic_launcher.xml");
    TestApk apk;
    apk.versionCode = "30";
    apk.labelRef = label;
    apk.iconRef = icon;
    apk.arsc = arsc.Build();
    // All four variants exist in the archive, so the choice between them depends on the table
    // alone. The XML entry gets PNG bytes too, as only its name matters here.
    for (const char* entry : {"res/mipmap-mdpi-v4/ic_launcher.png", "res/mipmap-xxxhdpi-v4/ic_launcher.png",
                              "res/mipmap-xxhdpi-v4/ic_launcher.png", "res/mipmap-anydpi-v26/ic_launcher.xml"})
        apk.files[entry] = TinyPng();
    return apk;
}

// The densest variant is not in the APK: the next one is taken.
TestApk ReferencedApkMissingEntry()
{
    TestApk apk = ReferencedApk(ArscBuilder::Pool::Utf8);
    // Only the archive entry goes; the table still names it. The reader has to check each
    // candidate against the archive: 640 is absent, so 480 is the answer.
    apk.files.erase("res/mipmap-xxxhdpi-v4/ic_launcher.png");
    return apk;
}

TestApk ReferencesWithoutTable()
{
    TestApk apk = ReferencedApk(ArscBuilder::Pool::Utf8);
    // With no table the references lead nowhere: the label falls back to the package name and the
    // icon entry is left empty, while the manifest's own fields are still read.
    apk.arsc.clear();
    return apk;
}

// A table cut short: the references stay unresolved, nothing else goes wrong.
TestApk DamagedTable()
{
    TestApk apk = ReferencedApk(ArscBuilder::Pool::Utf8);
    // Half the bytes remain, so the table is present but ends before the sizes it declares. The
    // outcome must equal that of having no table at all.
    apk.arsc.resize(apk.arsc.size() / 2);
    return apk;
}

// A million CJK characters: the field takes the first 129 of them (two GBK bytes each).
TestApk VeryLongLabel()
{
    TestApk apk = LiteralApk();
    apk.label.clear();
    for (int i = 0; i < 1000000; ++i)
        apk.label += "\xE6\xB8\xB8";  // 游
    return apk;
}

INSTANTIATE_TEST_SUITE_P(Apks, HarloApkInfo,
    ::testing::Values(
        ApkCase{"literal_label_and_icon", LiteralApk, "res/drawable/icon.png", "29", "My Game"},
        ApkCase{"references_utf8_table", [] { return ReferencedApk(ArscBuilder::Pool::Utf8); },
                "res/mipmap-xxxhdpi-v4/ic_launcher.png", "30", "\xD3\xCE\xCF\xB7 Game"},
        ApkCase{"references_utf16_table", [] { return ReferencedApk(ArscBuilder::Pool::Utf16); },
                "res/mipmap-xxxhdpi-v4/ic_launcher.png", "30", "\xD3\xCE\xCF\xB7 Game"},
        ApkCase{"densest_variant_missing", ReferencedApkMissingEntry, "res/mipmap-xxhdpi-v4/ic_launcher.png", "30",
                "\xD3\xCE\xCF\xB7 Game"},
        ApkCase{"references_without_table", ReferencesWithoutTable, "", "30", "com.example.game"},
        ApkCase{"damaged_table", DamagedTable, "", "30", "com.example.game"},
        ApkCase{"very_long_label", VeryLongLabel, "res/drawable/icon.png", "29", kLongLabelField}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HarloMgr, UnreadableApksGiveAZeroRecord)
{
    ApkInfo zero;
    // All bytes are cleared, padding included, since the records are compared with memcmp.
    memset(&zero, 0, sizeof zero);
    const std::string notZip = Local("not.apk");
    WriteFileBytes(notZip, "plain text");
    const std::string noManifest = Local("empty.apk");
    TestApk apk;
    std::string bytes = apk.Build();
    // A ZIP holds each entry name twice, in the local header and in the central directory. The
    // first replacement spoils one match, so the same call again finds the other. The new name has
    // the same 19 characters, which keeps every offset in the archive valid.
    bytes.replace(bytes.find("AndroidManifest.xml"), 19, "AndroidManifest.xmX");
    bytes.replace(bytes.find("AndroidManifest.xml"), 19, "AndroidManifest.xmX");
    WriteFileBytes(noManifest, bytes);
    // Three ways to fail: a file that is no ZIP, a ZIP without a manifest, and no file. Each must
    // overwrite the 'x' filling with zeros.
    for (const std::string& path : {notZip, noManifest, Local("missing.apk")}) {
        ApkInfo out;
        memset(&out, 'x', sizeof out);
        const ApkInfo returned = h.GetDumpApkInfo(path.c_str(), &out);
        EXPECT_EQ(memcmp(&out, &zero, sizeof zero), 0) << path;
        EXPECT_EQ(memcmp(&returned, &zero, sizeof zero), 0) << path;
    }
    // Without an out parameter the returned record is the only answer, and it must be zero too.
    const ApkInfo nullPath = h.GetDumpApkInfo(nullptr, nullptr);
    EXPECT_EQ(memcmp(&nullPath, &zero, sizeof zero), 0);
    // Three paths and the null call: failed calls are logged like any others.
    EXPECT_EQ(root.Calls(kLibrary).size(), 4u);
}

// --- Files from and to the phone ---------------------------------------------------------------

TEST_F(HarloMgr, PullsCopyFromThePhonesFiles)
{
    SetPhone("device");
    PutPhoneFile("/storage/emulated/legacy/icons/a.png", "icon bytes");
    const std::string target = Local("a.png");
    // The file lies only under "legacy", so the same name under "0" is not found. Such a failed
    // pull must not leave an empty target behind.
    const std::wstring pullFirst = L"pull \"/storage/emulated/0/icons/a.png\" \"" + WideFromAnsi(target) + L"\"";
    const std::wstring pullLegacy = L"pull \"/storage/emulated/legacy/icons/a.png\" \"" + WideFromAnsi(target) + L"\"";
    EXPECT_EQ(h.AdbPullFile(L"/storage/emulated/0/icons/a.png"), 0);  // a bare path does nothing
    EXPECT_EQ(h.AdbPullFile(pullFirst.c_str()), 0);
    EXPECT_FALSE(FileExists(target));
    // Callers may rely on nonzero only; the log entry checked below shows the exact value, 1.
    EXPECT_NE(h.AdbPullFile(pullLegacy.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(target), "icon bytes");

    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].args, ArgText(pullLegacy.c_str()));
    EXPECT_EQ(calls[2].result, "1");
}

TEST_F(HarloMgr, PhonePathsThatLeaveThePhoneAreRefused)
{
    SetPhone("device");
    // This file really exists, so the odd spellings of its path below are refused for their form
    // and not because nothing is there.
    PutPhoneFile("/sdcard/ok.png", "ok");
    WriteFileBytes(root.File(kLibrary, "secret.txt"), "secret");
    const std::string target = Local("out.bin");
    // The forms that must fail: parent steps with either kind of slash, no leading slash, a drive
    // letter, an empty segment and a single dot. The last two would still reach ok.png if Windows
    // resolved them.
    for (const wchar_t* phonePath : {L"/sdcard/../../secret.txt", L"/sdcard/..\\..\\secret.txt", L"sdcard/ok.png",
                                     L"/C:/x", L"/sdcard//ok.png", L"/sdcard/./ok.png"}) {
        const std::wstring pull = L"pull \"" + std::wstring(phonePath) + L"\" \"" + WideFromAnsi(target) + L"\"";
        EXPECT_EQ(h.AdbPullFile(pull.c_str()), 0);
        // The same path is tried bare, since the export takes it as an argument of its own rather
        // than inside a quoted command.
        EXPECT_EQ(h.ExportAndroidApk(phonePath, WideFromAnsi(target).c_str()), 0);
        EXPECT_FALSE(FileExists(target));
    }
    // The source exists, so only the target can cause the refusal. From phone\fs\sdcard three
    // parent steps lead to the library's folder, where x.txt would appear; the folder above is
    // checked as well.
    const std::wstring push = L"push \"" + WideFromAnsi(root.File(kLibrary, "secret.txt")) + L"\" \"/sdcard/../../../x.txt\"";
    EXPECT_EQ(h.AdbPushFile(push.c_str()), 0);
    EXPECT_FALSE(FileExists(root.File(kLibrary, "x.txt")));
    EXPECT_FALSE(FileExists(root.Path() + "\\x.txt"));
}

TEST_F(HarloMgr, ExportsCopyTheAppsApk)
{
    SetPhone("device");
    // The two exports read from different places: by package name from phone\apps, by phone path
    // from phone\fs.
    PutPhoneApp("com.marlune.tovira", "12");
    PutPhoneFile("/data/app/game-1/base.apk", "apk bytes");
    const std::string exported = Local("govTemp.apk");
    EXPECT_NE(h.ExportAndroidApkByPackageName(L"com.marlune.tovira", WideFromAnsi(exported).c_str()), 0);
    ApkInfo info;
    // Reading the exported copy back shows that it is the whole, usable APK of version 12.
    h.GetDumpApkInfo(exported.c_str(), &info);
    EXPECT_STREQ(info.versionCode, "12");

    // An app that is not on the phone leaves an older export as it was.
    WriteFileBytes(exported, "older export");
    EXPECT_EQ(h.ExportAndroidApkByPackageName(L"com.example.absent", WideFromAnsi(exported).c_str()), 0);
    EXPECT_EQ(ReadFileBytes(exported), "older export");

    const std::string copy = Local("base.apk");
    EXPECT_NE(h.ExportAndroidApk(L"/data/app/game-1/base.apk", WideFromAnsi(copy).c_str()), 0);
    EXPECT_EQ(ReadFileBytes(copy), "apk bytes");

    // Only device.ini changes; base.apk is still under phone\fs, so this failure comes from the
    // phone's state.
    SetPhone("none");
    EXPECT_EQ(h.ExportAndroidApk(L"/data/app/game-1/base.apk", WideFromAnsi(Local("b.apk")).c_str()), 0);
}

// --- adb commands ----------------------------------------------------------------------------

TEST_F(HarloMgr, InstallCommandsPutTheApkOnThePhone)
{
    SetPhone("device");
    // The blank in the folder name makes the quotes matter: split at blanks, the path would break
    // into two arguments.
    CreateDirectoryA(Local("with blank").c_str(), nullptr);
    const std::string apk = Local("with blank\\gov.apk");
    TestApk companion;
    companion.package = "com.marlune.tovira";
    companion.versionCode = "30";
    companion.WriteTo(apk);

    const std::wstring install = L"install -r \"" + WideFromAnsi(apk) + L"\"";
    EXPECT_NE(h.AdbRunCommand(install.c_str()), 0);
    // The installed file is named after the package in the manifest, not after gov.apk.
    EXPECT_TRUE(FileExists(root.File(kLibrary, "phone\\apps\\com.marlune.tovira.apk")));
    const std::wstring again = L"install \"" + WideFromAnsi(apk) + L"\"";
    EXPECT_EQ(h.AdbRunCommand(again.c_str()), 0);  // already there, and no -r
    // An opening quote with no partner fails as a bad argument before any file is looked for.
    EXPECT_EQ(h.AdbRunCommand(L"install -r \"unterminated"), 0);
    EXPECT_NE(h.AdbRunCommand(L"shell am force-stop com.example"), 0);

    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].args, ArgText(install.c_str()));
    // The log gives the returned number first and the reason or detail in brackets, which tells
    // apart failures that all return 0 to the caller.
    EXPECT_EQ(calls[0].result, "1 (installed \"com.marlune.tovira\")");
    EXPECT_EQ(calls[1].result, "0 (INSTALL_FAILED_ALREADY_EXISTS)");
    EXPECT_EQ(calls[2].result, "0 (bad argument)");
    EXPECT_EQ(calls[3].args, "L\"shell am force-stop com.example\"");
}

TEST_F(HarloMgr, InstallAndroidAppTakesAnAnsiPath)
{
    ASSERT_EQ(GetACP(), 936u);
    const std::string apk = Local("\xD3\xCE\xCF\xB7.apk");  // 游戏.apk
    TestApk game;
    game.WriteTo(apk);
    SetPhone("none");
    // The same APK fails without a phone and succeeds with one, so the failure cannot lie in the
    // GBK path.
    EXPECT_EQ(h.InstallAndroidApp(apk.c_str()), 0);
    SetPhone("device");
    // Exactly 1 is required here, where the other commands need only be nonzero.
    EXPECT_EQ(h.InstallAndroidApp(apk.c_str()), 1);
    EXPECT_TRUE(FileExists(root.File(kLibrary, "phone\\apps\\com.example.game.apk")));
    EXPECT_EQ(h.InstallAndroidApp(Local("missing.apk").c_str()), 0);
}

TEST_F(HarloMgr, ForwardsAreRecorded)
{
    SetPhone("device");
    EXPECT_NE(h.AdbPushFile(L"forward tcp:10087 tcp:10087"), 0);
    // Forward commands go through AdbPushFile and leave one line per forward in this file, with
    // CRLF line ends.
    EXPECT_EQ(ReadFileBytes(root.File(kLibrary, "phone\\forwards.ini")), "[forwards]\r\ntcp:10087=tcp:10087\r\n");
    // Port 0 is refused although the phone is present; the next forward has usable ports but an
    // offline phone.
    EXPECT_EQ(h.AdbPushFile(L"forward tcp:0 tcp:10087"), 0);
    SetPhone("offline");
    EXPECT_EQ(h.AdbPushFile(L"forward tcp:10088 tcp:10087"), 0);
    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, "L\"forward tcp:10087 tcp:10087\"");
}

TEST_F(HarloMgr, TheCompanionStartsWhenItIsInstalledAndAsScripted)
{
    const wchar_t* package = L"com.marlune.tovira";
    const wchar_t* activity = L"com.marlune.tovira.activity.WelcomeActivity";
    SetPhone("device");
    EXPECT_EQ(h.AdbServerStartEx(package, activity), 0);  // not installed
    PutPhoneApp("com.marlune.tovira", "30");
    // A scripted list is used up one item per call, then the real behaviour returns. The call
    // above ran before the script existed and took no item.
    root.WriteScript(kLibrary, "[results]\nAdbServerStartEx=0,0\n");
    int tries = 0;
    // The two scripted zeros raise tries to 1 and 2; the third call is real and ends the loop. The
    // limit of 5 keeps a failing library from looping forever.
    while (tries < 5 && h.AdbServerStartEx(package, activity) != kHarloAppStarted)
        ++tries;
    EXPECT_EQ(tries, 2);  // started on the third try
    EXPECT_EQ(ReadFileBytes(root.File(kLibrary, "phone\\running\\com.marlune.tovira")),
              "com.marlune.tovira.activity.WelcomeActivity\r\n");
    // A package name with blanks and a null activity are both refused, although the app is
    // installed and the script is used up.
    EXPECT_EQ(h.AdbServerStartEx(L"not a package", activity), 0);
    EXPECT_EQ(h.AdbServerStartEx(package, nullptr), 0);
}

// --- The PC ----------------------------------------------------------------------------------

TEST_F(HarloMgr, MacAndWindowsNameOfTheMachine)
{
    char mac[kHarloMacChars] = "-";
    ASSERT_NE(h.GetHDiskMac(mac), 0);
    // These are the real values of the machine running the test, so only their shape can be
    // checked: six pairs of digits and five separators make 17 characters.
    EXPECT_EQ(strlen(mac), 17u) << mac;
    EXPECT_EQ(strchr(mac, ' '), nullptr);
    wchar_t os[kHarloTextChars] = L"";
    ASSERT_NE(h.GetWindowsVersion(os), 0);
    EXPECT_NE(wcsstr(os, L"Windows"), nullptr);
}

TEST_F(HarloMgr, PcIniNamesItsOwnMacAndWindows)
{
    // The file replaces what the machine would report, giving callers fixed values. The blanks
    // within the Windows name must survive the reading.
    WriteFileBytes(root.File(kLibrary, "pc.ini"), "[pc]\nmac=00-11-22-33-44-55\nos=Windows 7 SP1\n");
    char mac[kHarloMacChars] = "-";
    wchar_t os[kHarloTextChars] = L"";
    h.GetHDiskMac(mac);
    h.GetWindowsVersion(os);
    EXPECT_STREQ(mac, "00-11-22-33-44-55");
    EXPECT_STREQ(os, L"Windows 7 SP1");
}

// Global because a vectored handler gets no argument of the test's own to count in.
LONG faultsSeen = 0;

// The scripted fault is raised as a continuable exception: counted, then the call goes on.
LONG CALLBACK ContinueAfterAccessViolation(EXCEPTION_POINTERS* info)
{
    // Only an access violation with no flags set is counted and continued; everything else passes
    // to the next handler.
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
        info->ExceptionRecord->ExceptionFlags != 0)
        return EXCEPTION_CONTINUE_SEARCH;
    InterlockedIncrement(&faultsSeen);
    return EXCEPTION_CONTINUE_EXECUTION;
}

TEST_F(HarloMgr, AScriptedFaultReachesTheCaller)
{
    root.WriteScript(kLibrary, "[results]\nGetHDiskMac=fault\n");
    faultsSeen = 0;
    // The 1 puts this handler first in the vectored list, and vectored handlers run before
    // frame-based ones, so the test framework does not see the fault as a crash.
    PVOID handler = AddVectoredExceptionHandler(1, ContinueAfterAccessViolation);
    char mac[kHarloMacChars] = "-";
    h.GetHDiskMac(mac);
    // Removed before the checks, so a fault later in the process is not swallowed.
    RemoveVectoredExceptionHandler(handler);
    EXPECT_EQ(faultsSeen, 1);
    // The faulting call returns without having written to the buffer.
    EXPECT_STREQ(mac, "-");
}

// --- Bad input and missing exports -------------------------------------------------------------

TEST_F(HarloMgr, BadInputFailsAndIsLogged)
{
    SetPhone("device");
    const std::wstring longText(5000, L'a');
    EXPECT_EQ(h.GetHDiskMac(nullptr), 0);
    EXPECT_EQ(h.GetWindowsVersion(nullptr), 0);
    EXPECT_EQ(h.GetAndroidID(nullptr), 0);
    EXPECT_EQ(h.GetPhoneBrand(nullptr), 0);
    EXPECT_EQ(h.AdbRunCommand(nullptr), 0);
    EXPECT_EQ(h.AdbRunCommand(longText.c_str()), 0);
    EXPECT_EQ(h.AdbPullFile(L""), 0);
    EXPECT_EQ(h.ExportAndroidApkByPackageName(nullptr, L"x"), 0);
    EXPECT_EQ(h.InstallAndroidApp(nullptr), 0);
    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    // One entry for each of the nine calls above: bad arguments are refused inside the library,
    // after the call has reached its log.
    ASSERT_EQ(calls.size(), 9u);
    // Only the first character is compared, as a reason may follow the number.
    for (const CallLogEntry& call : calls)
        EXPECT_EQ(call.result.substr(0, 1), "0") << call.exportName;

    // The section header lacks its closing bracket. A file that exists but cannot be read counts
    // as a connection error, unlike a missing one, which means no phone.
    WriteFileBytes(root.File(kLibrary, "phone\\device.ini"), "[device\n");
    EXPECT_EQ(h.IsConnectPhone(), kHarloConnectionError);
    root.WriteScript(kLibrary, "garbage\n");
    EXPECT_EQ(h.GetAndroidID(nullptr), 0);
}

TEST_F(HarloMgr, MissingExportsCountAsFailedCalls)
{
    HarloMgrBinding partial;
    // Clearing the pointers imitates a library that lacks these exports. The wrappers must then
    // supply the failure values themselves.
    partial.isConnectPhone = nullptr;
    partial.getDumpApkInfo = nullptr;
    partial.getPhoneBrand = nullptr;
    partial.adbServerStartEx = nullptr;
    EXPECT_EQ(partial.IsConnectPhone(), kHarloConnectionError);
    ApkInfo info;
    // Both the record and the brand buffer start with old content, to show that the wrapper clears
    // them and callers never read leftovers.
    memset(&info, 'x', sizeof info);
    const ApkInfo returned = partial.GetDumpApkInfo("x.apk", &info);
    EXPECT_STREQ(info.versionCode, "");
    EXPECT_STREQ(returned.versionCode, "");
    wchar_t brand[kHarloTextChars] = L"stale";
    EXPECT_EQ(partial.GetPhoneBrand(brand), 0);
    EXPECT_STREQ(brand, L"");
    EXPECT_EQ(partial.AdbServerStartEx(L"a.b", L"a.b.C"), 0);
    // An empty log proves that none of these calls reached the library, which is loaded all the
    // same.
    EXPECT_TRUE(root.Calls(kLibrary).empty());
}

}  // namespace
