// Whole folders for tests: copying a laid-out program folder, listing what a folder holds.
#pragma once

#include <string>
#include <vector>

// Copies every file and folder below `from` into `to` (made if missing), overwriting files.
// Goes on past a failed file and answers false if anything was not copied.
bool CopyFolder(const std::string& from, const std::string& to);

// Appends the files (not folders) below `folder`, each as `prefix` + its relative path, in the
// order the file system gives them.
void ListFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>& out);
