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
    // The build's program folder holds it; test programs of a sub-folder find it one up.
    const std::string here = ProgramFolder() + "\\test-signing";
    if (DirExists(here))
        return here;
    const std::string folder = ProgramFolder();
    return folder.substr(0, folder.find_last_of('\\')) + "\\test-signing";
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
