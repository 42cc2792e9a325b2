#include "MainTestSupport.h"

#include "WindowMessages.h"
#include "support/UnixCommand.h"

#include <fstream>
#include <stdexcept>

std::string Utf8(const std::wstring& text)
{
    // The first call only measures. Passing the length keeps embedded zeros and leaves out the
    // terminator: the two characters of L"登录" give n = 6. For an empty text n is 0 and the second
    // call is skipped.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(n, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so the carriage return of a CRLF line end is still
        // there and is cut here. Empty lines are kept; a final line end adds no extra line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Empty fields are kept, so n tabs give n + 1 fields: "a\t\tb" becomes "a", "", "b", and
        // an empty line gives one empty field.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::string BuildProgramFolder()
{
    std::string folder = ProgramFolder();
    // Drops the last part of the path, bin\mainwnd-tests becoming bin. The path must contain a
    // backslash and not end in one.
    folder.resize(folder.find_last_of('\\'));
    return folder;
}

namespace {

constexpr char kBrowserLog[] = "C:\\dovreler-browser.log";  // see record_browser.sh

// Handles the thread's queued messages; false once a WM_QUIT came (posted again).
bool DispatchPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taking WM_QUIT off the queue would hide it from an outer message loop, so it is put
            // back with its exit code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

}  // namespace

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    // Messages are dispatched at least once, even for 0 ms. The wait ends after 5 ms or when a
    // message arrives. The unsigned difference survives the wrap of GetTickCount: from 0xFFFFFFF0
    // to 0x10 is 32 ms.
    while (DispatchPending() && GetTickCount() - start < ms)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // The result is kept until done() has been asked, so a condition met by the last messages
        // before a WM_QUIT or the timeout still counts as success.
        const bool running = DispatchPending();
        if (done())
            return true;
        if (!running || GetTickCount() - start >= timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Backwards, so that the oldest value wins when a name was set twice: unset, then "1", then
    // "2" goes back to "1" and finally to unset. A null value removes the variable.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        SetEnvironmentVariableA(it->first.c_str(), it->second.first ? it->second.second.c_str() : nullptr);
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value)
{
    char old[4096];
    // Returns the length without terminator when the value fits, otherwise the size needed, so n <
    // sizeof old tells whether old holds the value.
    const DWORD n = GetEnvironmentVariableA(name.c_str(), old, sizeof old);
    saved_.push_back({name, {n > 0 && n < sizeof old, std::string(old, n < sizeof old ? n : 0)}});
    SetEnvironmentVariableA(name.c_str(), value.c_str());
}

// The two services are declared before logs_ and env_, so their addresses are known here, and the
// environment is restored before the services go away.
MainTestPeers::MainTestPeers() : logs_("mainlogs")
{
    env_.Set("DOVRELER_WEB_SERVICE", service.BaseUrl());
    env_.Set("DOVRELER_WEB_SITE", service.BaseUrl());
    env_.Set("DOVRELER_DOWNLOAD_HOST", service.BaseUrl());
    env_.Set("DOVRELER_CONNECTIVITY_HOST", probe.BaseUrl());
    env_.Set("DOVRELER_TEST_PAGE_LOG", logs_.File("page.log"));
    env_.Set("DOVRELER_TEST_RENOVEL_LOG", logs_.File("renovel.log"));
    // Wine's browser launcher runs the recorder, which appends each address to kBrowserLog.
    DeleteFileA(kBrowserLog);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot set Wine's browser");
    const std::wstring recorder = FromUtf8(DOVRELER_RECORD_BROWSER_SH);
    // The size of a REG_SZ value is given in bytes and includes the terminator, hence the + 1.
    RegSetValueExW(key, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(recorder.c_str()),
                   static_cast<DWORD>((recorder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // Default answers, so that a test without pages of its own still gets one; tests replace them
    // by answering "/" again.
    service.Answer("/", FakeAnswer::Text("<html><head><title>root</title></head><body><h1>root</h1></body></html>"));
    probe.Answer("/", FakeAnswer::Text("<html>online</html>"));
}

MainTestPeers::~MainTestPeers() = default;

std::vector<PageNotification> MainTestPeers::PageNotifications() const
{
    std::vector<PageNotification> notifications;
    for (const std::string& line : ReadLines(logs_.File("page.log"))) {
        std::vector<std::string> f = SplitTabs(line);
        // Pads a short line with empty texts and drops surplus fields, so that f[0] to f[3] exist.
        f.resize(4);
        notifications.push_back({f[0], f[1], f[2], f[3]});
    }
    return notifications;
}

std::vector<std::string> MainTestPeers::PageNotificationTypes() const
{
    std::vector<std::string> types;
    for (const PageNotification& n : PageNotifications())
        if (n.type != "click" && n.type != "selectchanged")
            types.push_back(n.type);
    return types;
}

std::vector<std::string> MainTestPeers::UpdaterStarts() const { return ReadLines(logs_.File("renovel.log")); }

std::vector<std::string> MainTestPeers::BrowserOpens() const { return ReadLines(kBrowserLog); }

void PostClick(HWND window, POINT client)
{
    // The move comes first, so the window knows what is under the pointer before the button goes
    // down. All three are posted: nothing has happened yet on return, and the caller must pump or
    // wait. Point (954, 15) travels as 0x000F03BA.
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

namespace {

// The hook procedure gets no user pointer, so it finds its object here. One PostedMessages may
// exist at a time.
PostedMessages* postedMessages = nullptr;  // the one recording, on the test's thread

}  // namespace

PostedMessages::PostedMessages()
{
    // Set before the hook is installed and cleared after it is removed, so the hook does not run
    // without its object.
    postedMessages = this;
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, GetCurrentThreadId());
}

PostedMessages::~PostedMessages()
{
    UnhookWindowsHookEx(hook_);
    postedMessages = nullptr;
}

std::vector<PostedMessages::Entry> PostedMessages::Of(UINT message) const
{
    std::vector<Entry> found;
    for (const Entry& e : entries_)
        if (e.message == message)
            found.push_back(e);
    return found;
}

LRESULT CALLBACK PostedMessages::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == PM_REMOVE && postedMessages != nullptr) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        Entry e;
        e.message = msg->message;
        e.wParam = msg->wParam;
        e.lParam = msg->lParam;
        if ((msg->message == WM_LOGIN_DONE || msg->message == WM_AUTO_LOGIN_ACCEPTED) && msg->wParam != 0)
            e.wParamText = reinterpret_cast<const wchar_t*>(msg->wParam);
        postedMessages->entries_.push_back(e);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

namespace {

// The Windows path of a file of the sample site (relative: with '/').
std::string SampleSiteFile(const std::string& relative)
{
    std::string path = "Z:" + std::string(DOVRELER_SAMPLE_SITE) + "/" + relative;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

}  // namespace

FakeAnswer SamplePage(const FakeWebService& service)
{
    std::string page = ReadFileBytes(SampleSiteFile("index.html"));
    for (size_t at = page.find("{base}"); at != std::string::npos; at = page.find("{base}"))
        page.replace(at, 6, service.BaseUrl());
    FakeAnswer answer = FakeAnswer::Text(page);
    answer.contentType = "text/html; charset=utf-8";
    return answer;
}

void ServeSamplePage(FakeWebService& service)
{
    service.Answer("/", SamplePage(service));
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(SampleSiteFile("logo/*.png").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        FakeAnswer picture = FakeAnswer::File(SampleSiteFile("logo/" + name));
        picture.contentType = "image/png";
        service.Answer("/logo/" + name, picture);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

namespace {

std::function<void()> modalScript;

void CALLBACK CloseOpenDialogs(HWND, UINT, UINT_PTR id, DWORD)
{
    // Thread timers repeat until killed, so killing it first makes this a one-time call.
    KillTimer(nullptr, id);
    for (const wchar_t* dialogClass : {L"LoginWnd", L"VellVer", L"BossWnd", L"ConPhoFail"}) {
        if (HWND dialog = FindWindowW(dialogClass, nullptr))
            PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

void CALLBACK RunModalScript(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // Moved out before it runs, so the script may set up the next one with ActInsideModalLoop
    // without destroying itself while running.
    std::function<void()> script = std::move(modalScript);
    modalScript = nullptr;
    if (script)
        script();
}

}  // namespace

void ActInsideModalLoop(std::function<void()> script)
{
    modalScript = std::move(script);
    // A timer without a window is dispatched by whichever loop is running on the thread, including
    // a dialog's own. WM_TIMER comes after other waiting messages, so a click posted just before
    // is handled first.
    SetTimer(nullptr, 0, 100, RunModalScript);
    SetTimer(nullptr, 0, 20000, CloseOpenDialogs);
}

std::vector<std::string> FilesHoldingBytes(const std::vector<std::string>& needles,
                                           const std::vector<std::string>& excluded)
{
    char prefix[MAX_PATH] = {};
    if (GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH) == 0)
        throw std::runtime_error("WINEPREFIX is not set");
    std::string command = ShellQuote(DOVRELER_PYTHON3) + " -B " + ShellQuote(DOVRELER_FIND_BYTES_PY);
    for (const std::string& folder : excluded)
        command += " --exclude " + ShellQuote(UnixPathOf(folder));
    command += " --";
    static const char kHex[] = "0123456789abcdef";
    for (const std::string& needle : needles) {
        std::string hex;
        for (const unsigned char c : needle) {
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        command += " " + hex;
    }
    command += " -- " + ShellQuote(prefix) + " " + ShellQuote(UnixPathOf(ProgramFolder()));
    const TempDir scratch("find_bytes");
    std::string output, errors;
    if (!RunUnixShell(command, scratch.Path(), output, &errors, 110000) || !errors.empty())
        throw std::runtime_error("the byte search failed: " + errors);
    std::vector<std::string> hits;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != output.npos; start = end + 1)
        hits.push_back(output.substr(start, end - start));
    return hits;
}
