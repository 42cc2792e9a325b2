#include "ZipPaths.h"

#include <windows.h>

#include <wchar.h>

#include <memory>
#include <new>

namespace {

constexpr size_t kPathChars = 260;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Windows opens these names as devices, in any folder and with any extension ("aux.txt",
// "COM1.tar.gz"), whatever case and trailing blanks they are written in.
bool IsDeviceName(const wchar_t* name, size_t length)
{
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    size_t stem = 0;
    while (stem < length && name[stem] != L'.')
        ++stem;
    while (stem > 0 && name[stem - 1] == L' ')
        --stem;
    for (const wchar_t* device : kDevices) {
        if (stem == wcslen(device) && _wcsnicmp(name, device, stem) == 0)
            return true;
    }
    // COM0-9 and LPT0-9, also with the superscript digits Windows takes as well.
    if (stem == 4 && (_wcsnicmp(name, L"COM", 3) == 0 || _wcsnicmp(name, L"LPT", 3) == 0)) {
        const wchar_t digit = name[3];
        return (digit >= L'0' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 || digit == 0x00B3;
    }
    return false;
}

// A component of dots (and blanks, which Windows drops from the end of a name) names the
// folder itself or a parent; a device name leaves the folder for a device.
bool HasUnsafeComponent(const wchar_t* path)
{
    for (const wchar_t* p = path; *p;) {
        while (IsSeparator(*p))
            ++p;
        const wchar_t* start = p;
        bool dots = false;
        bool other = false;
        for (; *p && !IsSeparator(*p); ++p) {
            if (*p == L'.')
                dots = true;
            else if (*p != L' ')
                other = true;
        }
        if ((dots && !other) || IsDeviceName(start, static_cast<size_t>(p - start)))
            return true;
    }
    return false;
}

}  // namespace

bool IsSafeZipRelativePath(const wchar_t* path)
{
    return path && !IsSeparator(path[0]) && !wcschr(path, L':') && !HasUnsafeComponent(path);
}

bool IsSafeZipTarget(const wchar_t* target)
{
    if (!target || !*target)
        return false;
    const wchar_t* rest = target;
    const wchar_t letter = static_cast<wchar_t>(target[0] | 0x20);
    if (letter >= L'a' && letter <= L'z' && target[1] == L':') {
        if (!IsSeparator(target[2]))
            return false;  // "C:name" is relative to the drive's current folder
        rest = target + 2;
    }
    return !wcschr(rest, L':') && !HasUnsafeComponent(rest);
}

bool EnsureFolders(const wchar_t* base, const wchar_t* path)
{
    if (!base || !path || !IsSafeZipRelativePath(path))
        return false;
    if (!*path)
        return true;
    const size_t baseLength = wcslen(base);
    const size_t pathLength = wcslen(path);
    // The terminator needs one of the 260 places, so both lengths together may reach 259.
    if (baseLength + pathLength >= kPathChars)
        return false;

    wchar_t full[kPathChars];
    wmemcpy(full, base, baseLength);
    wmemcpy(full + baseLength, path, pathLength + 1);
    // CreateDirectoryW makes only the last folder of a path, so "a/b/c" is created as "a", "a/b"
    // and then the whole.
    for (size_t i = 1; i < pathLength; ++i) {
        if (!IsSeparator(path[i]))
            continue;
        const wchar_t kept = full[baseLength + i];
        full[baseLength + i] = L'\0';
        CreateDirectoryW(full, nullptr);
        full[baseLength + i] = kept;
    }
    CreateDirectoryW(full, nullptr);
    return true;
}

void ZipNameToWide(const char* name, wchar_t* out, size_t outCount)
{
    if (!out || outCount == 0)
        return;
    wmemset(out, L'\0', outCount);
    if (!name)
        return;
    const int needed = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (needed <= 0)
        return;
    if (static_cast<size_t>(needed) <= outCount) {
        MultiByteToWideChar(CP_ACP, 0, name, -1, out, needed);
        return;
    }
    // The conversion fails rather than truncating when the buffer is too small, so a long name is
    // converted whole and then cut: 300 characters into 260 places keep 259, and the zero fill
    // supplies the terminator.
    std::unique_ptr<wchar_t[]> whole(new (std::nothrow) wchar_t[needed]);
    if (whole && MultiByteToWideChar(CP_ACP, 0, name, -1, whole.get(), needed) == needed)
        wmemcpy(out, whole.get(), outCount - 1);
}
