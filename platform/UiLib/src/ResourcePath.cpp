/*
 * Holds the process-wide module and resource folder, and builds file paths from the names used in
 * skins. Folders are brought to one form when they are set, with single backslashes and one at the
 * end, so ResolveResourcePath can simply join folder and cleaned name. ReadWholeFile then loads a
 * path into memory. The shared values are touched only under gLock.
 */
#include "ResourcePath.h"

#include "ScopedWin.h"

#include <mutex>
#include <wchar.h>

namespace UiLib {

namespace {

// Not recursive: a function holding it must not call another one here that takes it.
std::mutex gLock;  // the folder is set on the UI thread and read by dialogs on worker threads
HINSTANCE gInstance = nullptr;
CDuiString gResourceFolder;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

HINSTANCE GetProgramInstance()
{
    std::lock_guard<std::mutex> lock(gLock);
    // Until an instance is set, the module of the running executable stands in.
    return gInstance != nullptr ? gInstance : GetModuleHandleW(nullptr);
}

void SetProgramInstance(HINSTANCE instance)
{
    std::lock_guard<std::mutex> lock(gLock);
    gInstance = instance;
}

CDuiString GetProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(GetProgramInstance(), path, MAX_PATH);
    // A result of MAX_PATH means the path was cut short, so it is treated as a failure.
    if (n == 0 || n >= MAX_PATH)
        return CDuiString();
    CDuiString folder(path);
    const int slash = folder.ReverseFind(L'\\');
    // The slash stays: "C:\App\tool.exe" gives "C:\App\".
    return slash >= 0 ? folder.Left(slash + 1) : CDuiString();
}

// Turns "C:/skins//blue" into "C:\skins\blue\". An empty folder stays empty instead of becoming a
// lone backslash, which would point at the drive's root.
CDuiString NormaliseFolder(LPCTSTR folder)
{
    CDuiString out;
    if (folder == nullptr || folder[0] == 0)
        return out;
    const wchar_t* p = folder;
    if (IsSeparator(p[0]) && IsSeparator(p[1])) {  // UNC prefix
        out = L"\\\\";
        p += 2;
    }
    for (; *p != 0; ++p) {
        const wchar_t c = IsSeparator(*p) ? L'\\' : *p;
        // Also swallows extra separators straight after a UNC prefix, since out already ends in
        // one.
        if (c == L'\\' && out.GetLength() > 0 && out[out.GetLength() - 1] == L'\\')
            continue;
        out += c;
    }
    if (out.GetLength() > 0 && out[out.GetLength() - 1] != L'\\')
        out += L'\\';
    return out;
}

CDuiString GetResourceFolder()
{
    std::lock_guard<std::mutex> lock(gLock);
    return gResourceFolder;
}

void SetResourceFolder(LPCTSTR folder)
{
    // Normalised before locking, so the lock is held for the assignment only.
    CDuiString normalised = NormaliseFolder(folder);
    std::lock_guard<std::mutex> lock(gLock);
    gResourceFolder = normalised;
}

bool IsAbsolutePath(LPCTSTR name)
{
    if (name == nullptr)
        return false;
    // A letter and colon are enough. A single leading backslash counts as relative, so
    // "\img\a.png" lands under the resource folder.
    const bool drive = ((name[0] >= L'A' && name[0] <= L'Z') || (name[0] >= L'a' && name[0] <= L'z')) &&
                       name[1] == L':';
    return drive || (name[0] == L'\\' && name[1] == L'\\');
}

bool IsUrl(LPCTSTR name)
{
    return name != nullptr && (_wcsnicmp(name, L"http://", 7) == 0 || _wcsnicmp(name, L"https://", 8) == 0 ||
                               _wcsnicmp(name, L"ftp://", 6) == 0);
}

CDuiString NormaliseRelativeName(LPCTSTR name)
{
    CDuiString out;
    if (name == nullptr)
        return out;
    const wchar_t* p = name;
    // Strips any mix of leading ".\" and "\": ".\\img//a.png" ends as "img\a.png". A leading "..\"
    // is kept.
    for (;;) {
        if (p[0] == L'.' && IsSeparator(p[1]))
            p += 2;
        else if (IsSeparator(p[0]))
            ++p;
        else
            break;
    }
    for (; *p != 0; ++p) {
        const wchar_t c = IsSeparator(*p) ? L'\\' : *p;
        if (c == L'\\' && out.GetLength() > 0 && out[out.GetLength() - 1] == L'\\')
            continue;
        out += c;
    }
    return out;
}

CDuiString ResolveResourcePath(LPCTSTR name)
{
    if (name == nullptr)
        return CDuiString();
    if (IsAbsolutePath(name))
        return CDuiString(name);
    return GetResourceFolder() + NormaliseRelativeName(name);
}

// On failure bytes is left empty. An empty file is a success with no bytes.
bool ReadWholeFile(LPCTSTR path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (path == nullptr || path[0] == 0)
        return false;
    ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size = {};
    // The 256 MiB limit also makes the cast to DWORD below lossless.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 256 * 1024 * 1024)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD done = 0;
    // A short read counts as a failure, so callers never see part of a file.
    if (!bytes.empty() && (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
                           done != bytes.size())) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace UiLib
