// Fresh GUIDs and their 38-character text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case
// hexadecimal), which name the icon files the page downloads or extracts.
#pragma once

#include <windows.h>

#include <string>

GUID NewGuid();
std::string GuidText(const GUID& guid);
