#include "PackageInstall.h"

#include "PackageCheck.h"
#include "TextHelpers.h"
#include "Trace.h"
#include "ZipArchive.h"
#include "ZipPaths.h"

#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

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

// Makes folders, each at most once per install: the unpacking asks for the same few folders
// thousands of times.
class FolderMaker {
public:
    // The folder of path (all before its last backslash) and its parents.
    bool MakeParentOf(const std::wstring& path)
    {
        const size_t at = path.find_last_of(L'\\');
        return at == std::wstring::npos || Make(path.substr(0, at));
    }
    bool Make(const std::wstring& folder)
    {
        if (folder.empty() || made_.count(folder))
            return true;
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const size_t at = folder.find_last_of(L'\\');
            if (at != std::wstring::npos && at > 0)
                Make(folder.substr(0, at));
            if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return false;
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return false;
        }
        made_.insert(folder);
        return true;
    }

private:
    std::set<std::wstring> made_;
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
            // One rename puts the old file back over whatever stands at its place. When the
            // kept name was only a second link of the file still in place, the rename does
            // nothing and the link goes.
            bool restored = MoveFileExW(kept.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
            if (!restored) {
                SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
                restored = MoveFileExW(kept.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
            }
            if (restored)
                DeleteFileW(kept.c_str());
            else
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

std::wstring FoldedName(std::wstring name)
{
    for (wchar_t& c : name)
        c = towlower(c);
    return name;
}

// Names are held with backslashes.
bool IsVersionRecord(const std::wstring& name) { return FoldedName(name) == L"autoupdate\\curjson"; }

// Moves one staged file into place, the old one to the backup (or the undo folder).
bool SwapIn(const InstallPaths& paths, const std::wstring& name, bool earlierBackups, FolderMaker& folders,
            Journal& journal, std::vector<Swap>& swaps)
{
    const std::wstring target = paths.target + name;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    char kind = 'A';
    if (attributes != INVALID_FILE_ATTRIBUTES)
        kind = earlierBackups && Exists(paths.backup + name) ? 'U' : 'R';
    const std::wstring kept = (kind == 'U' ? paths.undo : paths.backup) + name;
    if (!journal.Add(kind, name))
        return false;
    swaps.push_back({kind, name});
    const std::wstring staged = paths.stage + name;
    if (kind == 'A')
        return folders.MakeParentOf(target) && MoveFileW(staged.c_str(), target.c_str()) != 0;
    // A file held open by a running program cannot be replaced: nothing is done to it.
    const HANDLE probe = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    if (!folders.MakeParentOf(kept))
        return false;
    // The old file gets its kept name as a second link, then one rename puts the new file in
    // its place: the program folder never lacks the file.
    if (CreateHardLinkW(kept.c_str(), target.c_str(), nullptr)) {
        bool replaced = MoveFileExW(staged.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        if (!replaced && (attributes & FILE_ATTRIBUTE_READONLY)) {
            SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            replaced = MoveFileExW(staged.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
            SetFileAttributesW(kept.c_str(), attributes);  // the backup as it was
        }
        if (!replaced)
            DeleteFileW(kept.c_str());  // the old file stayed in place: its second name goes
        return replaced;
    }
    // A file system without links: the old file moves out first.
    return MoveFileW(target.c_str(), kept.c_str()) && MoveFileW(staged.c_str(), target.c_str());
}

struct Staged {
    int index;
    std::wstring name;
    bool readOnly;
};

// Extracts entry index into a new file of its own handle.
bool UnpackTo(ZipArchiveHandle zip, int index, const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool unpacked = UnzipEntry(zip, index, file, 0, kZipFromHandle) == kZipOk;
    CloseHandle(file);
    return unpacked;
}

// Unpacks the entries into the staging folder (their folders exist); every file is left
// writable. False when one could not be unpacked.
bool StageEntries(const wchar_t* package, const std::wstring& stage, const std::vector<Staged>& entries)
{
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::atomic<bool> failed{false};
    std::atomic<size_t> next{0};
    auto work = [&] {
        ZipArchiveHandle zip = OpenZipArchive(package, 0, kZipFromFile);
        if (!zip) {
            failed = true;
            return;
        }
        for (size_t i; !failed && (i = next.fetch_add(1)) < entries.size();) {
            const std::wstring path = stage + entries[i].name;
            if (!UnpackTo(zip, entries[i].index, path)) {
                Trace(std::wstring(L" ##Updater: cannot unpack ") + entries[i].name);
                failed = true;
            } else if (entries[i].readOnly) {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            }
        }
        CloseZipArchive(zip);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    return !failed;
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
    // Without a backup folder yet, no entry has an earlier backup.
    const bool earlierBackups = IsFolder(WithoutSlash(paths.backup));
    FolderMaker folders;

    // List the entries: folder entries only make their folder; a later entry of a name wins.
    ZipEntryInfoW info;
    GetZipEntry(zip, -1, &info);
    const int count = info.index;
    std::vector<Staged> entries;
    std::map<std::wstring, size_t> byName;  // the name folded to lower case -> entries index
    bool staged = true;
    for (int i = 0; i < count; ++i) {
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
        const Staged entry{i, name, (info.attributes & FILE_ATTRIBUTE_READONLY) != 0};
        const auto known = byName.emplace(FoldedName(name), entries.size());
        if (known.second)
            entries.push_back(entry);
        else
            entries[known.first->second] = entry;
        staged = staged && folders.MakeParentOf(paths.stage + name);
    }
    CloseZipArchive(zip);
    // Unpack into the staging folder on a few threads, each with its own reader: the time goes
    // into inflating.
    staged = staged && StageEntries(package, paths.stage, entries);
    std::vector<std::wstring> names;
    std::vector<std::wstring> programs;
    for (const Staged& entry : entries) {
        names.push_back(entry.name);
        if (IsPortableExecutableName(entry.name.c_str()))
            programs.push_back(paths.stage + entry.name);
    }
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
            swapped = SwapIn(paths, names[i], earlierBackups, folders, journal, swaps);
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
