#include "DialogTestSupport.h"

#include "ProgramHelpers.h"
#include "WindowMessages.h"

#include "UiLib/WindowTestSupport.h"
#include "support/UnixCommand.h"

#include <fstream>
#include <stdexcept>

using namespace UiLib;

namespace {

constexpr wchar_t kBrowserKey[] = L"Software\\Wine\\WineBrowser";
constexpr wchar_t kBrowserValue[] = L"Browsers";
constexpr wchar_t kAsideSuffix[] = L".dialogs-test-aside";

// Moves path aside when it exists; gives the aside path, or empty.
std::wstring MoveAside(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::wstring();
    const std::wstring aside = path + kAsideSuffix;
    DeleteFileW(aside.c_str());
    if (!MoveFileW(path.c_str(), aside.c_str()))
        throw std::runtime_error("cannot move a program file aside");
    return aside;
}

void PutBack(const std::wstring& path, const std::wstring& aside)
{
    DeleteFileW(path.c_str());
    if (!aside.empty())
        MoveFileW(aside.c_str(), path.c_str());
}

bool MakeFolder(const std::wstring& path)
{
    return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

std::string Narrow(const std::wstring& text, UINT codePage)
{
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(codePage, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

const wchar_t* const kDialogClasses[] = {L"LoginWnd", L"VellVer", L"BossWnd", L"ConPhoFail"};

std::function<void()> pendingScript;
UINT_PTR watchdogTimer = 0;

void CALLBACK Watchdog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    watchdogTimer = 0;
    for (const wchar_t* name : kDialogClasses) {
        if (HWND dialog = FindDialog(name))
            PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    std::function<void()> script = std::move(pendingScript);
    pendingScript = nullptr;
    if (script)
        script();
}

}  // namespace

// ---- ProgramFiles ------------------------------------------------------------------------

ProgramFiles::ProgramFiles()
    : dataFolder_(GetExeDirW() + L"\\data"), updateFolder_(GetExeDirW() + L"\\autoupdate")
{
    madeData_ = MakeFolder(dataFolder_);
    madeUpdate_ = MakeFolder(updateFolder_);
    savedConfig_ = MoveAside(ConfigPath());
    savedCurjson_ = MoveAside(CurjsonPath());
}

ProgramFiles::~ProgramFiles()
{
    PutBack(ConfigPath(), savedConfig_);
    PutBack(CurjsonPath(), savedCurjson_);
    if (madeData_)
        RemoveDirectoryW(dataFolder_.c_str());
    if (madeUpdate_)
        RemoveDirectoryW(updateFolder_.c_str());
}

std::wstring ProgramFiles::ConfigPath() const { return dataFolder_ + L"\\VellConfig.ini"; }

std::wstring ProgramFiles::CurjsonPath() const { return updateFolder_ + L"\\curjson"; }

std::string ProgramFiles::ConfigBytes() const { return ReadFileBytes(Narrow(ConfigPath(), CP_ACP)); }

void ProgramFiles::WriteCurjson(const std::string& bytes) const
{
    WriteFileBytes(Narrow(CurjsonPath(), CP_ACP), bytes);
}

void ProgramFiles::WriteRaw(const wchar_t* section, const wchar_t* key, const wchar_t* value) const
{
    WritePrivateProfileStringW(section, key, value, ConfigPath().c_str());
}

// ---- BrowserRecorder ---------------------------------------------------------------------

BrowserRecorder::BrowserRecorder() : folder_("browser")
{
    log_ = folder_.File("pages.txt");
    const std::string script = folder_.File("record.sh");
    const std::string unixLog = UnixPathOf(log_);
    const std::string unixScript = UnixPathOf(script);
    if (unixLog.empty() || unixScript.empty())
        throw std::runtime_error("no Unix path for the browser recorder");
    WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + ShellQuote(unixLog) + "\n");
    std::string output;
    if (!RunUnixShell("chmod +x " + ShellQuote(unixScript), folder_.Path(), output))
        throw std::runtime_error("cannot make the browser recorder executable");

    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the winebrowser settings");
    wchar_t old[1024] = {};
    DWORD size = sizeof old - sizeof(wchar_t);
    hadValue_ = RegQueryValueExW(key, kBrowserValue, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
                ERROR_SUCCESS;
    if (hadValue_)
        oldValue_ = old;
    const std::wstring command = Wide(unixScript);
    RegSetValueExW(key, kBrowserValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

BrowserRecorder::~BrowserRecorder()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kBrowserKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (hadValue_)
        RegSetValueExW(key, kBrowserValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(oldValue_.c_str()),
                       static_cast<DWORD>((oldValue_.size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(key, kBrowserValue);
    RegCloseKey(key);
}

std::vector<std::string> BrowserRecorder::Pages(size_t count, int timeoutMs) const
{
    std::vector<std::string> pages;
    const DWORD start = GetTickCount();
    for (;;) {
        pages.clear();
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            pages.push_back(line);
        if (pages.size() >= count || static_cast<int>(GetTickCount() - start) > timeoutMs)
            return pages;
        Pump(50);
    }
}

// ---- TestMainWindow ----------------------------------------------------------------------

TestMainWindow::TestMainWindow()
{
    login.navigate = [this](const std::wstring& url) { pages.push_back(url); };
}

TestMainWindow::~TestMainWindow()
{
    if (GetHWND() != nullptr)
        DestroyWindow(GetHWND());
}

bool TestMainWindow::Open()
{
    if (Create(nullptr, L"Dovreler test main", WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 100, 100, 0, 0) ==
        nullptr)
        return false;
    login.loginButton = Find(L"BtnLoginMain");
    login.accountName = Find(L"LaAccountName");
    login.masking = Find(L"LaMasking");
    shadow.ShowShadow(true);
    shadow.Create(&m_PaintManager);
    shadow.SetSize(4);
    UpdateWindow(GetHWND());
    Pump(100);
    return true;
}

void TestMainWindow::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"click" && msg.pSender != nullptr && msg.pSender->GetName() == L"BtnLoginMain")
        OnLoginButtonClick(GetHWND(), login);
}

LRESULT TestMainWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LOGIN_DONE:
    case WM_AUTO_LOGIN_ACCEPTED: {
        LoginDone done;
        done.user = reinterpret_cast<const wchar_t*>(wParam);
        done.hadPassword = lParam != 0;
        if (lParam != 0)
            done.password = reinterpret_cast<const wchar_t*>(lParam);
        loginsDone.push_back(done);
        if (msg == WM_LOGIN_DONE)
            OnLoginDone(wParam, lParam, login);
        else
            OnAutoLoginAccepted(wParam, lParam, login);
        break;
    }
    case WM_DIALOG_CLOSED:
        ++dialogsClosed;
        if (login.masking != nullptr)
            login.masking->SetVisible(false);
        break;
    case WM_SET_BOSS_KEY:
        setBossKeys.push_back(static_cast<int>(wParam));
        bossKey.Set(GetHWND(), static_cast<int>(wParam));
        break;
    case WM_CLEAR_BOSS_KEY:
        clearBossKeys.push_back(static_cast<int>(wParam));
        bossKey.Clear(GetHWND(), static_cast<int>(wParam));
        break;
    case WM_HOTKEY:
        ++hotKeys;
        CBossKey::OnHotKey(GetHWND(), shadow);
        break;
    default:
        break;
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam);
}

// ---- modal loops, windows, input ---------------------------------------------------------

void ActInsideModalLoop(std::function<void()> script, int timeoutMs)
{
    pendingScript = std::move(script);
    SetTimer(nullptr, 0, 50, RunScript);
    if (watchdogTimer != 0)
        KillTimer(nullptr, watchdogTimer);
    watchdogTimer = SetTimer(nullptr, 0, static_cast<UINT>(timeoutMs), Watchdog);
}

HWND FindDialog(const wchar_t* className)
{
    return FindWindowW(className, nullptr);
}

CPaintManagerUI* DialogManager(const wchar_t* className)
{
    HWND hwnd = FindDialog(className);
    WindowImplBase* window = dynamic_cast<WindowImplBase*>(CWindowWnd::FromHandle(hwnd));
    return window != nullptr ? &window->m_PaintManager : nullptr;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (static_cast<int>(GetTickCount() - start) > timeoutMs)
            return false;
        Pump(10);
    }
    return true;
}

void PostKey(HWND hwnd, UINT vk, bool system)
{
    PostKey(hwnd, vk, system, system);
}

void PostKey(HWND hwnd, UINT vk, bool system, bool alt)
{
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    LPARAM up = down | (1u << 30) | (1u << 31);
    if (alt) {
        down |= 1 << 29;  // Alt held
        up |= 1 << 29;
    }
    PostMessageW(hwnd, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
    PostMessageW(hwnd, system ? WM_SYSKEYUP : WM_KEYUP, vk, up);
}

void PostClickOn(HWND hwnd, CControlUI* control)
{
    PostClick(hwnd, ControlCenter(control));
}

std::wstring Wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
    return out;
}

bool SaveDialogScreenshot(HWND hwnd, const wchar_t* fileName)
{
    RECT rc;
    if (!GetWindowRect(hwnd, &rc))
        return false;
    const std::vector<DWORD> pixels = CaptureScreen(rc);
    const std::wstring path = GetExeDirW() + L"\\..\\" + fileName;
    return SavePng(path, rc.right - rc.left, rc.bottom - rc.top, pixels);
}
