// The file an icon downloaded from a URL is stored in: "<folder>\<GUID text><extension>". The
// extension is the URL's tail from its last full stop, when that lies in the last path segment
// and is a plain extension (a full stop and 1 to 5 ASCII letters or digits); without a full
// stop there the file has none. Any other tail ("icon.png?v=2", ".a:b", ".x\y") gives no
// target, so that nothing outside the folder or beside the file is ever written.
#pragma once

#include <string>

// The extension rule alone: true and ext set ("" or ".png") for an acceptable URL.
bool IconUrlExtension(const std::string& url, std::string& ext);
// False when the URL's tail is refused or the path would exceed 259 characters.
bool MakeIconTarget(const std::string& folder, const std::string& url, std::string& target);
