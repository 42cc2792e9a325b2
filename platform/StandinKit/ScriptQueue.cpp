/*
 * Takes one item per call from an export's comma list in script.ini and stores the shortened list
 * before reporting the item.
 */
#include "ScriptQueue.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "IniText.h"
#include "StateFiles.h"

bool ScriptedResult::AsInt(int& out) const
{
    // An empty text must be refused here, since strtol would stop at its end and it would pass as
    // 0.
    if (kind != Kind::Value || value.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long number = strtol(value.c_str(), &end, 10);
    // The test of *end rejects trailing text such as "5x"; errno catches values beyond the range
    // of long.
    if (errno != 0 || *end != '\0' || number < INT_MIN || number > INT_MAX)
        return false;
    out = static_cast<int>(number);
    return true;
}

ScriptedResult TakeScriptedResult(const std::wstring& folder, const char* exportName)
{
    ScriptedResult result;
    const std::wstring path = folder + L"\\" + kScriptName;
    std::string bytes;
    switch (ReadWholeFile(path, IniText::kMaxBytes, bytes)) {
    case FileRead::Missing:
        return result;
    case FileRead::Ok:
        break;
    default:
        result.kind = ScriptedResult::Kind::Broken;
        return result;
    }
    IniText script;
    if (!IniText::Parse(bytes, script)) {
        result.kind = ScriptedResult::Kind::Broken;
        return result;
    }
    std::string queue;
    if (!exportName || !script.Get("results", exportName, queue) || queue.empty())
        return result;

    // "9,,9" gives 9 and leaves ",9", then an empty item and leaves "9", then 9 and leaves an
    // empty list.
    const size_t comma = queue.find(',');
    std::string item = queue.substr(0, comma);
    const std::string rest = comma == std::string::npos ? std::string() : queue.substr(comma + 1);
    const size_t first = item.find_first_not_of(" \t");
    item = first == std::string::npos ? std::string() : item.substr(first, item.find_last_not_of(" \t") - first + 1);

    // Saved before the item is given out: if the write fails the call gets Broken, as the same
    // item would otherwise come up again.
    script.Set("results", exportName, rest);
    if (!ReplaceWholeFile(path, script.Text())) {
        result.kind = ScriptedResult::Kind::Broken;
        return result;
    }
    if (!item.empty()) {
        result.kind = ScriptedResult::Kind::Value;
        result.value = item;
    }
    return result;
}
