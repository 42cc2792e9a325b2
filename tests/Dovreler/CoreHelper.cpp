// Helper program of the main program's tests. Copied into a test's own folder and started
// there, so that its log folder is the test's:
//   lines <n>            writes "line 1" ... "line <n>" and exits
//   steps                reads "write <n>" lines from its input, answers "ok" after each;
//                        "quit" ends it
//   threads <t> <n>      t threads make their first CLog::Instance call at once, then each
//                        writes "thread <i> line <k>" for k = 1..n; exit code 2 when the
//                        threads saw different instances
//   format               one line with a text and a number argument, one with an over-long
//                        format
//   text                 lines with Chinese, a character code page 936 lacks, and then ASCII
//   locale               sets the user's default locale and a nameless C++ global locale,
//                        opens the log, writes the run-time and C++ locale names after it
//   sleep                waits until it is ended
#include "Log.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <iostream>
#include <locale>
#include <string>
#include <thread>
#include <vector>

namespace {

void WriteLines(int count)
{
    CLog::Instance();
    for (int i = 1; i <= count; ++i)
        CLog::AgentLog(L"line %d", i);
}

int Steps()
{
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command.rfind("write ", 0) == 0) {
            static int written = 0;
            CLog::Instance();
            const int count = atoi(command.c_str() + 6);
            for (int i = 0; i < count; ++i)
                CLog::AgentLog(L"line %d", ++written);
            std::cout << "ok" << std::endl;
        } else if (command == "quit") {
            break;
        }
    }
    return 0;
}

int Threads(int threadCount, int lineCount)
{
    const HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<CLog*> seen(static_cast<size_t>(threadCount), nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            WaitForSingleObject(start, INFINITE);
            seen[static_cast<size_t>(t)] = CLog::Instance();
            for (int k = 1; k <= lineCount; ++k)
                CLog::AgentLog(L"thread %d line %d", t, k);
        });
    }
    SetEvent(start);
    for (std::thread& thread : threads)
        thread.join();
    CloseHandle(start);
    for (CLog* log : seen) {
        if (log != seen.front())
            return 2;
    }
    return 0;
}

int Format()
{
    CLog::Instance();
    CLog::AgentLog(L"%s=%d", L"text %s", 42);
    std::wstring longFormat(1100, L'x');
    longFormat.replace(1005, 2, L"%s");
    CLog::AgentLog(longFormat.c_str(), L"never formatted");
    return 0;
}

int Text()
{
    CLog::Instance();
    CLog::AgentLog(L"%s", L"\x4E2D\x6587");
    CLog::AgentLog(L"%s thai", L"\x0E01");
    CLog::AgentLog(L"after");
    return 0;
}

int Locale()
{
    setlocale(LC_ALL, "");
    std::locale::global(std::locale(std::locale::classic(), new std::numpunct<char>()));
    const std::string before = std::locale().name();
    CLog::Instance();
    CLog::AgentLog(L"opened");
    const char* runtime = setlocale(LC_ALL, nullptr);
    std::cout << before << "\n" << (runtime ? runtime : "(null)") << "\n" << std::locale().name() << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "lines" && argc == 3) {
        WriteLines(atoi(argv[2]));
        return 0;
    }
    if (mode == "steps")
        return Steps();
    if (mode == "threads" && argc == 4)
        return Threads(atoi(argv[2]), atoi(argv[3]));
    if (mode == "format")
        return Format();
    if (mode == "text")
        return Text();
    if (mode == "locale")
        return Locale();
    if (mode == "sleep") {
        Sleep(INFINITE);
        return 0;
    }
    fprintf(stderr, "unknown mode\n");
    return 64;
}
