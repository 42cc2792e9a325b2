#include "ProcessFixture.h"

#include "support/ScreenCapture.h"

#include <psapi.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

Child::Child(const std::string& commandLine, const std::string& folder)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
        throw std::runtime_error("cannot start " + commandLine);
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
}

Child::~Child()
{
    Kill();
    CloseHandle(process_);
}

DWORD Child::Wait(DWORD timeoutMs)
{
    WaitForSingleObject(process_, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

void Child::Kill()
{
    if (Running()) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 10000);
    }
}

namespace {

struct WindowSearch {
    const wchar_t* className;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    wchar_t name[256];
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (GetClassNameW(window, name, 256) && wcscmp(name, search->className) == 0 &&
        (search->processId == 0 || owner == search->processId) && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WaitForProcessWindow(const wchar_t* className, DWORD processId, DWORD timeoutMs)
{
    WindowSearch search{className, processId, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

void ClickAt(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void SaveWindowShot(HWND window, const std::string& name)
{
    Sleep(400);  // painted
    RECT rc = {};
    GetWindowRect(window, &rc);
    const std::vector<DWORD> pixels = CaptureScreen(rc);
    const std::string path = ProgramFolder() + "\\..\\" + name + ".png";
    SavePng(WideFromAnsi(path), rc.right - rc.left, rc.bottom - rc.top, pixels);
}

std::vector<DWORD> ProcessesNamed(const wchar_t* name)
{
    std::vector<DWORD> found;
    DWORD ids[1024];
    DWORD bytes = 0;
    if (!EnumProcesses(ids, sizeof ids, &bytes))
        return found;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (!process)
            continue;
        wchar_t base[MAX_PATH] = L"";
        DWORD code = 0;
        if (GetModuleBaseNameW(process, nullptr, base, MAX_PATH) && _wcsicmp(base, name) == 0 &&
            GetExitCodeProcess(process, &code) && code == STILL_ACTIVE)
            found.push_back(ids[i]);
        CloseHandle(process);
    }
    return found;
}

void EndProcessesNamed(const wchar_t* name)
{
    for (DWORD id : ProcessesNamed(name)) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!process)
            continue;
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

std::string SignedHelper(const std::string& name)
{
    return ProgramFolder() + "\\renovel-tests\\" + name;
}

UpdaterProcessFixture::UpdaterProcessFixture(const char* tag)
    : folder_(tag), address_("DOVRELER_WEB_SERVICE", web_.BaseUrl()), state_("renovel state")
{
    for (const char* name : {"Renovel.exe", "UiLib_u.dll", "libcurl.dll", "HarloMgr.dll"}) {
        if (!CopyFileA((ProgramFolder() + "\\" + name).c_str(), folder_.File(name).c_str(), FALSE))
            throw std::runtime_error(std::string("cannot copy ") + name);
    }
    if (!CopyFileA(SignedHelper("renovel_fake_main.exe").c_str(), folder_.File("Dovreler.exe").c_str(), FALSE))
        throw std::runtime_error("cannot copy the stand-in main program");
    CreateDirectoryA(state_.Folder("harlo").c_str(), nullptr);
    WriteFileBytes(state_.File("harlo", "pc.ini"), "[pc]\nmac=00-1A-2B-3C-4D-5E\nos=Windows 7 SP1\n");
}

UpdaterProcessFixture::~UpdaterProcessFixture()
{
    EndStarted();
}

void UpdaterProcessFixture::EndStarted()
{
    children.clear();
    EndUpdaterAndMainProgram();
}

int UpdaterProcessFixture::ReturnMessages() const
{
    const std::string log = ReadFileBytes(MainLog());
    int count = 0;
    for (size_t at = log.find("RENOVEL_return"); at != std::string::npos; at = log.find("RENOVEL_return", at + 1))
        ++count;
    return count;
}

Child* UpdaterProcessFixture::StartMain(bool ignoreQuit)
{
    const std::string line = "\"" + folder_.File("Dovreler.exe") + "\"" + (ignoreQuit ? " --ignore-quit" : "") +
                             " --log \"" + MainLog() + "\"";
    children.push_back(std::make_unique<Child>(line, folder_.Folder()));
    if (!WaitForProcessWindow(L"UIMainFrame", children.back()->Id()))
        throw std::runtime_error("the stand-in main program shows no window");
    return children.back().get();
}

Child* UpdaterProcessFixture::StartCheck()
{
    children.push_back(std::make_unique<Child>("\"" + folder_.File("Renovel.exe") + "\"", folder_.Folder()));
    return children.back().get();
}

Child* UpdaterProcessFixture::StartCopy(const std::string& version, const std::string& mac, const std::string& os)
{
    const std::string copy = folder_.File("autoupdate\\temp\\" + version);
    CreateDirectoryA(folder_.File("autoupdate\\temp").c_str(), nullptr);
    CreateDirectoryA(copy.c_str(), nullptr);
    for (const char* name : {"Renovel.exe", "UiLib_u.dll", "libcurl.dll"})
        CopyFileA((ProgramFolder() + "\\" + name).c_str(), (copy + "\\" + name).c_str(), FALSE);
    const std::string line = "\"" + copy + "\\Renovel.exe\" " + folder_.Folder() + " " + mac + " " + os;
    children.push_back(std::make_unique<Child>(line, folder_.Folder()));
    return children.back().get();
}

void UpdaterProcessFixture::Offer(const std::string& version, const std::string& packageFile)
{
    web_.ServeFile("/files/Update.zip", packageFile);
    web_.Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText(version, web_.Url("/files/Update.zip"))));
}

namespace {

// Length and FNV-1a hash of a file's bytes, read in pieces.
std::string Digest(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "unreadable";
    unsigned long long hash = 1469598103934665603ull;
    unsigned long long length = 0;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i)
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        length += got;
    }
    CloseHandle(file);
    return std::to_string(length) + ":" + std::to_string(hash);
}

void Collect(const std::string& folder, const std::string& prefix, std::vector<std::pair<std::string, std::string>>& out)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == ".." || name == "main.log")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Collect(folder + "\\" + name, prefix + name + "\\", out);
        else
            out.emplace_back(prefix + name, Digest(folder + "\\" + name));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> UpdaterProcessFixture::Snapshot() const
{
    std::vector<std::pair<std::string, std::string>> files;
    Collect(folder_.Folder().substr(0, folder_.Folder().size() - 1), "", files);
    std::sort(files.begin(), files.end());
    return files;
}
