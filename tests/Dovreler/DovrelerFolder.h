// Dovreler.exe in a program folder of one test: the program with the libraries and skins of
// the tests' folder, the device helper HarloMgr.dll, the recording page library and updater,
// less the files the test leaves out; started there as a user would start it.
#pragma once

#include "support/TempDir.h"
#include "support/TestFolders.h"

#include <windows.h>

#include <string>
#include <vector>

class RunningProgram {
public:
    explicit RunningProgram(const std::string& exe);
    ~RunningProgram();  // ends a program still running, and waits for it
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    DWORD Id() const { return id_; }
    // The exit code, or STILL_ACTIVE when it still runs after timeoutMs.
    DWORD Wait(DWORD timeoutMs);
    // Its main window (class "UIMainFrame", title "Dovreler"), once shown; NULL after timeoutMs.
    HWND WaitForMainWindow(DWORD timeoutMs = 20000) const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

class DovrelerFolder {
public:
    // without: file or folder names (relative) left out of the copy.
    explicit DovrelerFolder(const char* tag, const std::vector<std::string>& without = {});
    const std::string& Path() const { return dir_.Path(); }
    std::string File(const std::string& relative) const { return dir_.File(relative); }
    std::string Exe() const { return File("Dovreler.exe"); }

private:
    TempDir dir_;
};

