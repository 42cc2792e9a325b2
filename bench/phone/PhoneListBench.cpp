// The phone's app list: 1,000 apps from the fake companion app into listApp of a main window
// made in this program, with every icon already in data\AndroidAppLogo. A link thread asks the
// fake phone as the phone link does, without the link's 200 ms pause before each receive, and
// hands each text to the window with SendMessageW; a probe thread sends the window WM_NULL every
// 10 ms meanwhile. Prints the time per app and the window's longest answer to the probe.
#include "Client.h"
#include "PhoneApps.h"
#include "ProgramHelpers.h"
#include "VellMain.h"
#include "WindowMessages.h"
#include "support/FakePhone.h"

#include <UiLib/UiLib.h>

#include <objidl.h>
#include <winsock2.h>

#include <gdiplus.h>
#include <stdio.h>
#include <wke.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr int kApps = 1000;

struct Run {
    HWND window = nullptr;
    SOCKET socket = INVALID_SOCKET;
    std::atomic<bool> done{false};
    std::atomic<long long> longestProbeUs{0};
    long long handlingUs = 0;  // inside the window's WM_ANDROID_MSG
    int texts = 0;
};

long long NowUs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000000 / frequency.QuadPart;
}

DWORD WINAPI LinkThread(void* param)
{
    Run* run = static_cast<Run*>(param);
    std::vector<char> buffer(8196);
    while (!run->done) {
        const int n = recv(run->socket, buffer.data(), static_cast<int>(buffer.size()) - 1, 0);
        if (n <= 0)
            break;
        buffer[n] = '\0';
        ++run->texts;
        const long long start = NowUs();
        SendMessageW(run->window, WM_ANDROID_MSG, reinterpret_cast<WPARAM>(buffer.data()), 0);
        run->handlingUs += NowUs() - start;
    }
    run->done = true;
    return 0;
}

DWORD WINAPI ProbeThread(void* param)
{
    Run* run = static_cast<Run*>(param);
    while (!run->done) {
        const long long start = NowUs();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(run->window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
        const long long spent = NowUs() - start;
        if (spent > run->longestProbeUs)
            run->longestProbeUs = spent;
        Sleep(10);
    }
    return 0;
}

}  // namespace

int main()
{
    // The program folder of the window tests: skins, UI libraries, a recording page library.
    const std::string folder = GetExeDir() + "\\mainwnd-tests";
    SetCurrentDirectoryA(folder.c_str());
    SetDllDirectoryA(GetExeDir().c_str());  // HarloMgr.dll
    UiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CoInitialize(nullptr);
    wkeInit();
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);

    FakePhone phone;
    FakePhoneScenario scenario;
    const std::wstring logos = GetExeDirW() + L"\\data\\AndroidAppLogo";
    MakeFolders(logos);
    for (int i = 0; i < kApps; ++i) {
        const std::string package = "com.bench.app" + std::to_string(i);
        scenario.apps.push_back("{\"appName\":\"App " + std::to_string(i) + "\",\"versionName\":\"1.0." +
                                std::to_string(i) + "\",\"iconPath\":\"/storage/emulated/0/icons/" + package +
                                ".png\",\"apkPath\":\"/data/app/" + package + "-1/base.apk\",\"size\":" +
                                std::to_string(1000000 + i * 4096) + ",\"type\":1}");
        const std::wstring icon = logos + L"\\com.bench.app" + std::to_wstring(i) + L".png";
        CopyFileW((GetExeDirW() + L"\\mainwnd-tests\\skin\\Index\\testlogo.png").c_str(), icon.c_str(), FALSE);
    }
    phone.Script(scenario);

    VellMain* window = new VellMain;
    window->Create(nullptr, L"Dovreler", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 1040, 767);
    window->CenterWindow();
    ShowWindow(window->GetHWND(), SW_SHOW);
    MSG msg;
    for (int waited = 0; window->Controls().listApp == nullptr && waited < 20000; waited += 10) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {  // until its preparation has run
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    if (window->Controls().listApp == nullptr) {
        fprintf(stderr, "the main window has no app list\n");
        return 1;
    }
    window->SelectTab(3, L"OpConnectPhone");

    Run run;
    run.window = window->GetHWND();
    run.socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(phone.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(run.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fprintf(stderr, "cannot reach the fake phone\n");
        return 1;
    }
    CurrentPhoneSocket = run.socket;  // the window's commands go to the fake phone

    const long long start = NowUs();
    const HANDLE link = CreateThread(nullptr, 0, LinkThread, &run, 0, nullptr);
    const HANDLE probe = CreateThread(nullptr, 0, ProbeThread, &run, 0, nullptr);
    SendToMobserv("scanApp");
    while (window->Controls().listApp->GetCount() < kApps && !run.done) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    const long long listed = NowUs() - start;
    for (int i = 0; i < 50; ++i) {  // a few paints of the full list
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    run.done = true;
    closesocket(run.socket);
    WaitForSingleObject(link, 5000);
    WaitForSingleObject(probe, 5000);

    const int rows = window->Controls().listApp->GetCount();
    printf("phone list: %d apps in %.1f ms, %.3f ms per app (aim: under 2 ms)\n", rows, listed / 1000.0,
           listed / 1000.0 / (rows > 0 ? rows : 1));
    printf("phone list: of which %.3f ms per app in the window's handler, the rest the fake phone's answer\n",
           run.handlingUs / 1000.0 / (rows > 0 ? rows : 1));
    printf("phone list: the window's longest answer meanwhile %.1f ms (aim: under 50 ms)\n",
           run.longestProbeUs / 1000.0);
    printf("phone list: the phone link itself waits 200 ms before each receive, so a real listing takes "
           "about %.0f s\n", rows * 0.2);
    DestroyWindow(window->GetHWND());
    for (int i = 0; i < kApps; ++i)
        DeleteFileW((logos + L"\\com.bench.app" + std::to_wstring(i) + L".png").c_str());
    Gdiplus::GdiplusShutdown(gdiplus);
    return rows == kApps ? 0 : 1;
}
