#include "PageProcess.h"

#include "GlyphmintBinding.h"
#include "TextHelpers.h"

#include <UiLib/UiLib.h>
#include <easylogging++.h>

#include <io.h>
#include <locale.h>
#include <string.h>

#include <locale>
#include <stdexcept>

namespace {

// Bound at library load and kept for the life of the process.
struct QrLibrary {
    QrLibrary() { binding.KeepLoaded(); }
    GlyphmintBinding binding;
};
QrLibrary g_qrLibrary;

}  // namespace

std::wstring RunningProgramFolder()
{
    wchar_t path[MAX_PATH] = L"";
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash == nullptr)
        return std::wstring();
    slash[1] = L'\0';
    return path;
}

bool MarkerFilePresent(const char* marker)
{
    char path[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    char* slash = strrchr(path, '\\');
    size_t folder = slash != nullptr ? static_cast<size_t>(slash + 1 - path) : 0;
    if (folder + strlen(marker) >= MAX_PATH)
        return false;
    strcpy(path + folder, marker);
    return _access(path, 0) == 0;
}

void EnterProgramFolder()
{
    std::wstring folder = RunningProgramFolder();
    if (folder.empty())
        return;
    SetCurrentDirectoryW(folder.c_str());
    UiLib::CPaintManagerUI::SetResourcePath((folder + L"skin").c_str());
}

void UseUserDefaultLocale()
{
    try {
        std::locale::global(std::locale(""));
    } catch (const std::runtime_error&) {
        setlocale(LC_ALL, "");
    }
}

void ConfigurePageLogging()
{
    std::wstring folder = RunningProgramFolder();
    char ansi[MAX_PATH] = "";
    if (!folder.empty() && WideToAnsi((folder + L"data\\VellAppLogconfig").c_str(), ansi)) {
        el::Loggers::getLogger("trivial");
        if (_access(ansi, 4) == 0) {
            el::Configurations conf(ansi);
            el::Loggers::reconfigureAllLoggers(conf);
        }
    }
    if (el::Loggers::getLogger("trivial", false) != nullptr)
        CLOG(WARNING, "trivial") << "-+-+-";
}

bool WriteQrBitmap(const char* text, const char* bitmapPath)
{
    return g_qrLibrary.binding.qrMain != nullptr && g_qrLibrary.binding.QRmain(text, bitmapPath) == 0;
}
