// Shared pieces of the main program's tests: copies of the helper programs in a test's own
// folder, and the files a helper leaves there.
#pragma once

#include <map>
#include <string>
#include <vector>

// The folder of the running test program (the program folder), without a trailing backslash.
std::string TestProgramFolder();

// Copies helper (a file of the program folder) into folder as name; returns the copy's path.
std::string CopyHelper(const std::string& helper, const std::string& folder, const std::string& name);

// File name -> content of every file in folder that matches pattern (e.g. "*.log").
std::map<std::string, std::string> ReadFiles(const std::string& folder, const std::string& pattern);

// Seconds since 1970, as the program writes them into file names.
long long NowSeconds();
