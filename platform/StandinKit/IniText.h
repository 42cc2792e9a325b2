// The stand-ins' settings and state files: "[section]" lines, "key=value" lines, blank lines
// and comments (";" or "#"). Sections and keys compare without regard to ASCII case; values
// are UTF-8 text with the blanks around them trimmed. Lines that are not touched keep their
// exact text when the file is written back.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

class IniText {
public:
    static constexpr size_t kMaxBytes = 64 * 1024;

    // False (and an empty result) for text over kMaxBytes, a NUL byte, a "[" line without
    // "]", a line that is neither of the forms above, or an empty key.
    static bool Parse(const std::string& text, IniText& out);

    bool Get(const std::string& section, const std::string& key, std::string& value) const;
    std::string GetOr(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Replaces the value of the key's first line, or adds the key at the end of its section
    // (adding the section when it is missing).
    void Set(const std::string& section, const std::string& key, const std::string& value);
    void Remove(const std::string& section, const std::string& key);
    std::vector<std::string> Keys(const std::string& section) const;

    std::string Text() const;

private:
    struct Line {
        std::string raw;      // the line as read, or as made by Set
        std::string section;  // the section the line belongs to (for a header: its own)
        std::string key;      // empty unless the line is an entry
        std::string value;
        bool header = false;
    };

    const Line* Find(const std::string& section, const std::string& key) const;

    std::vector<Line> lines_;
};
