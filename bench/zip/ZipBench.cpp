// bench_zip.exe <archive> <output folder>
// Extracts every entry of the archive into the output folder with UnzipEntry (file targets,
// relative to the folder, as the updater unpacks its package) and prints the time taken.
#include "TextHelpers.h"
#include "ZipArchive.h"

#include <windows.h>

#include <stdio.h>

// Exit codes: 2 for bad arguments or paths, 1 when the archive does not open or an entry fails, 0
// when every entry came out.
int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: bench_zip <archive> <output folder>\n");
        return 2;
    }
    wchar_t archive[MAX_PATH];
    wchar_t folder[MAX_PATH];
    wchar_t given[MAX_PATH];
    // The archive path is made absolute because the current directory changes below; a relative
    // one would then be looked up in the output folder.
    if (!AnsiToWide(argv[1], given) || !GetFullPathNameW(given, MAX_PATH, archive, nullptr) ||
        !AnsiToWide(argv[2], folder)) {
        fprintf(stderr, "bench_zip: bad paths\n");
        return 2;
    }
    // The result is ignored since the folder may exist already; entering it is the real test.
    CreateDirectoryW(folder, nullptr);
    if (!SetCurrentDirectoryW(folder)) {
        fprintf(stderr, "bench_zip: cannot enter %s\n", argv[2]);
        return 2;
    }

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    ZipArchiveHandle zip = OpenZipArchive(archive, 0, kZipFromFile);
    if (!zip) {
        char text[64];
        ZipResultText(kZipLastResult, text, sizeof text);
        fprintf(stderr, "bench_zip: cannot open %s: %s\n", argv[1], text);
        return 1;
    }
    ZipEntryInfoW info = {};
    // With index -1 the call describes the archive as a whole, and info.index is then the number
    // of entries.
    GetZipEntry(zip, -1, &info);
    const int count = info.index;
    int failed = 0;
    unsigned long long bytes = 0;
    for (int i = 0; i < count; ++i) {
        // A failed entry is counted and the loop goes on; only extracted entries add to bytes.
        if (GetZipEntry(zip, i, &info) != kZipOk || UnzipEntry(zip, i, info.name, 0, kZipFromFile) != kZipOk)
            ++failed;
        else
            bytes += info.uncompressedSize;
    }
    CloseZipArchive(zip);
    QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    printf("bench_zip: %d entries, %llu bytes, %d failed, %.3f s inside the program\n", count, bytes, failed,
           seconds);
    return failed ? 1 : 0;
}
