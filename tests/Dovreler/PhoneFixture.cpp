#include "PhoneFixture.h"

#include "support/TestApk.h"

#include <winsock2.h>

#include <UiLib/UiLib.h>

#include <shellapi.h>

using namespace UiLib;

namespace {

void RemoveTree(const std::string& path)
{
    // SHFileOperationA reads a list of paths that ends with two null characters. The one added
    // here and the terminator of c_str() make the pair; without it the call would read on past the
    // path.
    std::string from = path;
    from.push_back('\0');
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // A confirmation or error dialog would block an unattended test run.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&op);
}

void MakeParents(const std::string& file)
{
    // The search starts behind the drive's "C:\". For C:\a\b\f.bin it creates C:\a and then
    // C:\a\b, but not the file itself. Folders that exist already just make the call fail, which
    // is ignored.
    for (size_t at = file.find('\\', 3); at != std::string::npos; at = file.find('\\', at + 1))
        CreateDirectoryA(file.substr(0, at).c_str(), nullptr);
}

}  // namespace

PhoneWindowTest::PhoneWindowTest()
{
    // Icons left by an earlier test would be taken as cached, and the pulls that a test expects
    // would not happen.
    RemovePhoneFiles();
    linkPort = FreeLoopbackPort();
    env_.Set("DOVRELER_PHONE_LINK_PORT", std::to_string(linkPort));
}

int FreeLoopbackPort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The port stays 0, so bind lets the system choose a free one and getsockname reads it back.
    // Closing the socket releases the port for the link to use.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    WSACleanup();
    return ntohs(address.sin_port);
}

PhoneWindowTest::~PhoneWindowTest()
{
    // main is null when the test never opened a window, and the handle is dead when the test
    // destroyed it itself.
    if (main && IsWindow(main->GetHWND())) {
        DestroyWindow(main->GetHWND());
        PumpFor(50);
    }
    RemovePhoneFiles();
}

std::string PhoneWindowTest::GovApk() { return ProgramFolder() + "\\gov.apk"; }

void PhoneWindowTest::RemovePhoneFiles()
{
    DeleteFileA(GovApk().c_str());
    DeleteFileA((GovApk() + ".download").c_str());
    DeleteFileA((ProgramFolder() + "\\data\\govTemp.apk").c_str());
    RemoveTree(ProgramFolder() + "\\data\\AndroidAppLogo");
    RemoveTree(ProgramFolder() + "\\data\\AppExport");
}

void PhoneWindowTest::SetPhone(const std::string& state, int linkPort) const
{
    std::string ini = "[device]\r\nstate=" + state + "\r\nserial=0123456789ABCDEF\r\nbrand=HUAWEI\r\nversion=9\r\n";
    if (linkPort != 0)
        ini += "[ports]\r\n10087=127.0.0.1:" + std::to_string(linkPort) + "\r\n";
    CreateDirectoryA(standins.File("harlo", "phone").c_str(), nullptr);
    WriteFileBytes(standins.File("harlo", "phone\\device.ini"), ini);
}

void PhoneWindowTest::InstallOnPhone(const std::string& package, const std::string& versionCode) const
{
    TestApk apk;
    apk.package = package;
    apk.versionCode = versionCode;
    // CreateDirectoryA makes one level at a time, so the parent comes first.
    CreateDirectoryA(standins.File("harlo", "phone").c_str(), nullptr);
    CreateDirectoryA(standins.File("harlo", "phone\\apps").c_str(), nullptr);
    apk.WriteTo(standins.File("harlo", "phone\\apps\\" + package + ".apk"));
}

void PhoneWindowTest::PutPhoneFile(const std::string& phonePath, const std::string& bytes) const
{
    // phonePath has to start with a slash, which becomes the separator: "/sdcard/a.png" ends up in
    // phone\fs\sdcard\a.png.
    std::string relative = "phone\\fs" + phonePath;
    for (char& c : relative)
        c = c == '/' ? '\\' : c;
    const std::string file = standins.File("harlo", relative);
    MakeParents(file);
    WriteFileBytes(file, bytes);
}

std::string PhoneWindowTest::CompanionApk(const std::string& versionCode, const std::string& signOptions,
                                          const std::string& tamperOptions)
{
    // The counter gives each package its own files, so one test can hold several versions side by
    // side.
    const std::string stem = work.File("companion" + std::to_string(++apks_));
    TestApk apk;
    apk.package = "com.marlune.tovira";
    apk.versionCode = versionCode;
    apk.files = {{"assets/data.bin", std::string(2000, 'c')}};
    apk.WriteTo(stem + ".unsigned.apk");
    // An unsigned package is returned before the tamper step, so tamperOptions has no effect on
    // it.
    if (signOptions == "unsigned")
        return stem + ".unsigned.apk";
    signing.Sign(stem + ".unsigned.apk", stem + ".apk", signOptions);
    if (tamperOptions.empty())
        return stem + ".apk";
    signing.Tamper(stem + ".apk", stem + ".tampered.apk", tamperOptions);
    return stem + ".tampered.apk";
}

void PhoneWindowTest::TrustTestSigner() const
{
    WriteSettings("[Trust]\r\nCompanionApp=" + signing.Thumbprint() + "\r\n");
}

std::vector<CallLogEntry> PhoneWindowTest::HarloCalls(const std::string& exportName) const
{
    std::vector<CallLogEntry> found;
    for (const CallLogEntry& entry : standins.Calls("harlo"))
        if (entry.exportName == exportName)
            found.push_back(entry);
    return found;
}

bool PhoneWindowTest::WaitForPhoneName(DWORD timeoutMs) const
{
    // The wait has to pump, because the message that marks the phone as connected is handled on
    // this thread.
    return PumpUntil([&] { return main->IsPhoneConnected() != 0; }, timeoutMs);
}

std::wstring PhoneWindowTest::Text(const wchar_t* control) const
{
    CControlUI* found = Control(control);
    return found != nullptr ? std::wstring(found->GetText().GetData()) : std::wstring();
}

int PhoneWindowTest::AppRows() const
{
    CListUI* list = main->Controls().listApp;
    // -1 keeps a missing list apart from an empty one.
    return list != nullptr ? list->GetCount() : -1;
}

std::string AppJson(const std::string& name, const std::string& version, const std::string& icon,
                    const std::string& apk, long long size)
{
    // Nothing is escaped here. Callers pass text that is already valid inside a JSON string, such
    // as a\"b for a"b.
    return "{\"appName\":\"" + name + "\",\"versionName\":\"" + version + "\",\"iconPath\":\"" + icon +
           "\",\"apkPath\":\"" + apk + "\",\"size\":" + std::to_string(size) + ",\"type\":1}";
}
