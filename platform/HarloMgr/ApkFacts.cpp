#include "ApkFacts.h"

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "AxmlParser.h"
#include "ResourceTable.h"
#include "ZipArchive.h"

namespace {

constexpr unsigned kMaxManifestBytes = 4u << 20;
constexpr unsigned kMaxTableBytes = 64u << 20;

// Owns the archive handle for the length of one read. Copying is deleted because each copy's
// destructor would close the same handle. Opening can fail, so callers ask Opened; Find also
// refuses a NULL handle.
class ApkArchive {
public:
    explicit ApkArchive(const std::wstring& path)
        : handle_(OpenZipArchive(path.c_str(), 0, kZipFromFile))
    {
    }
    ~ApkArchive()
    {
        if (handle_)
            CloseZipArchive(handle_);
    }
    ApkArchive(const ApkArchive&) = delete;
    ApkArchive& operator=(const ApkArchive&) = delete;

    bool Opened() const { return handle_ != nullptr; }

    bool Find(const std::string& name, int& index, ZipEntryInfoW& info) const
    {
        // UTF-16 never needs more units than UTF-8 needs bytes, so a name of at most 259 bytes
        // fits the buffer with its terminator. Invalid UTF-8 counts as not found.
        if (!handle_ || name.empty() || name.size() >= kZipNameChars)
            return false;
        wchar_t wide[kZipNameChars];
        if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.c_str(), -1, wide, kZipNameChars))
            return false;
        index = -1;
        return FindZipEntry(handle_, wide, false, &index, &info) == kZipOk && index >= 0;
    }

    bool HasFile(const std::string& name) const
    {
        int index = -1;
        ZipEntryInfoW info;
        return Find(name, index, info) && !(info.attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // The whole entry into bytes; false when missing, larger than maxBytes or unreadable.
    bool Read(const std::string& name, unsigned maxBytes, std::string& bytes) const
    {
        int index = -1;
        ZipEntryInfoW info;
        // The size is checked before the buffer is allocated, so a record with a huge size costs
        // no memory.
        if (!Find(name, index, info) || info.uncompressedSize > maxBytes)
            return false;
        bytes.assign(info.uncompressedSize, '\0');
        // A memory extraction answers kZipMoreData while bytes come and kZipOk after the end.
        if (!bytes.empty() &&
            UnzipEntry(handle_, index, &bytes[0], static_cast<unsigned>(bytes.size()), kZipFromMemory) != kZipMoreData)
            return false;
        // Asking for one more byte proves that the entry ends where its record says: a longer
        // entry would answer kZipMoreData. For an empty entry this is the only read. No other
        // operation on the handle may come between the two calls, since it would close the entry
        // that the second one continues.
        char extra = 0;
        return UnzipEntry(handle_, index, &extra, 1, kZipFromMemory) == kZipOk;
    }

private:
    ZipArchiveHandle handle_;
};

// Closes the parser on every way out of ParseManifest, including the early return on a parse
// error.
struct ParserCloser {
    void operator()(AxmlParser* parser) const { AxmlClose(parser); }
};

// The parser's text is allocated with malloc and belongs to the caller, hence the copy and the
// free. A NULL text becomes an empty string.
std::string AttributeText(AxmlParser* parser, uint32_t i)
{
    char* text = AxmlAttrValueText(parser, i);
    std::string value = text ? text : "";
    free(text);
    return value;
}

bool ParseManifest(const std::string& bytes, ApkManifest& manifest)
{
    std::unique_ptr<AxmlParser, ParserCloser> parser(AxmlOpen(bytes.data(), bytes.size()));
    if (!parser)
        return false;
    int depth = 0;
    bool sawRoot = false;
    for (;;) {
        const AxmlEvent event = AxmlNext(parser.get());
        if (event == AE_DOC_END)
            break;
        if (event == AE_ERROR)
            return false;
        if (event == AE_TAG_END) {
            --depth;
            continue;
        }
        if (event != AE_TAG_START)
            continue;
        ++depth;
        // Names are compared in place: a long name used by many tags is not copied for each.
        const char* tag = AxmlTagName(parser.get());
        const bool root = depth == 1 && strcmp(tag, "manifest") == 0 && !sawRoot;
        const bool application = depth == 2 && strcmp(tag, "application") == 0;
        const bool usesSdk = depth == 2 && strcmp(tag, "uses-sdk") == 0;
        if (depth == 1)
            sawRoot = true;
        if (!root && !application && !usesSdk)
            continue;
        for (uint32_t i = 0; i < AxmlAttrCount(parser.get()); ++i) {
            const char* name = AxmlAttrName(parser.get(), i);
            std::string* field = nullptr;
            if (root && strcmp(name, "package") == 0)
                field = &manifest.package;
            else if (root && strcmp(name, "versionCode") == 0)
                field = &manifest.versionCode;
            else if (root && strcmp(name, "versionName") == 0)
                field = &manifest.versionName;
            else if (usesSdk && strcmp(name, "minSdkVersion") == 0)
                field = &manifest.minSdk;
            else if (application && strcmp(name, "label") == 0)
                field = &manifest.label;
            else if (application && strcmp(name, "icon") == 0)
                field = &manifest.icon;
            if (field && field->empty())
                *field = AttributeText(parser.get(), i);
        }
    }
    return !manifest.package.empty();
}

// A whole number as decimal text: "0x..." (hex values) is converted.
std::string Decimal(const std::string& text)
{
    if (text.empty())
        return text;
    char* end = nullptr;
    // Base 16 accepts the "0x" prefix itself: "0x1F" gives "31". Text left over after the number,
    // as in "12a", gives an empty string.
    const long long value = strtoll(text.c_str(), &end, text.compare(0, 2, "0x") == 0 ? 16 : 10);
    return *end == '\0' ? std::to_string(value) : std::string();
}

// UTF-8 into an ANSI field, cut at a whole character so that the field stays valid text.
void PutField(const std::string& utf8, char (&field)[kApkInfoField])
{
    memset(field, 0, sizeof field);
    if (utf8.empty())
        return;
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (count <= 0)
        return;
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], count);
    // Every character takes a byte at least: more than the field holds need not be tried.
    if (wide.size() >= kApkInfoField) {
        wide.resize(kApkInfoField - 1);
        if (wide.back() >= 0xD800 && wide.back() <= 0xDBFF)
            wide.pop_back();
    }
    while (!wide.empty()) {
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                              nullptr, nullptr);
        if (bytes > 0 && bytes < static_cast<int>(kApkInfoField)) {
            WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), field, bytes, nullptr, nullptr);
            return;
        }
        wide.pop_back();
        if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF)
            wide.pop_back();
    }
}

// A manifest value that may be a reference to a text (label, version name).
std::string ResolvedText(const std::string& value, const ResourceTable* table)
{
    uint32_t id = 0;
    // Plain text passes through unchanged. A value that starts with "@" but is not accepted as an
    // app reference becomes empty, so that no raw reference reaches the user's text.
    if (!ParseAppReference(value, id))
        return value.compare(0, 1, "@") == 0 ? std::string() : value;
    std::string text;
    return table && table->Label(id, text) ? text : std::string();
}

// A version code given as a reference names an integer resource.
std::string ResolvedNumber(const std::string& value, const ResourceTable* table)
{
    uint32_t id = 0;
    if (!ParseAppReference(value, id))
        return Decimal(value);
    if (!table)
        return std::string();
    for (const ResValue& v : table->Values(id)) {
        // Takes the first default value of type 16 or 17 and skips the rest. Type 16 is read as a
        // signed 32-bit number, so 0xFFFFFFFF gives "-1"; type 17 keeps the value as stored.
        if (v.isDefault && (v.type == 16 || v.type == 17))
            return std::to_string(v.type == 16 ? static_cast<long long>(static_cast<int32_t>(v.data)) : v.data);
    }
    return std::string();
}

}  // namespace

// Accepts two or more parts joined by dots, each a letter followed by letters, digits or
// underscores: "com.a_1" passes, "app" and "com.1a" do not. ParseManifest does not call this; it
// only asks for a package that is not empty.
bool IsValidPackageName(const std::string& name)
{
    if (name.empty() || name.size() > 255)
        return false;
    size_t parts = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = name.find('.', start);
        const std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || !((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z')))
            return false;
        for (char c : part) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        }
        ++parts;
        if (dot == std::string::npos)
            break;
        // After a trailing dot start equals the length, where substr still works and gives an
        // empty part, so "com.app." is rejected on the next round.
        start = dot + 1;
    }
    return parts >= 2;
}

bool ReadApkManifest(const std::wstring& apkPath, ApkManifest& manifest)
{
    manifest = ApkManifest();
    ApkArchive apk(apkPath);
    std::string bytes;
    if (!apk.Opened() || !apk.Read("AndroidManifest.xml", kMaxManifestBytes, bytes))
        return false;
    if (!ParseManifest(bytes, manifest)) {
        // Clears what was collected before the failure, so false always comes with an empty
        // manifest.
        manifest = ApkManifest();
        return false;
    }
    return true;
}

bool ReadApkInfo(const std::wstring& apkPath, ApkInfo& info)
{
    // The fields are written only after everything has been read, so a false result leaves the
    // whole record zero.
    memset(&info, 0, sizeof info);
    ApkArchive apk(apkPath);
    std::string manifestBytes;
    ApkManifest manifest;
    if (!apk.Opened() || !apk.Read("AndroidManifest.xml", kMaxManifestBytes, manifestBytes) ||
        !ParseManifest(manifestBytes, manifest))
        return false;

    std::string tableBytes;
    ResourceTable table;
    // Without a usable table the read goes on: plain values are kept and references turn out
    // empty. tableBytes is declared before table and so outlives it, as does any view of the bytes
    // that the table holds.
    const bool haveTable =
        apk.Read("resources.arsc", kMaxTableBytes, tableBytes) &&
        table.Parse(ByteView(reinterpret_cast<const unsigned char*>(tableBytes.data()), tableBytes.size()));
    const ResourceTable* resources = haveTable ? &table : nullptr;

    // An empty label, or one that cannot be resolved, is replaced by the package name, which
    // ParseManifest guarantees is not empty.
    std::string label = ResolvedText(manifest.label, resources);
    if (label.empty())
        label = manifest.package;
    std::string icon;
    uint32_t iconId = 0;
    const auto isFile = [&apk](const std::string& entry) { return apk.HasFile(entry); };
    // A reference is resolved with isFile at hand to test entries; a plain path counts only if the
    // archive has that file. Otherwise iconEntry stays empty and the call still succeeds.
    if (ParseAppReference(manifest.icon, iconId)) {
        if (!resources || !resources->Icon(iconId, isFile, icon))
            icon.clear();
    } else if (!manifest.icon.empty() && manifest.icon[0] != '@' && isFile(manifest.icon)) {
        icon = manifest.icon;
    }

    PutField(manifest.package, info.package);
    PutField(ResolvedText(manifest.versionName, resources), info.versionName);
    PutField(icon, info.iconEntry);
    PutField(ResolvedNumber(manifest.versionCode, resources), info.versionCode);
    PutField(ResolvedNumber(manifest.minSdk, resources), info.minSdk);
    PutField(label, info.label);
    return true;
}
