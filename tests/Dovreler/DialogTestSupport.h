// Helpers of the dialog tests: the program folder's settings and version record kept apart
// for each test, a recorder for the pages opened in the browser, a small main window that
// answers the dialogs' messages as the main window does, and a way to act inside a modal loop.
#pragma once

#include "BossKey.h"
#include "LoginMain.h"

#include "support/TempDir.h"

#include <UiLib/UiLib.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Moves the program folder's data\VellConfig.ini and autoupdate\curjson aside while it lives
// (and makes both folders), so every test starts with neither and leaves the folder as it was.
class ProgramFiles {
public:
    ProgramFiles();
    ~ProgramFiles();
    ProgramFiles(const ProgramFiles&) = delete;
    ProgramFiles& operator=(const ProgramFiles&) = delete;

    std::wstring ConfigPath() const;
    std::wstring CurjsonPath() const;
    std::string ConfigBytes() const;            // the settings file as stored
    void WriteCurjson(const std::string& bytes) const;
    // Writes a value in the settings file as it is, as an older installation would have.
    void WriteRaw(const wchar_t* section, const wchar_t* key, const wchar_t* value) const;

private:
    std::wstring dataFolder_, updateFolder_;
    bool madeData_ = false, madeUpdate_ = false;
    std::wstring savedConfig_, savedCurjson_;   // the moved-aside files, empty when there were none
};

// Wine opens web pages through winebrowser, which starts the commands listed in its settings:
// while it lives the only command is a script that writes each page's address to a file.
class BrowserRecorder {
public:
    BrowserRecorder();
    ~BrowserRecorder();
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    // The pages opened so far, after waiting until there are at least count (or timeoutMs).
    std::vector<std::string> Pages(size_t count = 0, int timeoutMs = 10000) const;

private:
    TempDir folder_;
    std::string log_;
    bool hadValue_ = false;
    std::wstring oldValue_;
};

// The skin folder of TestMainWindow, copied beside the test program at build time.
constexpr const wchar_t* kTestMainSkinFolder = L"dialogs_test_skin";

// Stands in for the main window: it runs the dialogs and answers their messages with the same
// functions the main window calls, and records what arrives.
class TestMainWindow : public UiLib::WindowImplBase {
public:
    TestMainWindow();
    ~TestMainWindow() override;

    LPCTSTR GetWindowClassName() const override { return L"DialogsTestMain"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notify(UiLib::TNotifyUI& msg) override;

    // Creates the window, shown at (100, 100).
    bool Open();
    UiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    LoginControls login;
    CBossKey bossKey;
    UiLib::CShadowUI shadow;

    // What arrived.
    struct LoginDone {
        std::wstring user;
        std::wstring password;
        bool hadPassword = false;
    };
    std::vector<LoginDone> loginsDone;
    std::vector<std::wstring> pages;  // loaded by the login into the "web view"
    int dialogsClosed = 0;
    std::vector<int> setBossKeys, clearBossKeys;
    int hotKeys = 0;

protected:
    UiLib::CDuiString GetSkinFolder() override { return kTestMainSkinFolder; }
    UiLib::CDuiString GetSkinFile() override { return L"TestMain.xml"; }
};

// Runs script inside the next modal loop of this thread (from a timer); the script must close
// the dialog. A dialog still open after timeoutMs is closed, so that a failing test ends.
void ActInsideModalLoop(std::function<void()> script, int timeoutMs = 30000);

// The dialog window of that class, and its paint manager; NULL when none is open.
HWND FindDialog(const wchar_t* className);
UiLib::CPaintManagerUI* DialogManager(const wchar_t* className);

// Pumps the thread's messages until done() or timeoutMs.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Keys and clicks, posted to a window as the system would post them. A system key comes as
// WM_SYSKEYDOWN, with Alt held unless alt says otherwise (F10 alone is a system key too).
void PostKey(HWND hwnd, UINT vk, bool system = false);
void PostKey(HWND hwnd, UINT vk, bool system, bool alt);
void PostClickOn(HWND hwnd, UiLib::CControlUI* control);

std::wstring Wide(const std::string& utf8);
// A PNG of the dialog's window as the screen shows it, in the build folder; false on failure.
bool SaveDialogScreenshot(HWND hwnd, const wchar_t* fileName);
