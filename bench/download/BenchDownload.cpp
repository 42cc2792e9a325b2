// Download throughput of DownloadToFile and of the engine stand-in (through DownWrapper), each
// fetching the same URL into a folder several times; prints the best MB/s of each way. Driven
// by bench/download.sh, which serves the file and measures curl.exe for comparison.
//
//   bench_download.exe <url> <output folder> <expected bytes> <runs>
#include "DownWrapper.h"
#include "HttpTransfer.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>

namespace {

// Subtracts the ticks as integers before converting, so large counter values lose no precision.
double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Gives -1 when the attributes cannot be read, which keeps a missing file apart from an empty one.
// The two 32-bit halves are joined: high 1 and low 0 give 4294967296.
long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring Wide(const std::string& text)
{
    wchar_t out[4096];
    // The length -1 converts the terminating zero as well, which the return below needs to find
    // the end of the text.
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out, 4096);
    return out;
}

void Report(const char* way, long long bytes, double seconds)
{
    // MB means a million bytes here: 50000000 bytes in 0.50 s print as 100.0 MB/s.
    printf("%-16s %lld bytes in %.2f s: %.1f MB/s\n", way, bytes, seconds, bytes / seconds / 1e6);
}

// Seconds of one download, or a negative number when it failed.
using Way = double (*)(const std::string& url, const std::string& folder, long long expected);

// Keeps the shortest time, since other load on the machine or network can only slow a run down:
// 2.1, 1.8 and 1.9 s report 1.8. The first failed run ends the series without a report.
bool Best(const char* name, Way way, const std::string& url, const std::string& folder, long long expected, int runs)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        const double seconds = way(url, folder, expected);
        if (seconds < 0)
            return false;
        // Zero stands for no run measured yet.
        if (best == 0 || seconds < best)
            best = seconds;
    }
    Report(name, expected, best);
    return true;
}

double TimeDownloadToFile(const std::string& url, const std::string& folder, long long expected)
{
    const std::string path = folder + "\\curl-helper.bin";
    // Removes a leftover of an earlier run, so the size checked below belongs to this download.
    // The file work stays outside the timed span.
    DeleteFileA(path.c_str());
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const CURLcode result = DownloadToFile(url.c_str(), path.c_str(), true, nullptr);
    QueryPerformanceCounter(&end);
    const long long size = FileSize(path);
    DeleteFileA(path.c_str());
    if (result != CURLE_OK || size != expected) {
        printf("DownloadToFile failed: result %d, %lld bytes\n", result, size);
        return -1;
    }
    return Seconds(start, end);
}

double TimeEngine(const std::string& url, const std::string& folder, long long expected)
{
    // A new engine is made and initialised for each run, before the clock starts, so its loading
    // is not counted.
    std::unique_ptr<DownWrapper> engine(CreateDownWrapper());
    if (!engine || !engine->InitEngine()) {
        printf("engine: Downloader\\xldl.dll missing or not ready\n");
        return -1;
    }
    const std::string path = folder + "\\engine.bin";
    DeleteFileA(path.c_str());
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const HANDLE task =
        engine->CreateTaskByURL(Wide(url).c_str(), Wide(folder + "\\").c_str(), L"engine.bin", TRUE);
    EngineTaskInfo info;
    if (task && engine->TaskStart(task)) {
        // The state is polled, so the measured time can include up to about one 20 ms sleep after
        // the task ended. The loop leaves on completion or failure, and the check below tells the
        // two apart.
        do {
            Sleep(20);
            engine->TaskQueryEx(task, &info);
        } while (info.state != kEngineTaskComplete && info.state != kEngineTaskFailed);
    }
    QueryPerformanceCounter(&end);
    engine->xlUnInit();
    // The size is read before the file is deleted, and it must match as well as the state.
    const long long size = FileSize(path);
    DeleteFileA(path.c_str());
    if (info.state != kEngineTaskComplete || size != expected) {
        printf("engine failed: state %d, %lld bytes\n", info.state, size);
        return -1;
    }
    return Seconds(start, end);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        printf("usage: bench_download.exe <url> <output folder> <expected bytes> <runs>\n");
        return 2;
    }
    const long long expected = _atoi64(argv[3]);
    // Text that is not a number, zero and negative counts all become one run, so Best has at least
    // one time to report.
    const int runs = atoi(argv[4]) > 0 ? atoi(argv[4]) : 1;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The engine is measured after DownloadToFile has succeeded in all its runs; a failure there
    // skips it and the exit code is 1.
    const bool ok = Best("DownloadToFile", TimeDownloadToFile, argv[1], argv[2], expected, runs) &&
                    Best("engine (xldl)", TimeEngine, argv[1], argv[2], expected, runs);
    curl_global_cleanup();
    return ok ? 0 : 1;
}
