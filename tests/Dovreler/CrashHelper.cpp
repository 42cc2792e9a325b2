// Helper program that carries the crash handler and crashes on purpose:
//   worker   an access violation on a worker thread
//   main     an access violation on the main thread
//   two      two worker threads crash at the same moment
//   wait     nothing: waits until it is ended
#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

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
    } else if (strcmp(mode, "wait") == 0) {
        Sleep(INFINITE);
    }
    fprintf(stderr, "no crash\n");
    return 64;
}
