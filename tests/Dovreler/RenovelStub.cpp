// A recording stand-in of the updater Renovel.exe for the main window's tests: appends its
// command line (UTF-8, one line) to the file named by DOVRELER_TEST_RENOVEL_LOG and ends.
#include <windows.h>

#include <stdio.h>

#include <string>

int main()
{
    wchar_t log[1024];
    const DWORD n = GetEnvironmentVariableW(L"DOVRELER_TEST_RENOVEL_LOG", log, 1024);
    if (n == 0 || n >= 1024)
        return 0;
    const wchar_t* line = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 1 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, line, -1, &text[0], size, nullptr, nullptr);
    if (FILE* f = _wfopen(log, L"ab")) {
        fprintf(f, "%s\n", text.c_str());
        fclose(f);
    }
    return 0;
}
