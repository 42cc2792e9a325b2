// Throughput of AxmlWriteXml on a generated manifest of several MB: many activities, each with
// string, reference, boolean, integer, dimension and colour attributes and a nested filter.
#include "AxmlWriter.h"
#include "support/AxmlBuilder.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sets the size of the input. The two limits below work together: measuring goes on until both the
// run count and the total time are reached.
constexpr int kActivities = 10000;
constexpr int kMinRuns = 5;
constexpr double kMinSeconds = 3.0;

std::string LargeManifest()
{
    using A = AxmlBuilderAttr;
    const std::string a = "http://schemas.android.com/apk/res/android";
    AxmlBuilder b;
    b.ResourceIds({0x01010003, 0x0101021B, 0x0101021C, 0x01010001, 0x01010002})
        .StartNamespace("android", a)
        .StartTag("", "manifest",
                  {A::Typed(a, "versionCode", 16, 42), A::String(a, "versionName", "4.2.0"),
                   A::String("", "package", "com.example.large")})
        .StartTag("", "application", {A::Typed(a, "label", 1, 0x7F040000), A::Typed(a, "icon", 1, 0x7F020000)});
    for (int i = 0; i < kActivities; ++i) {
        const std::string n = std::to_string(i);
        // The values vary with i, and the two names ending in n differ for every activity.
        // Activity 57 gets exported 1, theme 0x7F0B0007 (57 % 50 = 7) and screenOrientation 1 (57
        // % 4). Tags are closed in the reverse order of opening.
        b.StartTag("", "activity",
                   {A::String(a, "name", "com.example.large.ui.Activity" + n), A::Typed(a, "exported", 18, i & 1),
                    A::Typed(a, "theme", 1, 0x7F0B0000 + static_cast<uint32_t>(i % 50)),
                    A::Typed(a, "screenOrientation", 16, static_cast<uint32_t>(i % 4)),
                    A::Typed(a, "minWidth", 5, 0x00014001), A::Typed(a, "color", 28, 0xFF336699)})
            .StartTag("", "intent-filter")
            .StartTag("", "action", {A::String(a, "name", "com.example.large.action.OPEN_" + n)})
            .EndTag("", "action")
            .StartTag("", "category", {A::String(a, "name", "android.intent.category.DEFAULT")})
            .EndTag("", "category")
            .EndTag("", "intent-filter")
            .EndTag("", "activity");
    }
    b.EndTag("", "application").EndTag("", "manifest").EndNamespace("android", a);
    return b.Build();
}

// Performance counter ticks divided by ticks per second. The zero point is arbitrary, so just the
// difference of two calls means anything.
double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main()
{
    // Built before the clock starts, so generating the manifest is not part of any measurement.
    const std::string manifest = LargeManifest();
    std::vector<double> seconds;
    size_t textLength = 0;
    const double start = Now();
    while (static_cast<int>(seconds.size()) < kMinRuns || Now() - start < kMinSeconds) {
        char* text = nullptr;
        const double t0 = Now();
        if (AxmlWriteXml(&text, &textLength, manifest.data(), manifest.size()) != 0) {
            fprintf(stderr, "AxmlWriteXml failed\n");
            return 1;
        }
        // Taken before the free, so releasing the text is not timed. Each call hands over a new
        // buffer that must be freed here, or memory would grow with every run.
        seconds.push_back(Now() - t0);
        free(text);
    }
    std::sort(seconds.begin(), seconds.end());
    // With an even number of runs this is the slower of the two middle ones: for 6 runs, index 3,
    // the fourth fastest.
    const double median = seconds[seconds.size() / 2];
    const double mb = static_cast<double>(manifest.size()) / (1024.0 * 1024.0);
    const double textMb = static_cast<double>(textLength) / (1024.0 * 1024.0);
    printf("manifest: %.2f MB binary XML, %d activities, %.2f MB of text\n", mb, kActivities, textMb);
    printf("AxmlWriteXml: %zu runs, median %.1f ms, best %.1f ms\n", seconds.size(), median * 1000.0,
           seconds.front() * 1000.0);
    // Both rates divide by the median time: an 8 MB manifest in 40 ms gives 200 MB/s.
    printf("throughput: %.1f MB/s of binary XML (median), %.1f MB/s of text written\n", mb / median,
           textMb / median);
    return 0;
}
