/*
 * Works out the state folder afresh on each call and makes sure it exists. StandinStateFolder
 * turns to StandinModuleFolder only when the environment gives no root. Failure is an empty string
 * throughout, so callers must test for it.
 */
#include "StandinState.h"

#include <windows.h>

#include <vector>

#include "StateFiles.h"

std::wstring StandinModuleFolder()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&StandinModuleFolder), &self))
        return std::wstring();
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        // A truncated path reports the full buffer size, so only a smaller length proves the path
        // is whole. Otherwise the buffer doubles: 260, 520, up to 33280.
        if (length < path.size())
            return ParentFolder(std::wstring(path.data(), length));
        if (path.size() >= 32768)
            return std::wstring();
        path.resize(path.size() * 2);
    }
}

std::wstring StandinStateFolder(const wchar_t* library)
{
    std::wstring root;
    const DWORD needed = GetEnvironmentVariableW(kStateRootVariable, nullptr, 0);
    // The size includes the terminating null, so 1 means a variable that is set but empty, and the
    // default folder is used.
    if (needed > 1) {
        std::vector<wchar_t> value(needed);
        const DWORD length = GetEnvironmentVariableW(kStateRootVariable, value.data(), needed);
        if (length > 0 && length < needed)
            root.assign(value.data(), length);
    }
    if (root.empty()) {
        const std::wstring module = StandinModuleFolder();
        if (module.empty())
            return std::wstring();
        root = module + L"\\" + kDefaultStateFolder;
    }
    while (!root.empty() && (root.back() == L'\\' || root.back() == L'/'))
        root.pop_back();
    if (root.empty() || !library || !*library)
        return std::wstring();
    const std::wstring folder = root + L"\\" + library;
    return EnsureFolder(folder) ? folder : std::wstring();
}
