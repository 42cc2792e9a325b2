// The updater's command line: which run mode a process is in, the install mode's three
// arguments, and the percent-encoding that makes the OS text fit the command line and a URL.
#pragma once

#include <string>

constexpr size_t kTextBytes = 260;  // every path, version and argument buffer

// The check mode runs when the text after the program name is shorter than 3 characters.
bool IsCheckMode(const char* arguments);

// "<program folder> <mac> <os>", read from the right so that the folder may hold blanks.
struct InstallArguments {
    char folder[kTextBytes] = "";
    char mac[kTextBytes] = "";
    char os[kTextBytes] = "";
};
// False when a part does not fit its buffer (nothing is cut) or the folder does not end in a
// backslash, which every path of the install is built on.
bool ReadInstallArguments(const char* arguments, InstallArguments& out);

// ASCII letters and digits and "-_.~" stay, a blank becomes %20, every other byte %XX.
std::string PercentEncode(const char* text);
