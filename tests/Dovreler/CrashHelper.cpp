// Helper program that carries the crash handler and crashes on purpose:
//   worker   an access violation on a worker thread
//   main     an access violation on the main thread
//   two      two worker threads crash at the same moment
//   throw    a C++ exception escapes main
//   throw_thread   a C++ exception escapes a std::thread
//   throw_window   a C++ exception escapes a window procedure
//   abort    abort()
//   pure     a pure virtual call
//   invalid  a C runtime function gets an invalid parameter (its handler is called)
//   wait     nothing: waits until it is ended
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <stdexcept>
#include <thread>

namespace {

struct Shape {
    Shape();
    virtual ~Shape() = default;
    virtual int Corners() const = 0;
};

// Out of line, so that the call in the constructor goes through the table, which still holds
// the pure entry while Shape is being made.
__attribute__((noinline)) int CornersOf(const Shape* shape)
{
    return shape->Corners();
}

Shape::Shape()
{
    CornersOf(this);
}

struct Square : Shape {
    int Corners() const override { return 4; }
};

LRESULT CALLBACK ThrowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        throw std::runtime_error("escapes the window procedure");
    return DefWindowProcW(window, message, wParam, lParam);
}

void ThrowFromWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ThrowingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CrashHelperWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
    PostMessageW(window, WM_USER, 0, 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
}

HANDLE startEvent = nullptr;

void Crash()
{
    *static_cast<volatile int*>(nullptr) = 1;
}

DWORD WINAPI CrashingThread(void*)
{
    WaitForSingleObject(startEvent, INFINITE);
    Crash();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    startEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (strcmp(mode, "main") == 0) {
        Crash();
    } else if (strcmp(mode, "worker") == 0 || strcmp(mode, "two") == 0) {
        const int count = strcmp(mode, "two") == 0 ? 2 : 1;
        HANDLE threads[2] = {};
        for (int i = 0; i < count; ++i)
            threads[i] = CreateThread(nullptr, 0, CrashingThread, nullptr, 0, nullptr);
        Sleep(100);
        SetEvent(startEvent);
        WaitForMultipleObjects(count, threads, TRUE, INFINITE);
    } else if (strcmp(mode, "throw") == 0) {
        throw std::runtime_error("escapes main");
    } else if (strcmp(mode, "throw_thread") == 0) {
        std::thread([] { throw std::runtime_error("escapes the thread"); }).join();
    } else if (strcmp(mode, "throw_window") == 0) {
        ThrowFromWindow();
    } else if (strcmp(mode, "abort") == 0) {
        abort();
    } else if (strcmp(mode, "pure") == 0) {
        Square square;
        fprintf(stderr, "%d corners\n", square.Corners());
    } else if (strcmp(mode, "invalid") == 0) {
        // msvcrt.dll calls the handler it was given for a bad argument; Wine's msvcrt.dll has no
        // such setting and lets the call fail instead, so the helper calls it as the DLL would.
        char target[4];
        strcpy_s(target, sizeof target, "longer than four");
        if (const _invalid_parameter_handler handler = _get_invalid_parameter_handler())
            handler(L"strlen(src) < size", L"strcpy_s", L"string.c", 1, 0);
    } else if (strcmp(mode, "wait") == 0) {
        Sleep(INFINITE);
    }
    fprintf(stderr, "no crash\n");
    return 64;
}
