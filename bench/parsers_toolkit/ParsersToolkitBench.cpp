// The toolkit's parsers of outside documents on generated worst cases: the zip directory, the
// binary-XML printer and parser, and the resources.arsc reader. Each case is generated at
// 0.5 MB and 1 MB; the times of both show whether the work grows linearly (ratio near 2).
// Aim: under 100 ms per MB.
#include "AxmlParser.h"
#include "AxmlWriter.h"
#include "ResourceTable.h"
#include "ZipArchive.h"
#include "support/ArscBuilder.h"
#include "support/AxmlBuilder.h"
#include "support/ZipWriter.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr size_t kMegabyte = 1024 * 1024;
constexpr int kRuns = 5;
constexpr double kAimMsPerMb = 100.0;

using A = AxmlBuilderAttr;

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// ---- zip directory

// Open, every record, and a search for a name that is not there.
void ReadZip(const std::string& bytes)
{
    ZipArchiveHandle zip = OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory);
    if (!zip)
        return;
    ZipEntryInfo info = {};
    GetZipEntry(zip, -1, &info);
    const int count = info.index;
    for (int i = 0; i < count; ++i)
        GetZipEntry(zip, i, &info);
    int index = -1;
    FindZipEntry(zip, L"missing/entry.bin", false, &index, &info);
    CloseZipArchive(zip);
}

std::string ManyTinyEntries(size_t size)
{
    ZipWriter zip;
    for (size_t i = 0; zip.Build().size() < size; i += 500) {
        for (size_t k = i; k < i + 500; ++k)
            zip.AddFile("res/raw/e" + std::to_string(k), "", ZipWriter::kStored);
    }
    return zip.Build();
}

std::string JunkInFront(size_t size)
{
    ZipWriter zip;
    zip.AddFile("AndroidManifest.xml", std::string(2000, 'm'));
    zip.SetStub(std::string(size, 'j'));
    zip.SetComment(std::string(65535, 'c'));
    return zip.Build();
}

// ---- binary XML

void PrintAxml(const std::string& bytes)
{
    char* text = nullptr;
    size_t length = 0;
    if (AxmlWriteXml(&text, &length, bytes.data(), bytes.size()) == 0)
        free(text);
}

// Nested to the parser's depth limit, then siblings until the size is reached.
std::string DeepNesting(size_t size)
{
    AxmlBuilder b;
    for (uint32_t level = 0; level + 1 < kAxmlMaxDepth; ++level)
        b.StartTag("", "n");
    for (size_t i = 0; b.Build().size() < size; i += 1000) {
        for (int k = 0; k < 1000; ++k)
            b.StartTag("", "leaf").EndTag("", "leaf");
    }
    return b.Build();
}

// One string of a quarter of the size, used by attributes filling the rest.
std::string LongStringManyUses(size_t size, bool decodable)
{
    AxmlBuilder b(AxmlBuilder::Encoding::Utf8);
    std::string value(std::min<size_t>(size / 4, 30000), 'v');
    if (!decodable)
        value.back() = '\xFF';
    std::vector<A> attributes;
    for (size_t i = 0; attributes.size() < 65535 && value.size() + attributes.size() * 20 < size; ++i)
        attributes.push_back(A::String("", "a", value));
    b.StartTag("", "r", attributes).EndTag("", "r");
    std::string bytes = b.Build();
    while (bytes.size() < size / 2) {  // more tags of the same until the size is reached
        b.StartTag("", "r", attributes).EndTag("", "r");
        bytes = b.Build();
    }
    return bytes;
}

std::string DecodableString(size_t size) { return LongStringManyUses(size, true); }
std::string UndecodableString(size_t size) { return LongStringManyUses(size, false); }

// Namespaces up to the limit, then tags whose attributes all ask for a prefix.
std::string ManyNamespaces(size_t size)
{
    AxmlBuilder b;
    for (uint32_t n = 0; n < kAxmlMaxNamespaces; ++n)
        b.StartNamespace("p" + std::to_string(n), "urn:" + std::to_string(n));
    std::vector<A> attributes;
    for (int i = 0; i < 50; ++i)
        attributes.push_back(A::Typed("urn:0", "x", 16, static_cast<uint32_t>(i)));
    while (b.Build().size() < size) {
        for (int k = 0; k < 100; ++k)
            b.StartTag("urn:0", "t", attributes).EndTag("urn:0", "t");
    }
    return b.Build();
}

// ---- resources.arsc

void ReadArsc(const std::string& bytes)
{
    ResourceTable table;
    if (!table.Parse(ByteView(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())))
        return;
    std::string text;
    table.Label(0x7F010000, text);
    table.Icon(0x7F020000, [](const std::string&) { return false; }, text);
}

// Labels in many languages and icons in every density: a large, plain table.
std::string ManyEntries(size_t size)
{
    ArscBuilder arsc;
    for (uint16_t entry = 0;; entry = static_cast<uint16_t>(entry + 200)) {
        for (uint16_t e = entry; e < entry + 200; ++e) {
            arsc.String("string", e, ArscConfig{}, "Label " + std::to_string(e));
            arsc.String("string", e, ArscConfig{0, "zh", 0}, "Name " + std::to_string(e));
            arsc.String("mipmap", e, ArscConfig{480, "", 0}, "res/mipmap-xxhdpi/i" + std::to_string(e) + ".png");
        }
        const std::string bytes = arsc.Build();
        if (bytes.size() >= size || entry > 60000)
            return bytes;
    }
}

// Every level of icon aliases in many configurations, each naming the next level.
std::string FanningReferences(size_t size)
{
    ArscBuilder arsc;
    const uint16_t configs = 40;
    uint16_t levels = 1;
    std::string bytes;
    while (bytes.size() < size && levels < 60000) {
        levels = static_cast<uint16_t>(levels * 2);
        arsc = ArscBuilder();
        for (int level = levels - 1; level >= 0; --level) {
            for (uint16_t c = 0; c < configs; ++c) {
                const ArscConfig config{static_cast<uint16_t>(120 + c), "", static_cast<uint16_t>(c + 1)};
                const uint16_t entry = static_cast<uint16_t>(level);
                if (level == levels - 1)
                    arsc.String("mipmap", entry, config, "res/i" + std::to_string(c) + ".png");
                else
                    arsc.Reference("mipmap", entry, config, arsc.Id("mipmap", static_cast<uint16_t>(level + 1)));
            }
        }
        bytes = arsc.Build();
    }
    return bytes;
}

struct Case {
    const char* name;
    std::function<std::string(size_t)> make;
    std::function<void(const std::string&)> run;
};

// The median of kRuns runs, in ms.
double Time(const Case& c, const std::string& input)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const double t0 = Now();
        c.run(input);
        ms.push_back((Now() - t0) * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main()
{
    const Case cases[] = {
        {"zip: directory of tiny entries", ManyTinyEntries, ReadZip},
        {"zip: junk in front, longest comment", JunkInFront, ReadZip},
        {"axml: nested to the limit", DeepNesting, PrintAxml},
        {"axml: long string, many uses", DecodableString, PrintAxml},
        {"axml: undecodable string, many uses", UndecodableString, PrintAxml},
        {"axml: namespaces to the limit", ManyNamespaces, PrintAxml},
        {"arsc: many entries and configurations", ManyEntries, ReadArsc},
        {"arsc: references fanning out", FanningReferences, ReadArsc},
    };
    // Parse failures print their texts; only the figures matter here.
    freopen("NUL", "w", stderr);
    printf("%-40s %9s %9s %9s %6s %9s\n", "case", "MB", "ms", "ms/MB", "x2", "verdict");
    bool allWithinAim = true;
    for (const Case& c : cases) {
        const std::string half = c.make(kMegabyte / 2);
        const std::string whole = c.make(kMegabyte);
        const double halfMs = Time(c, half);
        const double wholeMs = Time(c, whole);
        const double mb = static_cast<double>(whole.size()) / kMegabyte;
        const double perMb = wholeMs / mb;
        const bool within = perMb < kAimMsPerMb;
        allWithinAim = allWithinAim && within;
        printf("%-40s %9.2f %9.1f %9.1f %6.2f %9s\n", c.name, mb, wholeMs, perMb,
               halfMs > 0.05 ? wholeMs / halfMs : 0.0, within ? "ok" : "SLOW");
    }
    printf("aim: under %.0f ms per MB; x2 is the time of 1 MB over that of 0.5 MB (about 2 when linear)\n",
           kAimMsPerMb);
    return allWithinAim ? 0 : 1;
}
