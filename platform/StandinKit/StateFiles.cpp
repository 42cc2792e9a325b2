/*
 * Reads, replaces, appends to and clears files through Win32 calls. Both writers go through
 * WriteAll, EnsureFolder recurses upwards and EmptyFolder downwards. No locking happens here, so a
 * caller that reads, changes and replaces a file must keep others out itself.
 */
#include "StateFiles.h"

#include <windows.h>

#include <string.h>

#include <algorithm>

#include "ScopedWin.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // The cap of 1 MiB keeps the count within a DWORD; 2.5 MiB goes out in three writes.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        // Success with zero bytes written counts as failure, since the loop would otherwise never
        // advance.
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

FileRead ReadWholeFile(const std::wstring& path, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                              : FileRead::Failed;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size))
        return FileRead::Failed;
    // The check comes before the resize so that an oversized file allocates nothing. The limit is
    // inclusive: with maxBytes 100, a file of 100 bytes is read and one of 101 is refused.
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return FileRead::TooLarge;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            return FileRead::Failed;
        // The file may have shrunk since its size was taken. The resize below then trims bytes to
        // what was really read, and the result is still Ok.
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return FileRead::Ok;
}

bool ReplaceWholeFile(const std::wstring& path, const std::string& bytes)
{
    // The temporary lies in the same folder, so the move stays on one volume and is a rename.
    const std::wstring temporary = path + L".new";
    {
        // Share mode 0 makes a second writer fail instead of mixing its bytes in. It would also
        // block the move, so this block must close the handle first.
        ScopedFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !WriteAll(file.Get(), bytes)) {
            file.Reset();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(const std::wstring& path, const std::string& bytes)
{
    // With append access alone, each write lands at the current end of the file, even when another
    // process has just extended it.
    ScopedFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.Get(), bytes);
}

bool EnsureFolder(const std::wstring& folder)
{
    if (folder.empty())
        return false;
    if (PathIsFolder(folder))
        return true;
    const std::wstring parent = ParentFolder(folder);
    // For "C:\a\b" this creates "C:\a" first and stops at "C:". The result is ignored because a
    // missing parent makes the creation below fail anyway.
    if (!parent.empty() && parent != folder && parent.back() != L':' && !PathIsFolder(parent))
        EnsureFolder(parent);
    // Another process may create the folder between the check and this call, so an existing folder
    // also counts as success.
    return CreateDirectoryW(folder.c_str(), nullptr) || PathIsFolder(folder);
}

bool PathIsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathIsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EmptyFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        // The old ok stands last in both branches so that deletion is attempted even after an
        // earlier failure.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = EmptyFolder(path) && RemoveDirectoryW(path.c_str()) && ok;
        else
            ok = DeleteFileW(path.c_str()) && ok;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return ok;
}

std::wstring ParentFolder(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::wstring Utf8ToWideText(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // The length is passed explicitly, so count has no terminator and embedded nulls survive.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(count > 0 ? count : 0, L'\0');
    if (count > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

std::string WideToUtf8Text(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string narrow(count > 0 ? count : 0, '\0');
    if (count > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], count, nullptr,
                            nullptr);
    return narrow;
}

bool AnsiPathArgument(const char* text, std::wstring& path)
{
    if (!text)
        return false;
    // The scan stops at MAX_PATH, so an unterminated argument is not read beyond that; at most 259
    // bytes pass.
    const size_t length = strnlen(text, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    wchar_t wide[MAX_PATH];
    // The terminator is converted too: "C:\a" gives a count of 5, of which 4 units are kept.
    const int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length) + 1, wide, MAX_PATH);
    if (count <= 1)
        return false;
    path.assign(wide, static_cast<size_t>(count - 1));
    return true;
}
