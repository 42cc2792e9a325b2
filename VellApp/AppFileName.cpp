#include "AppFileName.h"

#include <windows.h>

#include <wctype.h>

namespace {

bool Reserved(wchar_t c)
{
    return c < 32 || c == 127 || wcschr(L"\\/:*?\"<>|", c) != nullptr;
}

bool IsDeviceName(const std::wstring& name)
{
    // Windows takes the part before the first dot, without trailing blanks, as the device.
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = static_cast<wchar_t>(towupper(c));
    static const wchar_t* const kPlain[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kPlain) {
        if (base == device)
            return true;
    }
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
        const wchar_t digit = base[3];
        // COM1-9, LPT1-9 and their superscript forms ¹ ² ³.
        return (digit >= L'1' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 || digit == 0x00B3;
    }
    return false;
}

// True when the ANSI code page holds c exactly (no default character, no best-fit stand-in
// such as '\' for the full-width backslash).
bool AnsiHolds(const wchar_t* c, int units)
{
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, c, units, bytes, sizeof bytes, nullptr,
                                      &usedDefault);
    return n > 0 && !usedDefault;
}

bool Finish(std::wstring name, std::wstring* fileName)
{
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
        name.pop_back();
    if (name.empty() || IsDeviceName(name))
        return false;
    *fileName = std::move(name);
    return true;
}

bool Sanitise(const std::wstring& appName, bool ansi, std::wstring* fileName)
{
    fileName->clear();
    std::wstring name;
    for (size_t i = 0; i < appName.size() && name.size() < kMaxAppFileName; ++i) {
        const wchar_t c = appName[i];
        const bool pair = IS_HIGH_SURROGATE(c) && i + 1 < appName.size() && IS_LOW_SURROGATE(appName[i + 1]);
        if (pair) {
            if (name.size() + 2 > kMaxAppFileName)
                break;
            if (ansi && !AnsiHolds(&appName[i], 2)) {
                name += L'_';
            } else {
                name += c;
                name += appName[i + 1];
            }
            ++i;
            continue;
        }
        if (Reserved(c) || IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c) ||  // lone halves too
            (ansi && !AnsiHolds(&c, 1)))
            name += L'_';
        else
            name += c;
    }
    return Finish(std::move(name), fileName);
}

}  // namespace

bool AppFileName(const std::wstring& appName, std::wstring* fileName)
{
    return Sanitise(appName, false, fileName);
}

bool AppFileNameAnsi(const std::wstring& appName, std::string* fileName)
{
    fileName->clear();
    std::wstring wide;
    if (!Sanitise(appName, true, &wide))
        return false;
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return false;
    std::string out(n - 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &out[0], n, nullptr, nullptr);
    *fileName = std::move(out);
    return true;
}
