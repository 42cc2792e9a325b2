// Time of ParseJson, the main program's reading of the web service's answers, on generated
// worst cases of about 1 MB each: nesting at the depth limit repeated, nesting past it, "\u"
// escapes of ideographs (each a code page conversion), long strings, many small members, and
// binary bytes. Prints milliseconds per MB; the aim is linear time under 100 ms per MB.
#include "JsonText.h"

#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr size_t kSize = 1u << 20;
constexpr int kRuns = 5;

std::string Repeat(const std::string& piece, const std::string& open, const std::string& close)
{
    std::string text = open;
    while (text.size() + piece.size() + close.size() < kSize)
        text += piece;
    text.resize(text.size() - (text.back() == ',' ? 1 : 0));
    return text + close;
}

std::string DeepAtTheLimit()
{
    const unsigned depth = kMaxJsonDepth - 2;
    const std::string one = std::string(depth, '[') + "1" + std::string(depth, ']') + ",";
    return Repeat(one, "[", "]");
}

std::vector<std::pair<const char*, std::string>> Cases()
{
    std::string binary;
    for (size_t i = 0; i < kSize; ++i)
        binary += static_cast<char>((i * 2654435761u) >> 24);
    return {
        {"nesting at the limit", DeepAtTheLimit()},
        {"nesting past the limit", std::string(kSize, '[')},
        {"ideograph escapes", "[\"" + Repeat("\\u4e2d\\u6587", "", "") + "\"]"},
        {"other escapes", "[\"" + Repeat("\\u00e9\\ud83d\\ude00\\n", "", "") + "\"]"},
        {"one long string", "[\"" + std::string(kSize, 's') + "\"]"},
        {"many members", Repeat("\"k\":\"v\",", "{", "}")},
        {"many numbers", Repeat("12345,", "[", "]")},
        {"binary", binary},
    };
}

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
    printf("ParseJson, best of %d runs\n", kRuns);
    for (const auto& [name, text] : Cases()) {
        double best = 1e9;
        bool parsed = false;
        for (int run = 0; run < kRuns; ++run) {
            Json::Value root;
            const double start = Now();
            parsed = ParseJson(text, root);
            best = std::min(best, Now() - start);
        }
        const double megabytes = static_cast<double>(text.size()) / (1u << 20);
        printf("  %-24s %6.2f MB  %8.1f ms/MB  %s\n", name, megabytes, best * 1000.0 / megabytes,
               parsed ? "parsed" : "failed");
    }
    return 0;
}
