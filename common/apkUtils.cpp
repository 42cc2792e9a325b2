#include "apkUtils.h"

#include "AxmlParser.h"
#include "AxmlWriter.h"
#include "TextHelpers.h"
#include "ZipArchive.h"

#include <easylogging++.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

namespace {

constexpr size_t kPathChars = 260;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};

// The record names the place it has always named, whatever the build's file paths are.
void LogUnzipFailure()
{
    if (!el::Helpers::storage())
        return;
    // Only looked up: registering it here would give it easylogging's default outputs.
    el::Logger* logger = el::Loggers::getLogger("trivial", false);
    if (!logger)
        return;
    el::base::Writer(el::Level::Debug, "apkUtils.cpp", 91, "retrievePackAndActivity").construct(logger)
        << "Unzip AndroidManifest.xml false";
}

// The whole file, or NULL.
unsigned char* ReadWholeFile(const char* path, size_t* size)
{
    std::unique_ptr<FILE, FileCloser> file(fopen(path, "rb"));
    if (!file || fseek(file.get(), 0, SEEK_END) != 0)
        return nullptr;
    const long length = ftell(file.get());
    if (length < 0 || fseek(file.get(), 0, SEEK_SET) != 0)
        return nullptr;
    std::unique_ptr<unsigned char, FreeDeleter> bytes(
        static_cast<unsigned char*>(malloc(length ? static_cast<size_t>(length) : 1)));
    if (!bytes || fread(bytes.get(), 1, static_cast<size_t>(length), file.get()) != static_cast<size_t>(length))
        return nullptr;
    *size = static_cast<size_t>(length);
    return bytes.release();
}

// The package attribute (no namespace) of the root element; false when there is none.
bool RootPackage(const unsigned char* data, size_t size, std::string* package)
{
    AxmlParser* parser = AxmlOpen(data, size);
    if (!parser)
        return false;
    bool found = false;
    AxmlEvent event = AxmlNext(parser);
    while (event != AE_TAG_START && event != AE_DOC_END && event != AE_ERROR)
        event = AxmlNext(parser);
    if (event == AE_TAG_START) {
        const AxmlAttrFrame* frame = parser->attrFrames;
        for (uint32_t i = 0; i < frame->count && !found; ++i) {
            if (frame->attributes[i].uri != kAxmlNoIndex || strcmp(AxmlAttrName(parser, i), "package") != 0)
                continue;
            std::unique_ptr<char, FreeDeleter> value(AxmlAttrValueText(parser, i));
            if (value) {
                *package = value.get();
                found = true;
            }
        }
    }
    AxmlClose(parser);
    return found;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// At least two segments joined by '.', each a letter followed by letters, digits or '_'.
bool IsValidPackageName(const std::string& name)
{
    size_t segments = 0;
    bool segmentStart = true;
    for (char c : name) {
        if (c == '.') {
            if (segmentStart)
                return false;  // an empty segment
            segmentStart = true;
        } else if (segmentStart) {
            if (!IsAsciiLetter(c))
                return false;
            ++segments;
            segmentStart = false;
        } else if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
            return false;
        }
    }
    return !segmentStart && segments >= 2;
}

}  // namespace

int retrievePackAndActivity(const char* apk, char* package, char* activity, const char* tempManifest)
{
    if (!apk || !package || !activity || !tempManifest)
        return -1;
    wchar_t apkPath[kPathChars];
    wchar_t manifestPath[kPathChars];
    if (!AnsiToWide(apk, apkPath) || !AnsiToWide(tempManifest, manifestPath))
        return -1;
    if (!ExtractZipEntry(apkPath, L"AndroidManifest.xml", manifestPath)) {
        LogUnzipFailure();
        return -1;
    }

    size_t size = 0;
    std::unique_ptr<unsigned char, FreeDeleter> bytes(ReadWholeFile(tempManifest, &size));
    if (!bytes)
        return -1;
    char* rawText = nullptr;
    size_t length = 0;
    if (AxmlWriteXml(&rawText, &length, bytes.get(), size) != 0)
        return -1;
    std::unique_ptr<char, FreeDeleter> text(rawText);

    const char* found = strstr(text.get(), "package=");
    if (!found)
        return -1;
    OutputDebugStringA(found);

    // The name comes from the root element itself: the printed text is not escaped, so an
    // earlier attribute value could hold a false "package=".
    std::string name;
    if (!RootPackage(bytes.get(), size, &name) || !IsValidPackageName(name))
        return -1;
    snprintf(package, kApkNameSize, "%s", name.c_str());
    OutputDebugStringA(package);
    snprintf(activity, kApkNameSize, "%s.StartActivity_", package);
    OutputDebugStringA(activity);
    return 0;
}
