// Processes of the updater's tests: a program folder (its path holds blanks) with the built
// Renovel.exe and its libraries, the device helper stand-in, a stand-in main program under the
// name Dovreler.exe, and the fake web service the programs are pointed at.
#pragma once

#include "UpdateFixture.h"
#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class Child {
public:
    // commandLine holds the quoted program path first; folder is the current directory.
    Child(const std::string& commandLine, const std::string& folder);
    ~Child();  // ends a child still running
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }
    // The exit code, or STILL_ACTIVE after timeoutMs.
    DWORD Wait(DWORD timeoutMs);
    bool Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// A visible top-level window of that class belonging to the process (any process for id 0);
// NULL after timeoutMs.
HWND WaitForProcessWindow(const wchar_t* className, DWORD processId, DWORD timeoutMs = 20000);
// Waits until the condition holds; false after timeoutMs.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 20000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

// A left click at a client point of a window (posted, as the mouse would send it).
void ClickAt(HWND window, int x, int y);
// Writes a screenshot of the window to the build folder as <name>.png.
void SaveWindowShot(HWND window, const std::string& name);
// The processes whose module base name this is.
std::vector<DWORD> ProcessesNamed(const wchar_t* name);
// Terminates them and waits for their end.
void EndProcessesNamed(const wchar_t* name);
// Every updater and main program the programs of a test started themselves.
inline void EndUpdaterAndMainProgram()
{
    EndProcessesNamed(L"Renovel.exe");
    EndProcessesNamed(L"Dovreler.exe");
}

class UpdaterProcessFixture {
public:
    explicit UpdaterProcessFixture(const char* tag);
    ~UpdaterProcessFixture();  // also ends what the updater started (its copy, the main program)

    UpdateFolder& Folder() { return folder_; }
    FakeWebService& Web() { return web_; }
    std::string MainLog() const { return folder_.File("main.log"); }
    int ReturnMessages() const;  // RENOVEL_return lines in the stand-in main program's log

    // The stand-in main program as Dovreler.exe of the program folder.
    Child* StartMain(bool ignoreQuit = false);
    // Renovel.exe of the program folder without arguments (the check mode).
    Child* StartCheck();
    // The updater's copy in autoupdate\temp\<version>\ with the install arguments.
    Child* StartCopy(const std::string& version, const std::string& mac = "00-1A", const std::string& os = "Win%207");

    // Serves the package and answers the check with the version and its URL.
    void Offer(const std::string& version, const std::string& packageFile);

    // Every file below the program folder with its length and hash, for "nothing changed" checks.
    std::vector<std::pair<std::string, std::string>> Snapshot() const;

    std::vector<std::unique_ptr<Child>> children;

private:
    void EndStarted();

    UpdateFolder folder_;
    FakeWebService web_;
    ScopedEnvironment address_;
    StandinStateRoot state_;
};

// The build's signed helper programs: renovel_fake_main.exe and renovel_probe.exe.
std::string SignedHelper(const std::string& name);
