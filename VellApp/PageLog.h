// The page library's log records: easylogging++'s logger "trivial", which the page host
// configures from data\VellAppLogconfig. Before it is registered records go nowhere. Outside
// text (URLs, names) is always a streamed value, never a format.
#pragma once

#include <string>

enum class PageLogLevel { Debug, Info, Warning };

void PageLog(PageLogLevel level, const std::string& text);
