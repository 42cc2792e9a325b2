#include "PackageInstall.h"

#include "PackageCheck.h"
#include "TextHelpers.h"
#include "Trace.h"
#include "ZipArchive.h"
#include "ZipPaths.h"

#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <set>

namespace {

// One journal line per swap, written before the swap: "R name" the old file goes to the
// backup folder, "U name" it goes to the undo folder (the backup already holds an earlier
// one), "A name" there was none.
class Journal {
public:
    explicit Journal(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~Journal()
    {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool Open() const { return file_ != INVALID_HANDLE_VALUE; }
    bool Add(char kind, const std::wstring& name)
    {
        std::string line(1, kind);
        line += ' ';
        char utf8[kZipNameChars * 4];
        if (!WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr))
            return false;
        line += utf8;
        line += '\n';
        DWORD written = 0;
        return WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
               written == line.size();
    }

private:
    HANDLE file_;
};

struct Swap {
    char kind;
    std::wstring name;
};

std::vector<Swap> ReadJournal(const std::wstring& path)
{
    std::vector<Swap> swaps;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return swaps;
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        wchar_t name[kZipNameChars];
        if (line.size() < 3 || line[1] != ' ' ||
            !MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.c_str() + 2, -1, name, kZipNameChars) ||
            !IsSafeZipRelativePath(name))
            continue;
        swaps.push_back({line[0], name});
    }
    return swaps;  // a line cut by a kill has no line end and was never acted on
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring WithoutSlash(std::wstring folder)
{
    while (!folder.empty() && EndsWithSlash(folder.c_str()))
        folder.pop_back();
    return folder;
}

struct InstallPaths {
    std::wstring target, backup, journal, stage, undo;
};

InstallPaths PathsFor(const wchar_t* target, const wchar_t* backup)
{
    const std::wstring base = WithoutSlash(backup);
    return {target, backup, base + L".journal", base + L".stage\\", base + L".undo\\"};
}

// Undoes the journal's swaps, the last first.
void RollBack(const InstallPaths& paths, const std::vector<Swap>& swaps)
{
    for (auto swap = swaps.rbegin(); swap != swaps.rend(); ++swap) {
        const std::wstring target = paths.target + swap->name;
        const std::wstring kept = (swap->kind == 'U' ? paths.undo : paths.backup) + swap->name;
        if (swap->kind == 'A') {
            SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(target.c_str());
        } else if (Exists(kept)) {
            // The old file had left: whatever stands at its place now is the new one.
            SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(target.c_str());
            if (!MoveFileW(kept.c_str(), target.c_str()))
                Trace(std::wstring(L" ##Updater: cannot put back ") + target);
        }
    }
}

void Finish(const InstallPaths& paths)
{
    DeleteFileW(paths.journal.c_str());
    RemoveFolderTree(WithoutSlash(paths.stage));
    RemoveFolderTree(WithoutSlash(paths.undo));
}

UnzipOutcome Abandon(const InstallPaths& paths, const std::vector<Swap>& swaps, UnzipOutcome outcome)
{
    RollBack(paths, swaps);
    Finish(paths);
    return outcome;
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = towlower(a[i]), y = towlower(b[i]);
        if (x == L'/')
            x = L'\\';
        if (y == L'/')
            y = L'\\';
        if (x != y)
            return false;
    }
    return true;
}

bool IsVersionRecord(const std::wstring& name) { return SameName(name, L"autoupdate\\curjson"); }

// Moves one staged file into place, the old one to the backup (or the undo folder).
bool SwapIn(const InstallPaths& paths, const std::wstring& name, Journal& journal, std::vector<Swap>& swaps)
{
    const std::wstring target = paths.target + name;
    if (IsFolder(target))
        return false;
    char kind = 'A';
    if (Exists(target))
        kind = Exists(paths.backup + name) ? 'U' : 'R';
    const std::wstring kept = (kind == 'U' ? paths.undo : paths.backup) + name;
    if (!journal.Add(kind, name))
        return false;
    swaps.push_back({kind, name});
    if (kind != 'A') {
        MakeParentDirs(kept.c_str());
        if (!MoveFileW(target.c_str(), kept.c_str()))
            return false;
    }
    MakeParentDirs(target.c_str());
    return MoveFileW((paths.stage + name).c_str(), target.c_str()) != 0;
}

}  // namespace

bool EndsWithSlash(const wchar_t* text)
{
    const size_t length = text ? wcslen(text) : 0;
    return length > 0 && (text[length - 1] == L'\\' || text[length - 1] == L'/');
}

void RemoveFolderTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveFolderTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

UnzipOutcome UnzipAll(const wchar_t* package, const wchar_t* target, const wchar_t* backup, UnpackedCheck check,
                      void* checkContext)
{
    if (!package || !target || !backup)
        return UnzipOutcome::NotOpened;
    ZipArchiveHandle zip = OpenZipArchive(package, 0, kZipFromFile);
    if (!zip)
        return UnzipOutcome::NotOpened;
    const InstallPaths paths = PathsFor(target, backup);
    RemoveFolderTree(WithoutSlash(paths.stage));

    // Stage: every file entry into the staging folder; the program folder only gains folders.
    ZipEntryInfoW info;
    GetZipEntry(zip, -1, &info);
    const int count = info.index;
    std::vector<std::wstring> names;
    std::vector<std::wstring> programs;
    bool staged = true;
    for (int i = 0; i < count && staged; ++i) {
        if (GetZipEntry(zip, i, &info) != kZipOk) {
            staged = false;
            break;
        }
        std::wstring name = info.name;
        std::replace(name.begin(), name.end(), L'/', L'\\');
        if (name.empty() || !IsSafeZipRelativePath(name.c_str())) {
            Trace(std::wstring(L" ##Updater: entry refused: ") + name);
            continue;
        }
        if (EndsWithSlash(name.c_str())) {
            EnsureFolders(target, name.c_str());
            continue;
        }
        const std::wstring stagedFile = paths.stage + name;
        MakeParentDirs(stagedFile.c_str());
        SetFileAttributesW(stagedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (UnzipEntry(zip, i, stagedFile.c_str(), 0, kZipFromFile) != kZipOk) {
            Trace(std::wstring(L" ##Updater: cannot unpack ") + name);
            staged = false;
            break;
        }
        SetFileAttributesW(stagedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        const auto same = [&](const std::wstring& other) { return SameName(other, name); };
        if (std::find_if(names.begin(), names.end(), same) == names.end()) {
            names.push_back(name);
            if (IsPortableExecutableName(name.c_str()))
                programs.push_back(stagedFile);
        }
    }
    CloseZipArchive(zip);
    if (!staged)
        return Abandon(paths, {}, UnzipOutcome::Incomplete);
    if (check && !check(programs, checkContext))
        return Abandon(paths, {}, UnzipOutcome::Refused);

    // The version record goes last: until it is in place the installed version is the old one.
    std::stable_partition(names.begin(), names.end(), [](const std::wstring& name) { return !IsVersionRecord(name); });
    std::vector<Swap> swaps;
    bool swapped = true;
    {
        Journal journal(paths.journal);
        swapped = journal.Open();
        for (size_t i = 0; swapped && i < names.size(); ++i) {
            swapped = SwapIn(paths, names[i], journal, swaps);
            if (!swapped)
                Trace(std::wstring(L" ##Updater: cannot replace ") + paths.target + names[i]);
        }
    }
    if (!swapped)
        return Abandon(paths, swaps, UnzipOutcome::Incomplete);
    Finish(paths);
    return UnzipOutcome::Done;
}

void RecoverUnfinishedInstalls(const wchar_t* programFolder)
{
    const std::wstring localold = std::wstring(programFolder) + L"autoupdate\\localold\\";
    WIN32_FIND_DATAW found;
    std::vector<std::wstring> journals;
    std::vector<std::wstring> leftovers;
    const HANDLE search = FindFirstFileW((localold + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        const auto endsWith = [&](const wchar_t* tail) {
            const size_t n = wcslen(tail);
            return name.size() > n && _wcsicmp(name.c_str() + name.size() - n, tail) == 0;
        };
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && endsWith(L".journal"))
            journals.push_back(name.substr(0, name.size() - 8));
        else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (endsWith(L".stage") || endsWith(L".undo")))
            leftovers.push_back(localold + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& base : journals) {
        Trace(std::wstring(L" ##Updater: rolling back an unfinished install: ") + base);
        const InstallPaths paths = PathsFor(programFolder, (localold + base + L"\\").c_str());
        RollBack(paths, ReadJournal(paths.journal));
        Finish(paths);
    }
    for (const std::wstring& folder : leftovers)
        RemoveFolderTree(folder);
}
