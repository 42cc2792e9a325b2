// One JSON file of the updater (curjson, newjson, oldjson), read and parsed once.
#pragma once

#include <rapidjson/document.h>

#include <string>

class JsonFile {
public:
    static constexpr size_t kMaxBytes = 262144;

    // Reads at most kMaxBytes of the file (ANSI path); a file that cannot be opened or parsed
    // leaves the record not loaded.
    explicit JsonFile(const char* path);

    bool Loaded() const { return loaded_; }
    // The member's string converted from UTF-8 to the ANSI code page; false when the file is
    // not loaded, the member is missing or not a string, or the text does not convert.
    bool GetString(const char* member, std::string& out) const;
    // The same with the run time's text for a missing string, "(null)", as reports carry it.
    std::string GetStringOrNull(const char* member) const;

private:
    rapidjson::Document document_;
    bool loaded_ = false;
};
