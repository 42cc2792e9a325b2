#include "PackageCheck.h"

#include "SignatureCheck.h"
#include "TextHelpers.h"
#include "Trace.h"
#include "ZipArchive.h"

#include <windows.h>

#include <wchar.h>

namespace {

std::string ExpectedSigner(const char* programFolder)
{
    wchar_t folder[kZipNameChars];
    if (!programFolder || !AnsiToWide(programFolder, folder))
        return std::string();
    return ReadExpectedThumbprint(std::wstring(folder) + L"data\\VellConfig.ini", kTrustUpdatePackage);
}

bool Verified(const wchar_t* path, const std::string& signer)
{
    const SignatureVerdict verdict = CheckSignature(path, signer);
    if (verdict == SignatureVerdict::Trusted)
        return true;
    Trace(std::wstring(L" ##Updater: refused ") + path + L": " + SignatureVerdictText(verdict));
    return false;
}

}  // namespace

bool IsPortableExecutableName(const wchar_t* name)
{
    const size_t length = name ? wcslen(name) : 0;
    return length > 4 && (_wcsicmp(name + length - 4, L".exe") == 0 || _wcsicmp(name + length - 4, L".dll") == 0);
}

bool FilesAreTrusted(const std::vector<std::wstring>& paths, const char* programFolder)
{
    const std::string signer = ExpectedSigner(programFolder);
    if (signer.empty())
        return false;
    for (const std::wstring& path : paths) {
        if (!Verified(path.c_str(), signer))
            return false;
    }
    return true;
}

bool PackageIsTrusted(const char* packagePath, const char* programFolder)
{
    const std::string signer = ExpectedSigner(programFolder);
    wchar_t package[kZipNameChars];
    if (signer.empty() || !packagePath || !AnsiToWide(packagePath, package))
        return false;
    ZipArchiveHandle zip = OpenZipArchive(package, 0, kZipFromFile);
    if (!zip)
        return false;
    // Each PE entry is checked as a file of its own beside the package, where only the
    // program's own users may write.
    const std::wstring probe = std::wstring(package) + L".check";
    ZipEntryInfoW info;
    GetZipEntry(zip, -1, &info);
    const int count = info.index;
    bool trusted = true;
    for (int i = 0; i < count && trusted; ++i) {
        if (GetZipEntry(zip, i, &info) != kZipOk) {
            trusted = false;
            break;
        }
        if (!IsPortableExecutableName(info.name))
            continue;
        DeleteFileW(probe.c_str());
        trusted = UnzipEntry(zip, i, probe.c_str(), 0, kZipFromFile) == kZipOk && Verified(probe.c_str(), signer);
    }
    CloseZipArchive(zip);
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(probe.c_str());
    return trusted;
}
