#include "AppJson.h"

#include "TextHelpers.h"

#include <stdio.h>
#include <string.h>

#include <memory>
#include <vector>

namespace {

// The deepest nesting of arrays and objects in text, strings skipped; linear in the text.
int NestingDepth(const char* text, size_t length)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest)
                deepest = depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool ReadJsonText(const char* text, size_t length, rapidjson::Document& doc)
{
    if (text == nullptr || NestingDepth(text, length) > kJsonDepthLimit)
        return false;
    try {
        doc.Parse(text, length);
    } catch (const JsonAssertFailure&) {
        return false;
    }
    return !doc.HasParseError();
}

bool ReadJsonFile(const char* path, rapidjson::Document& doc)
{
    std::vector<char> text(kJsonFileLimit + 1, '\0');
    size_t read = 0;
    if (FILE* file = path != nullptr ? fopen(path, "rb") : nullptr) {
        read = fread(text.data(), 1, kJsonFileLimit, file);
        fclose(file);
    }
    return ReadJsonText(text.data(), read, doc);
}

bool ReadJsonString(std::wstring& out, const rapidjson::Value& obj, const char* member, bool fromUtf8,
                    size_t maxUnits)
{
    out.clear();
    if (!obj.IsObject())
        return true;
    rapidjson::Value::ConstMemberIterator it = obj.FindMember(member);
    if (it == obj.MemberEnd() || !it->value.IsString())
        return true;
    const char* value = it->value.GetString();
    size_t length = it->value.GetStringLength();
    if (length >= kJsonValueBytes || length != strlen(value))
        return false;
    char ansi[kJsonValueBytes] = "";
    if (fromUtf8) {
        if (length > 0 && !Utf8ToAnsi(value, ansi))
            return false;
    } else {
        memcpy(ansi, value, length + 1);
    }
    std::unique_ptr<wchar_t[]> wide(new wchar_t[maxUnits]());
    if (ansi[0] != '\0' && !AnsiToWide(ansi, wide.get(), maxUnits))
        return false;
    out = wide.get();
    return true;
}

namespace {

bool ReadFieldSet(const rapidjson::Value& obj, AppFields& f, const char* const names[7], bool fromUtf8,
                  size_t introUnits)
{
    f = AppFields();
    if (!obj.IsObject())
        return false;
    bool fits = ReadJsonString(f.name, obj, names[0], fromUtf8);
    fits = ReadJsonString(f.icon, obj, names[1], fromUtf8) && fits;
    fits = ReadJsonString(f.category, obj, names[2], fromUtf8) && fits;
    fits = ReadJsonString(f.size, obj, names[3], fromUtf8) && fits;
    fits = ReadJsonString(f.intro, obj, names[4], fromUtf8, introUnits) && fits;
    fits = ReadJsonString(f.download, obj, names[5], fromUtf8) && fits;
    fits = ReadJsonString(f.jump, obj, names[6], fromUtf8) && fits;
    return fits;
}

}  // namespace

bool ReadAdFields(const rapidjson::Value& obj, AppFields& fields, size_t introUnits)
{
    static const char* const names[7] = {"name", "largeIcon", "categoryName", "apkSize", "intro", "download", "jump"};
    return ReadFieldSet(obj, fields, names, true, introUnits);
}

bool ReadAppFields(const rapidjson::Value& obj, AppFields& fields)
{
    static const char* const names[7] = {"name", "logo", "categoryName", "size", "intro", "download", "jump"};
    return ReadFieldSet(obj, fields, names, false, kAppFieldUnits);
}
