#include "StandinStateRoot.h"

#include <windows.h>

#include <vector>

namespace {

constexpr wchar_t kVariable[] = L"DOVRELER_STANDIN_STATE";

// Keeps empty fields, including a trailing one: "a\t\tb" gives "a", "", "b", and an empty line
// gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

}  // namespace

StandinStateRoot::StandinStateRoot(const char* tag) : dir_(tag)
{
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(kVariable, value, 32768);
    // A length of zero means unset or empty; the destructor then removes the variable.
    hadPrevious_ = length > 0 && length < 32768;
    if (hadPrevious_)
        previous_.assign(value, length);
    SetEnvironmentVariableA("DOVRELER_STANDIN_STATE", dir_.Path().c_str());
}

StandinStateRoot::~StandinStateRoot()
{
    // Passing nullptr deletes the variable.
    SetEnvironmentVariableW(kVariable, hadPrevious_ ? previous_.c_str() : nullptr);
}

std::string StandinStateRoot::Folder(const char* library) const
{
    const std::string folder = dir_.File(library);
    // The result is ignored because the folder usually exists after the first call.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string StandinStateRoot::File(const char* library, const std::string& relative) const
{
    return Folder(library) + "\\" + relative;
}

void StandinStateRoot::WriteScript(const char* library, const std::string& iniText) const
{
    WriteFileBytes(File(library, "script.ini"), iniText);
}

std::vector<CallLogEntry> StandinStateRoot::Calls(const char* library) const
{
    std::vector<CallLogEntry> entries;
    // With no log yet the text is empty, and so is the list.
    const std::string text = ReadFileBytes(File(library, "calls.log"));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::vector<std::string> fields = SplitTabs(text.substr(start, end - start));
        start = end + 1;
        CallLogEntry entry;
        // A line without exactly five fields still yields an entry, so it shows up in comparisons
        // instead of vanishing.
        if (fields.size() == 5)
            entry = {fields[0], fields[1], fields[2], fields[3], fields[4]};
        else
            entry.exportName = "<malformed line>";
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> StandinStateRoot::CallNames(const char* library) const
{
    std::vector<std::string> names;
    for (const CallLogEntry& entry : Calls(library))
        names.push_back(entry.exportName);
    return names;
}
