/*
 * Places copies of helper programs in a test's folder and reads back the files they leave there. A
 * helper is taken from the folder of the running executable, so it has to lie beside the test
 * program.
 */
#include "HelperFiles.h"

#include "support/TempDir.h"

#include <windows.h>

#include <time.h>

#include <stdexcept>

std::string TestProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // Cuts at the last backslash: C:\t\a.exe gives C:\t.
    folder.resize(folder.find_last_of('\\'));
    return folder;
}

std::string CopyHelper(const std::string& helper, const std::string& folder, const std::string& name)
{
    const std::string target = folder + "\\" + name;
    if (!CopyFileA((TestProgramFolder() + "\\" + helper).c_str(), target.c_str(), FALSE))
        throw std::runtime_error("cannot copy " + helper);
    return target;
}

std::map<std::string, std::string> ReadFiles(const std::string& folder, const std::string& pattern)
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    // No matching file, like a missing folder, gives an empty map and no error.
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[found.cFileName] = ReadFileBytes(folder + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

long long NowSeconds()
{
    return _time64(nullptr);
}
