/*
 * Builds one tab-separated record and appends it to the log in the given folder.
 */
#include "CallLog.h"

#include <windows.h>

#include <stdio.h>

#include "StateFiles.h"

// Arguments and result go in unescaped, so a caller must pass forms free of tabs and line breaks
// or the fields shift.
std::string CallLogLine(const char* exportName, const std::vector<std::string>& args, const std::string& result)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u\t%lu\t", now.wYear, now.wMonth, now.wDay,
             now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
             static_cast<unsigned long>(GetCurrentThreadId()));
    std::string line = stamp;
    line += exportName ? exportName : "?";
    line += '\t';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            line += ", ";
        line += args[i];
    }
    line += '\t';
    line += result;
    // The newline is part of the line, so one append carries a whole record.
    line += '\n';
    return line;
}

bool AppendCallLog(const std::wstring& folder, const std::string& line)
{
    return AppendToFile(folder + L"\\" + kCallLogName, line);
}
