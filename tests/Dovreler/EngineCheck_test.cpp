// The environment check's measurements on the test run's display (Xvfb, Mesa).
#include "EngineCheck.h"

#include "WindowMessages.h"

#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr char kGlutTitle[] = "\xB5\xDA\xD2\xBB\xB8\xF6OpenGL\xB3\xCC\xD0\xF2";  // "第一个OpenGL程序" in GBK

// The check's window of this process (other test programs run beside this one).
HWND OwnGlutWindow()
{
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, nullptr, kGlutTitle)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == GetCurrentProcessId())
            return window;
    }
    return nullptr;
}

TEST(EngineCheck, OpenGlVersionIsMesasAgainAndAgainAndLeavesNoWindow)
{
    for (int i = 0; i < 3; ++i) {
        const std::string version = ReadOpenGlVersion();
        EXPECT_NE(version.find("Mesa"), std::string::npos) << "check " << i << ": '" << version << "'";
        EXPECT_EQ(OwnGlutWindow(), nullptr) << "check " << i;
    }
}

struct CheckRun {
    std::atomic<bool> done{false};
    std::string version;
};

unsigned __stdcall ReadVersionThread(void* param)
{
    CheckRun* run = static_cast<CheckRun*>(param);
    run->version = ReadOpenGlVersion();
    run->done = true;
    return 0;
}

// Someone closing GLUT's window while the version is read ends neither the check nor the
// process: the next check still works.
TEST(EngineCheck, ClosingTheGlutWindowEndsNothing)
{
    int closed = 0;
    for (int i = 0; i < 5; ++i) {
        CheckRun run;
        HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReadVersionThread, &run, 0, nullptr));
        ASSERT_NE(thread, nullptr);
        const DWORD start = GetTickCount();
        while (!run.done && GetTickCount() - start < 20000) {
            if (HWND glut = OwnGlutWindow()) {
                DWORD_PTR result = 0;
                if (SendMessageTimeoutW(glut, WM_CLOSE, 0, 0, SMTO_NORMAL, 2000, &result))
                    ++closed;
            }
        }
        EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0) << "check " << i << " did not end";
        CloseHandle(thread);
    }
    EXPECT_NE(ReadOpenGlVersion().find("Mesa"), std::string::npos) << "after " << closed << " closed windows";
}

struct Seen {
    std::vector<WPARAM> kinds;
    ULONGLONG memory = 0;
    LPARAM bits = 0;
    std::string openGl;
    LPARAM dotNet = -1;
};
Seen seen;

// Keeps each result while the sender waits.
LRESULT CALLBACK ResultWindow(HWND w, UINT m, WPARAM k, LPARAM v)
{
    if (m != WM_ENGINE_CHECK_RESULT)
        return DefWindowProcW(w, m, k, v);
    seen.kinds.push_back(k);
    if (k == ENGINE_CHECK_MEMORY)
        seen.memory = reinterpret_cast<const MEMORYSTATUSEX*>(v)->ullTotalPhys;
    else if (k == ENGINE_CHECK_COLOR_DEPTH)
        seen.bits = v;
    else if (k == ENGINE_CHECK_OPENGL)
        seen.openGl = reinterpret_cast<const char*>(v);
    else if (k == ENGINE_CHECK_DOTNET)
        seen.dotNet = v;
    return 0;
}

TEST(EngineCheck, SendsItsFourResultsInOrder)
{
    seen = Seen();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ResultWindow;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"EngineCheckResults";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RunEnvironmentCheck(window), 1u);
    DestroyWindow(window);

    EXPECT_EQ(seen.kinds, (std::vector<WPARAM>{ENGINE_CHECK_MEMORY, ENGINE_CHECK_COLOR_DEPTH, ENGINE_CHECK_OPENGL,
                                               ENGINE_CHECK_DOTNET}));
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    EXPECT_EQ(seen.memory, memory.ullTotalPhys);
    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(seen.bits, GetDeviceCaps(display, BITSPIXEL));
    EXPECT_GE(seen.bits, 24);
    DeleteDC(display);
    EXPECT_NE(seen.openGl.find("Mesa"), std::string::npos) << seen.openGl;
    EXPECT_EQ(seen.dotNet, HasDotNet2() ? 1 : 0);
}

}  // namespace
