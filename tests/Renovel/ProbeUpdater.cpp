// Stands in for the package's Renovel.exe in the check-mode tests: writes its command line
// (UTF-8) to "command-line.txt" beside itself and ends.
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    wcscpy(wcsrchr(path, L'\\') + 1, L"command-line.txt");
    char utf8[4096];
    WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, utf8, sizeof utf8, nullptr, nullptr);
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return 1;
    fputs(utf8, file);
    fclose(file);
    return 0;
}
