/*
 * Creates and removes temporary folders and supplies the small path and file helpers the other
 * test support code builds on. Paths here are ANSI strings; WideFromAnsi converts them for wide
 * APIs.
 */
#include "TempDir.h"

#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <iterator>
#include <sstream>

TempDir::TempDir(const char* tag)
{
    std::ostringstream name;
    name << ProgramFolder() << "\\tmp_" << tag << "_" << GetCurrentProcessId() << "_" << GetTickCount();
    path_ = name.str();
    CreateDirectoryA(path_.c_str(), nullptr);
}

TempDir::~TempDir()
{
    std::string from = path_;
    // c_str() adds the second terminator.
    from.push_back('\0');  // double-terminated list
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationA(&op);
}

std::string ProgramFolder()
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe);
    // Cuts at the last backslash: "C:\t\a.exe" becomes "C:\t".
    folder.resize(folder.find_last_of('\\'));
    return folder;
}

std::wstring WideFromAnsi(const std::string& ansi)
{
    std::wstring wide(ansi.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    // The count includes the terminator, so "abc" returns 4 and is cut to 3; a failed conversion
    // gives an empty string.
    wide.resize(n > 0 ? n - 1 : 0);
    return wide;
}

bool FileExists(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so a missing path would
    // pass without the first test.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened reads as empty, just like an empty one.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
