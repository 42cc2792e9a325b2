#include "ApkSigning.h"

#include "TempDir.h"
#include "UnixCommand.h"

#include <windows.h>

#include <stdexcept>

ApkSigning::ApkSigning(const std::string& keyFolder) : keys_(keyFolder)
{
    CreateDirectoryA(keyFolder.c_str(), nullptr);
    Run("init " + ShellQuote(UnixPathOf(keys_)));
}

std::string ApkSigning::Thumbprint(bool other) const
{
    return ReadFileBytes(keys_ + (other ? "\\other.sha1" : "\\expected.sha1"));
}

void ApkSigning::Sign(const std::string& source, const std::string& target, const std::string& options) const
{
    Run("sign " + ShellQuote(UnixPathOf(keys_)) + " " + ShellQuote(UnixPathOf(source)) + " " +
        ShellQuote(UnixPathOf(target)) + " " + options);
}

void ApkSigning::Tamper(const std::string& source, const std::string& target, const std::string& options) const
{
    Run("tamper " + ShellQuote(UnixPathOf(source)) + " " + ShellQuote(UnixPathOf(target)) + " " + options);
}

void ApkSigning::Run(const std::string& arguments) const
{
    std::string output, errors;
    const std::string script = std::string(DOVRELER_PYTHON3) + " " + ShellQuote(DOVRELER_APK_SIGNING_PY) + " " +
                               arguments + "; echo exit=$?";
    if (!RunUnixShell(script, keys_, output, &errors) || output.find("exit=0") == std::string::npos)
        throw std::runtime_error("apk-signing.py " + arguments + " failed: " + errors);
}
