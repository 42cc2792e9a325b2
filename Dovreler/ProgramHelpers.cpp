#include "ProgramHelpers.h"

#include "ScopedWin.h"

#include <windows.h>

#include <tlhelp32.h>
#include <wchar.h>

namespace {

// Cuts at the last backslash, so "C:\Dovreler.exe" gives "C:". A text without a backslash comes
// back whole.
template <typename Char>
std::basic_string<Char> FolderOf(const Char* path)
{
    std::basic_string<Char> folder(path);
    const size_t slash = folder.find_last_of(static_cast<Char>('\\'));
    if (slash != folder.npos)
        folder.resize(slash);
    return folder;
}

}  // namespace

std::string GetExeDir()
{
    // If the call fails, the zeroed buffer yields an empty folder.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return FolderOf(path);
}

std::wstring GetExeDirW()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return FolderOf(path);
}

bool MakeFolders(const std::wstring& folder)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t slash = folder.find_last_of(L"\\/");
    // A drive ("C:") or a share's root ends the climb.
    if (slash != folder.npos && slash > 0 && folder[slash - 1] != L':' && folder[slash - 1] != L'\\')
        MakeFolders(folder.substr(0, slash));
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool IsUpperHex(std::wstring text)
{
    for (const wchar_t c : text) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')))
            return false;
    }
    return true;
}

std::string UrlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // The worst case is three characters for each byte, so the text never has to grow in the loop.
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        // A plain char can be negative for bytes above 127, which would give a negative index into
        // the hex digits.
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            // The high half comes first: "/" is 0x2F, so 2 gives "2" and 15 gives "F", making
            // "%2F".
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

bool KillProcessByName(const wchar_t* name)
{
    const ScopedFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return true;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        const wchar_t* slash = wcsrchr(entry.szExeFile, L'\\');
        const wchar_t* fileName = slash ? slash + 1 : entry.szExeFile;
        if (wcscmp(fileName, name) != 0)
            continue;
        // The handle is closed at the end of each pass; a process that cannot be opened is passed
        // over and the walk goes on.
        const ScopedHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID));
        if (process)
            TerminateProcess(process.Get(), 0);
    }
    return true;
}
