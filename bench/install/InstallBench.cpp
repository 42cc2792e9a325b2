// Times the updater's install of a package over a program folder: UnzipAll with the backup of
// every replaced file (staging, swaps and the journal included).
//   bench_install.exe <package.zip> <program folder>
#include "PackageInstall.h"

#include <windows.h>

#include <stdio.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fwprintf(stderr, L"usage: bench_install.exe <package.zip> <program folder>\n");
        return 2;
    }
    const std::wstring folder = std::wstring(argv[2]) + L"\\";
    const std::wstring backup = folder + L"autoupdate\\localold\\-9.9.9\\";
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const UnzipOutcome outcome = UnzipAll(argv[1], folder.c_str(), backup.c_str());
    QueryPerformanceCounter(&end);
    if (outcome != UnzipOutcome::Done) {
        fwprintf(stderr, L"install failed (%d)\n", static_cast<int>(outcome));
        return 1;
    }
    printf("%.3f s inside\n", static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
    return 0;
}
