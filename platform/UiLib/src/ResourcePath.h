// The process-wide instance module and resource folder, and how skin and image names become
// file paths.
#pragma once

#include "UiLib/DuiString.h"

#include <windows.h>

#include <vector>

namespace UiLib {

HINSTANCE GetProgramInstance();
void SetProgramInstance(HINSTANCE instance);
CDuiString GetProgramFolder();  // with a trailing backslash

CDuiString GetResourceFolder();  // with a trailing backslash, or empty when never set
void SetResourceFolder(LPCTSTR folder);

// A name with a drive letter or a UNC prefix.
bool IsAbsolutePath(LPCTSTR name);
// http://, https:// or ftp://: never loaded.
bool IsUrl(LPCTSTR name);
// A relative name without a leading ".\" or "\", with doubled separators collapsed.
CDuiString NormaliseRelativeName(LPCTSTR name);
// Absolute names as they are; relative ones under the resource folder.
CDuiString ResolveResourcePath(LPCTSTR name);
// A folder path with collapsed doubled backslashes (a UNC prefix kept) and a trailing one.
CDuiString NormaliseFolder(LPCTSTR folder);

bool ReadWholeFile(LPCTSTR path, std::vector<BYTE>& bytes);

}  // namespace UiLib
