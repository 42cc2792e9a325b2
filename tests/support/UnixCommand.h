// Runs a shell command on the Unix side of Wine from a test program. Wine starts a Unix
// program given by its Unix path, but its process handle and exit code mean nothing, so the
// command's output goes to a file and a marker file tells that it has ended.
#pragma once

#include <string>

// The Unix path of a Windows path (through Wine's own mapping); empty when unknown.
std::string UnixPathOf(const std::string& windowsPath);

// Runs "/bin/sh -c <script>" (UTF-8) and waits up to timeoutMs for its end; its standard
// output lands in output, its standard error in errors when given. The scratch folder holds
// the files that carry them back. False when it could not be started or did not end in time.
bool RunUnixShell(const std::string& script, const std::string& scratchFolder, std::string& output,
                  std::string* errors = nullptr, unsigned timeoutMs = 60000);

// Quotes a text as one word for /bin/sh.
std::string ShellQuote(const std::string& text);
