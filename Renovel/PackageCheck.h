// The publisher check of an update package: every .exe and .dll entry must carry a valid
// Authenticode signature by the signer that section Trust, key UpdatePackage, of the program
// folder's data\VellConfig.ini names.
#pragma once

#include <string>
#include <vector>

// programFolder ends in a backslash. False when a PE entry is unsigned, changed after signing,
// signed by another certificate or cannot be read, when no signer is configured, and when the
// archive cannot be opened.
bool PackageIsTrusted(const char* packagePath, const char* programFolder);

// The same check of files already on disk (the extracted copy, the unpacked files).
bool FilesAreTrusted(const std::vector<std::wstring>& paths, const char* programFolder);

// .exe or .dll, ignoring case.
bool IsPortableExecutableName(const wchar_t* name);
