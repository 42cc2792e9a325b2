// Pieces shared by the main window's tests: the peers of one test (a fake web service for the
// web service, web site and download host, a second one as the connectivity host) with the
// DOVRELER_* addresses pointed at them, the logs of the recording page library, updater and
// browser, and small helpers for texts, files and message pumping.
//
// The tests run from their own program folder, build/bin/mainwnd-tests, which holds the UI
// libraries, the skins, the recording VellAppUI.dll and Renovel.exe, and no HarloMgr.dll.
#pragma once

#include "support/FakeWebService.h"
#include "support/TempDir.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
// The UTF-8 lines of a file, without line ends; none when it does not exist.
std::vector<std::string> ReadLines(const std::string& path);
std::vector<std::string> SplitTabs(const std::string& line);

// The build's program folder, build/bin, which holds the tests' folder (ProgramFolder()).
std::string BuildProgramFolder();

// Dispatches the thread's messages for ms; PumpUntil stops once done() holds (true) or after
// timeoutMs (false). A WM_QUIT is posted again and ends the pumping.
void PumpFor(DWORD ms);
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// Sets environment variables for its lifetime and restores the earlier values afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    void Set(const std::string& name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// One notification seen by the recording page library.
struct PageNotification {
    std::string type;
    std::string sender;
    std::string wParamText;
    std::string lParamText;
};

class MainTestPeers {
public:
    MainTestPeers();
    ~MainTestPeers();
    MainTestPeers(const MainTestPeers&) = delete;
    MainTestPeers& operator=(const MainTestPeers&) = delete;

    FakeWebService service;  // web service, web site and download host
    FakeWebService probe;    // the public host of the connectivity check

    std::vector<PageNotification> PageNotifications() const;
    std::vector<std::string> PageNotificationTypes() const;
    // The command lines the recording updater was started with.
    std::vector<std::string> UpdaterStarts() const;
    // The addresses given to the user's browser.
    std::vector<std::string> BrowserOpens() const;
    const std::string& LogFolder() const { return logs_.Path(); }

private:
    TempDir logs_;
    ScopedEnvironment env_;
};

// The sample game page of tests/peers/sample-site as an answer of service (its "{base}" filled
// in): a login link and four games with their download and phone links.
FakeAnswer SamplePage(const FakeWebService& service);

// The sample page at "/" of service and the games' pictures it shows (/logo/*.png), as a user
// meets the page.
void ServeSamplePage(FakeWebService& service);

// The files of the whole Wine prefix (WINEPREFIX) and of the tests' program folder that hold any
// of the byte strings, each as "<Unix path>\t<hex of the bytes>"; the folders named in excluded
// (Windows paths, such as a peer's own) are left out.
std::vector<std::string> FilesHoldingBytes(const std::vector<std::string>& needles,
                                           const std::vector<std::string>& excluded);

// Sends a left click at a client point, as posted mouse input.
void PostClick(HWND window, POINT client);

// Runs script inside the next modal loop of this thread (the dialog it runs is open by then);
// the script must close the dialog. A dialog of the main program still open after 20 s is
// closed, so that a failing test ends.
void ActInsideModalLoop(std::function<void()> script);

// Records the messages that the thread's message loop takes from its queue (posted messages),
// before they are handled; with the user name of WM_LOGIN_DONE and WM_AUTO_LOGIN_ACCEPTED, read
// while it is still valid.
class PostedMessages {
public:
    struct Entry {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::wstring wParamText;  // WM_LOGIN_DONE and WM_AUTO_LOGIN_ACCEPTED only
    };

    PostedMessages();
    ~PostedMessages();
    PostedMessages(const PostedMessages&) = delete;
    PostedMessages& operator=(const PostedMessages&) = delete;

    std::vector<Entry> Of(UINT message) const;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);

    HHOOK hook_ = nullptr;
    std::vector<Entry> entries_;
};
