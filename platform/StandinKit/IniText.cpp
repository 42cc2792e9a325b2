/*
 * Parse cuts the text into a flat list of lines, each holding its raw text beside the section, key
 * and value read from it. Lookups walk that list and use the parsed parts, while Text joins the
 * raw parts, so the two must be kept in step; Set does this by building a whole new line. Nothing
 * here touches a file: a change lasts only if the caller writes Text back.
 */
#include "IniText.h"

#include <string.h>

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

bool IniText::Parse(const std::string& text, IniText& out)
{
    // Emptied before any check and filled only at the end from a local list, so a failure at any
    // line leaves no partial result.
    out.lines_.clear();
    if (text.size() > kMaxBytes || memchr(text.data(), '\0', text.size()))
        return false;
    // A UTF-8 byte order mark is skipped, and Text does not put it back.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string section;
    std::vector<Line> lines;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Line line;
        line.raw = text.substr(start, end - start);
        if (!line.raw.empty() && line.raw.back() == '\r')
            line.raw.pop_back();
        // After a final newline start equals the size, so no extra blank line is made.
        start = end + 1;

        const std::string body = Trim(line.raw);
        if (body.empty() || body[0] == ';' || body[0] == '#') {
            line.section = section;
        } else if (body[0] == '[') {
            // A lone "[" also fails here, so the size minus two below cannot wrap; "[]" gives an
            // empty section name.
            if (body.back() != ']')
                return false;
            section = Trim(body.substr(1, body.size() - 2));
            line.section = section;
            line.header = true;
        } else {
            // The first "=" splits, so "a=b=c" gives key a and value b=c.
            const size_t equals = body.find('=');
            if (equals == std::string::npos)
                return false;
            line.key = Trim(body.substr(0, equals));
            if (line.key.empty())
                return false;
            line.value = Trim(body.substr(equals + 1));
            line.section = section;
        }
        lines.push_back(std::move(line));
    }
    out.lines_ = std::move(lines);
    return true;
}

const IniText::Line* IniText::Find(const std::string& section, const std::string& key) const
{
    for (const Line& line : lines_) {
        if (!line.key.empty() && SameName(line.section, section) && SameName(line.key, key))
            return &line;
    }
    return nullptr;
}

bool IniText::Get(const std::string& section, const std::string& key, std::string& value) const
{
    const Line* line = Find(section, key);
    if (!line)
        return false;
    value = line->value;
    return true;
}

std::string IniText::GetOr(const std::string& section, const std::string& key, const std::string& fallback) const
{
    std::string value;
    return Get(section, key, value) ? value : fallback;
}

void IniText::Set(const std::string& section, const std::string& key, const std::string& value)
{
    // Key and value go into raw as given; a line break or outer blanks in them would not read back
    // the same.
    Line made;
    made.raw = key + "=" + value;
    made.section = section;
    made.key = key;
    made.value = value;
    if (Line* line = const_cast<Line*>(Find(section, key))) {
        *line = std::move(made);
        return;
    }
    // After the last line of the section; a new section goes at the end.
    size_t insertAt = lines_.size();
    bool found = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // Matching starts at a header, and blank or comment lines belong to the section above
        // them: with "[s]", "a=1", "", "[t]" a new key for s gets index 3, just before "[t]". When
        // a section occurs twice, the later one gets the key.
        if (SameName(lines_[i].section, section) && (lines_[i].header || found)) {
            found = true;
            insertAt = i + 1;
        }
    }
    if (!found) {
        Line header;
        header.raw = "[" + section + "]";
        header.section = section;
        header.header = true;
        lines_.push_back(std::move(header));
        insertAt = lines_.size();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(made));
}

void IniText::Remove(const std::string& section, const std::string& key)
{
    // Erases duplicates too: otherwise a second entry, hidden until now by the first, would become
    // the value Get finds.
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (!it->key.empty() && SameName(it->section, section) && SameName(it->key, key))
            it = lines_.erase(it);
        else
            ++it;
    }
}

std::vector<std::string> IniText::Keys(const std::string& section) const
{
    std::vector<std::string> keys;
    for (const Line& line : lines_) {
        if (!line.key.empty() && SameName(line.section, section))
            keys.push_back(line.key);
    }
    return keys;
}

std::string IniText::Text() const
{
    // Line endings are not kept: a line read with a bare \n is written with \r\n.
    std::string text;
    for (const Line& line : lines_) {
        text += line.raw;
        text += "\r\n";
    }
    return text;
}
