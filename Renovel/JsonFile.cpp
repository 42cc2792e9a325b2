#include "JsonFile.h"

#include "TextHelpers.h"

#include <stdio.h>

#include <vector>

JsonFile::JsonFile(const char* path)
{
    FILE* file = path ? fopen(path, "rt") : nullptr;
    if (!file)
        return;
    std::vector<char> text(kMaxBytes + 1);
    const size_t length = fread(text.data(), 1, kMaxBytes, file);
    fclose(file);
    text[length] = '\0';
    // The iterative parser keeps deep nesting off the stack.
    document_.Parse<rapidjson::kParseIterativeFlag>(text.data(), length);
    loaded_ = !document_.HasParseError();
}

bool JsonFile::GetString(const char* member, std::string& out) const
{
    if (!loaded_ || !document_.IsObject())
        return false;
    const auto found = document_.FindMember(member);
    if (found == document_.MemberEnd() || !found->value.IsString())
        return false;
    std::vector<char> ansi(kConvertIntermediateUnits * 2 + 1);
    if (!Utf8ToAnsi(found->value.GetString(), ansi.data(), ansi.size()))
        return false;
    out = ansi.data();
    return true;
}

std::string JsonFile::GetStringOrNull(const char* member) const
{
    std::string text;
    return GetString(member, text) ? text : std::string("(null)");
}
