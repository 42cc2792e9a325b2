#include "UpdateFixture.h"

#include "support/TestSigning.h"

#include <windows.h>

#include <vector>

std::string CurjsonText(const std::string& version)
{
    return "{\"versionName\":\"" + version + "\",\"description\":\"Dovreler " + version + "\"}\n";
}

std::string NewjsonText(const std::string& version, const std::string& downloadUrl)
{
    return "{\"versionName\":\"" + version + "\",\"downloadurl\":\"" + downloadUrl + "\",\"description\":\"new\"}";
}

UpdateFolder::UpdateFolder(const char* tag) : dir_(tag)
{
    WriteTrustSetting(File("data\\VellConfig.ini"), "UpdatePackage", TestSignerThumbprint());
    CreateDirectoryA(File("autoupdate").c_str(), nullptr);
}

void UpdateFolder::WriteCurjson(const std::string& version) const
{
    Write("autoupdate\\curjson", CurjsonText(version));
}

void UpdateFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const std::string path = File(relative);
    for (size_t at = path.find('\\', dir_.Path().size() + 1); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    WriteFileBytes(path, bytes);
}

std::string PeBytes(PackageBuilder::Pe kind)
{
    static const char* const kFiles[] = {"installer-signed.exe", "installer-unsigned.exe", "installer-other.exe",
                                         "installer-tampered.exe"};
    return ReadFileBytes(TestSigningFile(kFiles[static_cast<int>(kind)]));
}

PackageBuilder& PackageBuilder::AddPe(const std::string& name, Pe kind)
{
    zip_.AddFile(name, PeBytes(kind));
    return *this;
}

PackageBuilder& PackageBuilder::AddText(const std::string& name, const std::string& data)
{
    zip_.AddFile(name, data);
    return *this;
}

PackageBuilder& PackageBuilder::AddFolder(const std::string& name)
{
    zip_.AddDirectory(name);
    return *this;
}

PackageBuilder& PackageBuilder::AddBasics(const std::string& version)
{
    AddPe("Renovel.exe").AddPe("UiLib_u.dll").AddPe("libcurl.dll");
    return AddText("autoupdate/curjson", CurjsonText(version));
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name)
{
    char buffer[4096];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    had_ = length > 0 && length < sizeof buffer;
    if (had_)
        previous_.assign(buffer, length);
    SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    SetEnvironmentVariableA(name_.c_str(), had_ ? previous_.c_str() : nullptr);
}
