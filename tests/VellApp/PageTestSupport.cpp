/*
 * Gives each page test a temporary folder of its own and a started dispatcher, and stands in for
 * the emulator with a logging bridge. The constructor redirects TMP and TEMP before SetUp runs,
 * and the destructor puts them back. Boot and phone calls are logged under the mutex first and
 * wait on the event afterwards, so a test can see a call that is still held.
 */
#include "PageTestSupport.h"

#include "UiDispatcher.h"

#include <UiLib/UiLib.h>

#include <objidl.h>

#include <gdiplus.h>

namespace {

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

void Restore(const wchar_t* name, const std::wstring& value)
{
    // An empty saved value counts as "was not set", and the null pointer deletes the variable
    // again.
    SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

}  // namespace

PageTest::PageTest() : previousTmp_(Variable(L"TMP")), previousTemp_(Variable(L"TEMP"))
{
    const std::wstring folder = WideFromAnsi(temp_.Path());
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
}

PageTest::~PageTest()
{
    Restore(L"TMP", previousTmp_);
    Restore(L"TEMP", previousTemp_);
}

void PageTest::SetUp()
{
    // Static, so GDI+ starts once per process and later tests skip it.
    static ULONG_PTR gdiplus = 0;
    if (gdiplus == 0) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    }
    UiLib::CPaintManagerUI::SetResourcePath((WideFromAnsi(ProgramFolder()) + L"\\skin").c_str());
    ASSERT_TRUE(PageDispatcher().Start());
}

RecordingBridge::RecordingBridge() : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

RecordingBridge::~RecordingBridge() { CloseHandle(release_); }

void RecordingBridge::Record(const std::string& call)
{
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(call);
}

void RecordingBridge::Wait()
{
    // Counted before the wait, so Entered() already includes a held call.
    ++entered_;
    if (hold)
        WaitForSingleObject(release_, 30000);
}

int RecordingBridge::StartApk(const char* apkPath, bool parseOnly)
{
    Record(std::string("StartApk ") + apkPath + (parseOnly ? " 1" : " 0"));
    if (parseOnly)
        return parseResult;
    Wait();
    return 0;
}

int RecordingBridge::UninstallApkByPath(const char* apkPath)
{
    Record(std::string("Uninstall ") + apkPath);
    return 0;
}

int RecordingBridge::InstallAndroidApp(const char* apkPath)
{
    Record(std::string("Phone ") + apkPath);
    Wait();
    return phoneResult;
}

std::vector<std::string> RecordingBridge::Calls() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
}

std::wstring Wide(const std::string& utf8)
{
    // The count includes the terminator: "abc" gives n = 4 and a string of 3. Empty text gives 1
    // and needs no second call; a failure gives 0 and an empty result.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
    return out;
}

std::string Ansi(const std::wstring& wide)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}
