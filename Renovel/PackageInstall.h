// Unpacking an update package over the program folder so that the user always has one whole
// version: the entries are first extracted (on a few threads) into a staging folder beside the
// backups, then each program file is swapped in by renames (the replaced one moving into the
// backup folder), the version record autoupdate/curjson last. A journal beside the backup folder lists each swap
// before it happens; while it exists the install is unfinished, and RecoverUnfinishedInstalls
// puts every file back as it was.
//
// Entry names that are absolute, hold a drive or ':' or have a "." or ".." component are
// skipped: nothing is written, moved or made writable for them.
#pragma once

#include <string>
#include <vector>

enum class UnzipOutcome {
    NotOpened,   // the archive cannot be opened: nothing changed
    Incomplete,  // an entry could not be extracted or a file could not be replaced: rolled back
    Refused,     // the unpacked programs are not signed by the publisher: rolled back
    Done,        // every entry that belongs inside is in place
};

// Checks the unpacked .exe and .dll files before they are swapped in; true to go on.
using UnpackedCheck = bool (*)(const std::vector<std::wstring>& stagedPrograms, void* context);

// target and backup end in a backslash; backup is "<target>autoupdate\localold\-<version>\".
// A target that already has a backup of its name keeps that earlier backup.
UnzipOutcome UnzipAll(const wchar_t* package, const wchar_t* target, const wchar_t* backup,
                      UnpackedCheck check = nullptr, void* checkContext = nullptr);

// The last character is "\" or "/".
bool EndsWithSlash(const wchar_t* text);

// Rolls back every unfinished install of the program folder (ending in a backslash) and removes
// what it left behind. Call it only while no install runs.
void RecoverUnfinishedInstalls(const wchar_t* programFolder);

// Deletes a folder and everything in it; read-only files too.
void RemoveFolderTree(const std::wstring& folder);
