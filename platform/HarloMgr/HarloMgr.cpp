// HarloMgr.dll: the device helper library's stand-in. The PC's facts come from the machine
// (or pc.ini); the phone is kept in the state folder "harlo" (see PhoneState.h), and adb
// commands act on it.
//
// adb arguments understood: "install [-r] <apk>", "forward tcp:<a> tcp:<b>" (a relay from the
// PC's port a to the endpoint device.ini names for the phone's port b), "push <pc file>
// <phone file>", "pull <phone file> <pc file>"; any other command is recorded in the call
// log and does nothing. Phone paths that could leave the phone's folder are refused.
//
// script.ini [results]: <export>=<int> returns that number and does nothing else; for
// GetDumpApkInfo any item gives the all-zero record of an unreadable file. GetHDiskMac=fault
// raises an access violation in the caller's thread, as a broken device helper would.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <string>
#include <type_traits>
#include <vector>

#include "AdbArguments.h"
#include "ApkFacts.h"
#include "HarloMgrApi.h"
#include "PcFacts.h"
#include "PhoneRelay.h"
#include "PhoneState.h"
#include "StandinCall.h"
#include "StateFiles.h"

namespace {

constexpr wchar_t kLibrary[] = L"harlo";
// Longest package or activity name accepted. Callers measure with wcsnlen up to 256 characters,
// one more than this, so a text of 255 passes, one of 256 is refused, and a text with no
// terminator is not read further.
constexpr size_t kMaxNameChars = 255;

// The common start: the folder, the scripted result, the phone. True when the export
// should go on with its real work; otherwise result holds what it returns.
bool Begin(StandinCall& call, PhoneState& phone, int& result, int failure)
{
    // Stored before the first test, so that the early exits below already hold the failure value;
    // ScriptedInt gets the same variable to put a scripted number in its place.
    result = failure;
    if (!call.Ready())
        return false;
    // The script is asked before the phone is loaded, so a scripted number is returned even when
    // device.ini is malformed.
    if (call.ScriptedInt(result))
        return false;
    if (call.ScriptBroken())
        return false;
    if (!phone.Load()) {
        call.Note("device.ini malformed");
        return false;
    }
    return true;
}

// Looks a key up in the [pc] section of pc.ini. A missing file is no error here: it goes on as
// empty text, and the lookup decides. Any other read failure, a text that does not parse or an
// absent key gives false, on which the callers turn to the machine's own facts.
bool PcSetting(StandinCall& call, const char* key, std::string& value)
{
    std::string bytes;
    IniText pc;
    const FileRead read = ReadWholeFile(call.Path(L"pc.ini"), IniText::kMaxBytes, bytes);
    return (read == FileRead::Ok || read == FileRead::Missing) && IniText::Parse(bytes, pc) && pc.Get("pc", key, value);
}

// Copies as much of the text as fits. The count includes the terminator and must be at least 1,
// because count - 1 would wrap at 0. With a count of 260, a text of 300 characters is cut to 259
// and the NUL goes to out[259].
void PutWide(const std::wstring& text, wchar_t* out, size_t count)
{
    const size_t n = text.size() < count - 1 ? text.size() : count - 1;
    wmemcpy(out, text.data(), n);
    out[n] = L'\0';
}

// Turns a caller's package name into UTF-8 and checks its form. The name becomes part of phone
// file paths, so callers must stop on false; by then name may already hold the rejected text.
bool WideName(const wchar_t* text, std::string& name)
{
    if (!text || wcsnlen(text, kMaxNameChars + 1) > kMaxNameChars)
        return false;
    name = WideToUtf8Text(text);
    return IsValidPackageName(name);
}

bool WidePath(const wchar_t* text, std::wstring& path)
{
    if (!text)
        return false;
    // The scan stops at MAX_PATH (260), so lengths 1 to 259 pass, and 260 means that no terminator
    // was found in time. On failure path keeps its old value.
    const size_t length = wcsnlen(text, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    path.assign(text, length);
    return true;
}

// Copies a file over any existing target. The target's folder must already be there, since none is
// created here; a target for which ParentFolder gives nothing goes straight to CopyFileW.
bool CopyInto(const std::wstring& from, const std::wstring& to)
{
    const std::wstring folder = ParentFolder(to);
    if (!folder.empty() && !PathIsFolder(folder))
        return false;
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

// Installs an APK file on the phone; false with a note when it cannot.
bool InstallOnPhone(StandinCall& call, const PhoneState& phone, const std::wstring& apk, bool replace)
{
    ApkManifest manifest;
    // The tests run in this order so that the manifest is read only from an existing file. The
    // package name comes from the APK and names the target file in AppPath, so it has to be a
    // valid package name before any path is built from it.
    if (!PathIsFile(apk) || !ReadApkManifest(apk, manifest) || !IsValidPackageName(manifest.package)) {
        call.Note("INSTALL_FAILED_INVALID_APK");
        return false;
    }
    // An app counts as installed when its file exists at AppPath. Without replace that ends the
    // install; with it the copy below overwrites the file.
    if (!replace && PathIsFile(phone.AppPath(manifest.package))) {
        call.Note("INSTALL_FAILED_ALREADY_EXISTS");
        return false;
    }
    // CopyFileW creates no folders, so the apps folder has to be made first. FALSE allows
    // overwriting, which a replacing install relies on.
    if (!EnsureFolder(phone.AppsFolder()) || !CopyFileW(apk.c_str(), phone.AppPath(manifest.package).c_str(), FALSE)) {
        call.Note("copy failed");
        return false;
    }
    call.Note("installed " + ArgText(manifest.package.c_str()));
    return true;
}

// Runs an export on the phone: the call, its arguments (logArgs), the common start, then body
// with the loaded phone, which finishes the call. failure is what a failed start returns.
template <typename LogArgs, typename Body>
int PhoneExport(const char* exportName, int failure, LogArgs&& logArgs, Body&& body)
{
    return RunGuarded(failure, [&] {
        StandinCall call(kLibrary, exportName);
        // Arguments are recorded before the common start, so a call that ends there, by script or
        // by a bad device.ini, still has them in its log entry.
        logArgs(call);
        PhoneState phone(call.Folder());
        int result = 0;
        // A false start skips the body, and result is then either the scripted number or failure.
        // When the body does run, it has to finish the call itself on each of its paths.
        if (!Begin(call, phone, result, failure))
            return call.Finish(result);
        return body(call, phone);
    });
}

// The form for exports without arguments to log: it passes a logger that does nothing.
template <typename Body>
int PhoneExport(const char* exportName, int failure, Body&& body)
{
    return PhoneExport(exportName, failure, [](StandinCall&) {}, body);
}

using AdbWords = std::vector<std::wstring>;

// An adb export: the phone export with its adb arguments logged and split into words; body
// gets at least one word.
template <typename Body>
int AdbExport(const char* exportName, const wchar_t* adbArguments, Body&& body)
{
    // The raw text is logged, not the split words, so a command line that cannot be split still
    // shows up as the caller gave it.
    const auto logArgs = [&](StandinCall& call) { call.Args(adbArguments); };
    return PhoneExport(exportName, 0, logArgs, [&](StandinCall& call, PhoneState& phone) {
        AdbWords words;
        // Refusing an empty list here is what lets the bodies read words[0] without a test of
        // their own.
        if (!SplitAdbArguments(adbArguments, words) || words.empty()) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        return body(call, phone, words);
    });
}

// "tcp:<1..65535>"
bool TcpPort(const std::wstring& word)
{
    // A length of 5 to 9 means the prefix plus one to five digits, so the number cannot exceed
    // 99999 and cannot overflow. "tcp:65536" passes this test and fails the range test at the end,
    // as does "tcp:0"; "tcp:" alone is too short.
    if (word.compare(0, 4, L"tcp:") != 0 || word.size() < 5 || word.size() > 9)
        return false;
    unsigned long port = 0;
    for (size_t i = 4; i < word.size(); ++i) {
        if (word[i] < L'0' || word[i] > L'9')
            return false;
        port = port * 10 + (word[i] - L'0');
    }
    return port >= 1 && port <= 65535;
}

// Shared by both directions. The words are command, source, target, so the phone's file is
// words[1] in a pull and words[2] in a push. A pull needs an existing folder on the PC, while a
// push creates the folder on the phone.
int PullOrPush(StandinCall& call, const PhoneState& phone, const std::vector<std::wstring>& words, bool pull)
{
    if (words.size() != 3 || words[1].empty() || words[2].empty() || words[2].size() >= MAX_PATH ||
        words[1].size() >= MAX_PATH) {
        call.Note("bad argument");
        return call.Finish(0);
    }
    // FilePath maps the phone path into the state folder and gives an empty string for a refused
    // one. This is tested before the phone's presence, so a refusal is noted even when no phone is
    // connected.
    const std::wstring phoneFile = phone.FilePath(pull ? words[1] : words[2]);
    if (phoneFile.empty()) {
        call.Note("phone path refused");
        return call.Finish(0);
    }
    if (!phone.Present())
        return call.Finish(0);
    const std::wstring& pcFile = pull ? words[2] : words[1];
    if (pull) {
        if (!PathIsFile(phoneFile))
            return call.Finish(0);
        return call.Finish(CopyInto(phoneFile, pcFile) ? 1 : 0);
    }
    // The phone folder must be made before the copy, because CopyInto fails when the target's
    // folder is missing.
    if (!PathIsFile(pcFile) || !EnsureFolder(ParentFolder(phoneFile)))
        return call.Finish(0);
    return call.Finish(CopyInto(pcFile, phoneFile) ? 1 : 0);
}

// Does the work of the brand and version exports. It calls Begin itself rather than going through
// PhoneExport, because the caller's buffer has to be emptied when the start fails too, and
// PhoneExport would skip the body then.
int PhoneText(const char* exportName, wchar_t* out, bool brand)
{
    return RunGuarded(0, [&] {
        StandinCall call(kLibrary, exportName);
        call.AddArg(ArgBuffer(out));
        PhoneState phone(call.Folder());
        int result = 0;
        // The outcome is kept rather than acted on at once, so that the null test comes first: a
        // null buffer gives 0 even when the script names another number.
        const bool go = Begin(call, phone, result, 0);
        if (!out) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        // Both cases leave an empty text. After a failed start the return is Begin's result, so a
        // scripted 1 returns 1 with an empty buffer; a good start without a present phone returns
        // 0.
        if (!go || !phone.Present()) {
            out[0] = L'\0';
            return call.Finish(go ? 0 : result);
        }
        PutWide(Utf8ToWideText(brand ? phone.Brand() : phone.Version()), out, kHarloTextChars);
        call.FinishText("1 " + ArgText(out));
        return 1;
    });
}

}  // namespace

extern "C" {

// Gives the MAC text from pc.ini or else from the machine. No phone state is loaded, so a
// malformed device.ini has no effect here. The buffer is written only on the path that returns 1.
int __cdecl GetHDiskMac(char* mac)
{
    // The fault must reach the caller, so it is raised outside the guard.
    bool fault = false;
    const int result = RunGuarded(0, [&] {
        StandinCall call(kLibrary, "GetHDiskMac");
        call.AddArg(ArgBuffer(mac));
        if (!call.Ready())
            return call.Finish(0);
        const ScriptedResult& script = call.Script();
        // The word is compared before the script is read as a number. Only a flag is set here, so
        // the log entry is finished inside the guard before the exception is raised.
        if (script.IsValue() && script.value == "fault") {
            call.Note("scripted: access violation");
            fault = true;
            return call.Finish(0);
        }
        int scripted = 0;
        if (call.ScriptedInt(scripted))
            return call.Finish(scripted);
        if (call.ScriptBroken())
            return call.Finish(0);
        if (!mac) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        std::string text;
        if (!PcSetting(call, "mac", text))
            text = MachineMacText();
        std::string compact;
        // Drops spaces and tabs only: "00 1A" becomes "001A", while dashes or colons stay.
        for (char c : text) {
            if (c != ' ' && c != '\t')
                compact += c;
        }
        // At most 259 characters fit beside the terminator. A longer text is refused, not cut as
        // PutWide would do, since part of an address would be a wrong address.
        if (compact.empty() || compact.size() >= static_cast<size_t>(kHarloMacChars)) {
            call.Note("no MAC address");
            return call.Finish(0);
        }
        memcpy(mac, compact.c_str(), compact.size() + 1);
        call.FinishText("1 " + ArgText(mac));
        return 1;
    });
    // With flags 0 the exception is continuable: should a handler resume execution, the function
    // goes on to return result, which is 0 on this path.
    if (fault)
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
    return result;
}

int __cdecl GetWindowsVersion(wchar_t* osName)
{
    const auto logArgs = [&](StandinCall& call) { call.AddArg(ArgBuffer(osName)); };
    return RunExport(kLibrary, "GetWindowsVersion", 0, logArgs, [&](StandinCall& call) {
        if (!osName)
            return call.Finish(0);
        std::string setting;
        // The setting in pc.ini takes precedence over the machine's own name. Either one is cut to
        // 259 characters by PutWide.
        const std::wstring name = PcSetting(call, "os", setting) ? Utf8ToWideText(setting) : MachineWindowsName();
        PutWide(name, osName, kHarloTextChars);
        call.FinishText("1 " + ArgText(osName));
        return 1;
    });
}

// Copies the phone's serial as the device id. On every path that does not return 1 the buffer is
// left as it was, unlike the brand and version exports, which empty theirs.
int __cdecl GetAndroidID(char* androidId)
{
    const auto logArgs = [&](StandinCall& call) { call.AddArg(ArgBuffer(androidId)); };
    return PhoneExport("GetAndroidID", 0, logArgs, [&](StandinCall& call, PhoneState& phone) {
        if (!androidId) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        // adb lists an offline or unauthorized device with its id too.
        if (phone.Link() == PhoneLink::None)
            return call.Finish(0);
        // Keeps the first 16 characters, so that the terminator copied below is at most the 17th.
        const std::string serial = phone.Serial().substr(0, kHarloAndroidIdChars - 1);
        memcpy(androidId, serial.c_str(), serial.size() + 1);
        call.FinishText("1 " + ArgText(androidId));
        return 1;
    });
}

// A failed start gives kHarloConnectionError (-1) rather than 0, since 0 is the answer for no
// phone. Every link state other than None and Device also gives -1.
int __cdecl IsConnectPhone()
{
    return PhoneExport("IsConnectPhone", kHarloConnectionError, [](StandinCall& call, PhoneState& phone) {
        switch (phone.Link()) {
        case PhoneLink::None: return call.Finish(kHarloNoPhone);
        case PhoneLink::Device: return call.Finish(kHarloPhonePresent);
        default: return call.Finish(kHarloConnectionError);
        }
    });
}

int __cdecl GetPhoneBrand(wchar_t* brand)
{
    return PhoneText("GetPhoneBrand", brand, true);
}

int __cdecl GetPhoneVersion(wchar_t* androidVersion)
{
    return PhoneText("GetPhoneVersion", androidVersion, false);
}

// Reads the facts of an APK on the PC, without loading the phone. The record lives outside the
// guarded part and starts as zeros, so each failure inside simply leaves it; the guard's own
// result is not used, and the log entry tells success from failure.
ApkInfo __cdecl GetDumpApkInfo(const char* apkPath, ApkInfo* out)
{
    ApkInfo info;
    memset(&info, 0, sizeof info);
    RunGuarded(0, [&] {
        StandinCall call(kLibrary, "GetDumpApkInfo");
        call.Args(apkPath);
        call.AddArg(ArgBuffer(out));
        std::wstring path;
        if (!call.Ready())
            return call.Finish(0);
        // The export returns a record, so a scripted number has no direct meaning: any value, 1 as
        // well as 0, selects the failure.
        if (call.Script().IsValue()) {
            call.Note("scripted failure");
            return call.Finish(0);
        }
        if (call.Script().kind == ScriptedResult::Kind::Broken)
            return call.Finish(0);
        if (!AnsiPathArgument(apkPath, path)) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        if (!ReadApkInfo(path, info)) {
            call.Note("not a readable APK");
            return call.Finish(0);
        }
        call.FinishText("1 icon=" + ArgText(info.iconEntry) + " versionCode=" + ArgText(info.versionCode) +
                        " label=" + ArgText(info.label));
        return 1;
    });
    // Runs after success and failure alike, so the caller's record never keeps old contents; out
    // may be null, and the returned copy is then the only one.
    if (out)
        *out = info;
    return info;
}

int __cdecl ExportAndroidApkByPackageName(const wchar_t* package, const wchar_t* localPath)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(package, localPath); };
    return PhoneExport("ExportAndroidApkByPackageName", 0, logArgs, [&](StandinCall& call, PhoneState& phone) {
        std::string name;
        std::wstring local;
        if (!WideName(package, name) || !WidePath(localPath, local)) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        // An absent phone and an app that is not installed both give 0 without a note; only
        // malformed arguments are noted. The app is the file that an install put at AppPath.
        if (!phone.Present() || !PathIsFile(phone.AppPath(name)))
            return call.Finish(0);
        return call.Finish(CopyInto(phone.AppPath(name), local) ? 1 : 0);
    });
}

int __cdecl ExportAndroidApk(const wchar_t* phonePath, const wchar_t* localPath)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(phonePath, localPath); };
    return PhoneExport("ExportAndroidApk", 0, logArgs, [&](StandinCall& call, PhoneState& phone) {
        std::wstring remote, local;
        if (!WidePath(phonePath, remote) || !WidePath(localPath, local)) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        // Unlike the export by package name, the caller chooses the phone path here, so it must go
        // through FilePath, whose empty answer means refused.
        const std::wstring source = phone.FilePath(remote);
        if (source.empty()) {
            call.Note("phone path refused");
            return call.Finish(0);
        }
        if (!phone.Present() || !PathIsFile(source))
            return call.Finish(0);
        return call.Finish(CopyInto(source, local) ? 1 : 0);
    });
}

int __cdecl AdbRunCommand(const wchar_t* adbArguments)
{
    return AdbExport("AdbRunCommand", adbArguments, [&](StandinCall& call, PhoneState& phone, const AdbWords& words) {
        // Checked before the command is looked at, so even a command that does nothing fails
        // without a phone.
        if (!phone.Present()) {
            call.Note("no device");
            return call.Finish(0);
        }
        if (words[0] == L"install") {
            // "install a.apk" has two words and does not replace; "install -r a.apk" has three and
            // does. Three words with another option fail the count test below, and in "install -r"
            // the last word is taken as the file path.
            const bool replace = words.size() == 3 && words[1] == L"-r";
            if (words.size() != (replace ? 3u : 2u) || words.back().size() >= MAX_PATH) {
                call.Note("bad argument");
                return call.Finish(0);
            }
            return call.Finish(InstallOnPhone(call, phone, words.back(), replace) ? 1 : 0);
        }
        // A command other than install reports success without acting; the log entry made by
        // AdbExport is its only trace.
        return call.Finish(1);
    });
}

int __cdecl AdbPushFile(const wchar_t* adbArguments)
{
    return AdbExport("AdbPushFile", adbArguments, [&](StandinCall& call, PhoneState& phone, const AdbWords& words) {
        if (words[0] == L"forward") {
            if (words.size() != 3 || !TcpPort(words[1]) || !TcpPort(words[2])) {
                call.Note("bad argument");
                return call.Finish(0);
            }
            if (!phone.Present())
                return call.Finish(0);
            const std::string phonePort = WideToUtf8Text(words[2].substr(4));
            if (!StartPhoneRelay(_wtoi(words[1].c_str() + 4), phone.PortEndpoint(phonePort))) {
                call.Note("PC port in use");
                return call.Finish(0);
            }
            return call.Finish(phone.AddForward(WideToUtf8Text(words[1]), WideToUtf8Text(words[2])) ? 1 : 0);
        }
        if (words[0] == L"push")
            return PullOrPush(call, phone, words, false);
        return call.Finish(phone.Present() ? 1 : 0);
    });
}

int __cdecl AdbPullFile(const wchar_t* adbArguments)
{
    return AdbExport("AdbPullFile", adbArguments, [&](StandinCall& call, PhoneState& phone, const AdbWords& words) {
        if (words[0] == L"pull")
            return PullOrPush(call, phone, words, true);
        return call.Finish(0);  // not a pull (such as a bare phone path): nothing to do
    });
}

// Starting an app means writing its running file. The app must have been installed before, and the
// start needs a present phone.
int __cdecl AdbServerStartEx(const wchar_t* package, const wchar_t* activity)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(package, activity); };
    return PhoneExport("AdbServerStartEx", 0, logArgs, [&](StandinCall& call, PhoneState& phone) {
        std::string name;
        // The null test has to precede wcsnlen and the read of the first character. The activity
        // may be 1 to 255 characters long and, unlike the package name, its form is not checked.
        if (!WideName(package, name) || !activity || wcsnlen(activity, kMaxNameChars + 1) > kMaxNameChars ||
            !*activity) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        if (!phone.Present() || !PathIsFile(phone.AppPath(name)))
            return call.Finish(0);
        // The running file, one for each package, holds the activity and a line end. It is
        // replaced as a whole, so starting the same app again leaves only the latest activity.
        if (!EnsureFolder(phone.RunningFolder()) ||
            !ReplaceWholeFile(phone.RunningPath(name), WideToUtf8Text(activity) + "\r\n")) {
            call.Note("state not saved");
            return call.Finish(0);
        }
        // Success is 2 here, not the 1 of the other exports, so a caller has to compare with
        // kHarloAppStarted.
        return call.Finish(kHarloAppStarted);
    });
}

int __cdecl InstallAndroidApp(const char* apkPath)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(apkPath); };
    return PhoneExport("InstallAndroidApp", 0, logArgs, [&](StandinCall& call, PhoneState& phone) {
        std::wstring path;
        if (!AnsiPathArgument(apkPath, path)) {
            call.Note("bad argument");
            return call.Finish(0);
        }
        if (!phone.Present()) {
            call.Note("no device");
            return call.Finish(0);
        }
        // Replacement is always on: installing an app a second time overwrites it, where a plain
        // "install" through AdbRunCommand would be refused.
        return call.Finish(InstallOnPhone(call, phone, path, true) ? 1 : 0);
    });
}

}  // extern "C"

// Each export has exactly the type that its callers declare.
template <typename Expected, typename Actual>
constexpr bool HasType(Actual)
{
    // Actual is deduced from the function's address, so the exact pointer types are compared and
    // no conversion can hide a changed parameter or return type.
    return std::is_same<Expected, Actual>::value;
}

// Callers find the exports by name at run time, where a wrong signature would go unnoticed until
// the call; these checks turn it into a build error. A new export needs its own line here.
static_assert(HasType<HarloGetHDiskMacFn>(&GetHDiskMac), "GetHDiskMac differs from its declaration");
static_assert(HasType<HarloGetWindowsVersionFn>(&GetWindowsVersion), "GetWindowsVersion differs from its declaration");
static_assert(HasType<HarloGetAndroidIDFn>(&GetAndroidID), "GetAndroidID differs from its declaration");
static_assert(HasType<HarloIsConnectPhoneFn>(&IsConnectPhone), "IsConnectPhone differs from its declaration");
static_assert(HasType<HarloGetPhoneBrandFn>(&GetPhoneBrand), "GetPhoneBrand differs from its declaration");
static_assert(HasType<HarloGetPhoneVersionFn>(&GetPhoneVersion), "GetPhoneVersion differs from its declaration");
static_assert(HasType<HarloGetDumpApkInfoFn>(&GetDumpApkInfo), "GetDumpApkInfo differs from its declaration");
static_assert(HasType<HarloExportAndroidApkByPackageNameFn>(&ExportAndroidApkByPackageName),
              "ExportAndroidApkByPackageName differs from its declaration");
static_assert(HasType<HarloExportAndroidApkFn>(&ExportAndroidApk), "ExportAndroidApk differs from its declaration");
static_assert(HasType<HarloAdbRunCommandFn>(&AdbRunCommand), "AdbRunCommand differs from its declaration");
static_assert(HasType<HarloAdbPushFileFn>(&AdbPushFile), "AdbPushFile differs from its declaration");
static_assert(HasType<HarloAdbPullFileFn>(&AdbPullFile), "AdbPullFile differs from its declaration");
static_assert(HasType<HarloAdbServerStartExFn>(&AdbServerStartEx), "AdbServerStartEx differs from its declaration");
static_assert(HasType<HarloInstallAndroidAppFn>(&InstallAndroidApp), "InstallAndroidApp differs from its declaration");
