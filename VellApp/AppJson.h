// Reading the JSON of the web service's recommendation lists and of the app objects that the
// main window's game page hands over: a bounded parse, and the two field sets an app has.
#pragma once

#include "RapidJsonSetup.h"

#include <stddef.h>

#include <string>

constexpr size_t kJsonFileLimit = 262144;  // bytes read of a cache file
constexpr int kJsonDepthLimit = 32;        // arrays and objects nested deeper are refused
constexpr size_t kJsonValueBytes = 2048;   // one value in the ANSI code page, with its NUL
constexpr size_t kAppFieldUnits = 260;     // one field, with its NUL
constexpr size_t kTodayIntroUnits = 2048;  // the today recommendation's description

// The seven fields of one app, in the order of both sets.
struct AppFields {
    std::wstring name;
    std::wstring icon;      // set 1 "largeIcon", set 2 "logo"
    std::wstring category;  // "categoryName"
    std::wstring size;      // set 1 "apkSize", set 2 "size"
    std::wstring intro;
    std::wstring download;
    std::wstring jump;      // the detail link
};

// Parses text (length bytes, need not end in NUL) into doc; false when it is no JSON, nests
// deeper than kJsonDepthLimit, or is empty.
bool ReadJsonText(const char* text, size_t length, rapidjson::Document& doc);
// Reads at most kJsonFileLimit bytes of the file at path (ANSI) and parses them; a missing or
// unreadable file parses as empty text, which fails.
bool ReadJsonFile(const char* path, rapidjson::Document& doc);

// out = the string member of obj converted to UTF-16 (from UTF-8 through the ANSI code page
// when fromUtf8, else from the ANSI code page); empty when obj is no object, the member is
// missing or is no string. False, with out empty, when the value does not fit kJsonValueBytes
// or maxUnits - 1 characters, or is not valid in its encoding.
bool ReadJsonString(std::wstring& out, const rapidjson::Value& obj, const char* member, bool fromUtf8,
                    size_t maxUnits = kAppFieldUnits);

// Set 1, the web service's answers (UTF-8): false when obj is no object or a value does not
// fit; introUnits bounds the description.
bool ReadAdFields(const rapidjson::Value& obj, AppFields& fields, size_t introUnits = kAppFieldUnits);
// Set 2, the game page's app objects (already in the ANSI code page).
bool ReadAppFields(const rapidjson::Value& obj, AppFields& fields);
