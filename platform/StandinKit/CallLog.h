// The call log of a stand-in: <folder>\calls.log, UTF-8, one line per export call, appended
// by every process that uses the folder. Five fields separated by tabs:
//
//   <local time yyyy-mm-dd hh:mm:ss.mmm> <thread id> <export> <arguments> <result>
//
// The arguments are the ArgText forms joined by ", " (an empty field for none). The result
// is the export's result, optionally followed by a blank and a note in parentheses, such as
// "0 (scripted)"; results that carry texts show them in ArgText form.
#pragma once

#include <string>
#include <vector>

constexpr wchar_t kCallLogName[] = L"calls.log";

std::string CallLogLine(const char* exportName, const std::vector<std::string>& args, const std::string& result);
bool AppendCallLog(const std::wstring& folder, const std::string& line);
