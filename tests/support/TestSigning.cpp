#include "TestSigning.h"

#include "TempDir.h"

#include <windows.h>

namespace {

std::string Thumbprint(const char* file)
{
    std::string text = ReadFileBytes(TestSigningFile(file));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

std::string TestSigningFolder()
{
    return ProgramFolder() + "\\test-signing";
}

std::string TestSigningFile(const std::string& name)
{
    return TestSigningFolder() + "\\" + name;
}

std::string TestSignerThumbprint()
{
    return Thumbprint("signer.sha1");
}

std::string OtherSignerThumbprint()
{
    return Thumbprint("other.sha1");
}

void WriteTrustSetting(const std::string& settingsPath, const char* key, const std::string& thumbprint)
{
    const std::string folder = settingsPath.substr(0, settingsPath.find_last_of('\\'));
    CreateDirectoryA(folder.c_str(), nullptr);
    WritePrivateProfileStringA("Trust", key, thumbprint.c_str(), settingsPath.c_str());
}
