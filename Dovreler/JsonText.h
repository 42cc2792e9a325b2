// The main program's JSON reading. Every JSON text the main program parses goes through
// ParseJson, which hands the library the text with its "\u" escapes already decoded by
// CodePointToNarrow: the ideographs U+4E00..U+9FA5 and U+F900..U+FA2D become GBK bytes, every
// other escaped non-ASCII character UTF-8. Characters written without an escape are kept as
// they are; everything else, failures and their texts included, is JsonCpp's.
#pragma once

#include <json/value.h>

#include <string>

// The bytes that stand for one decoded "\u" code point (a surrogate pair already joined):
// UTF-8, or two GBK bytes for the ideographs above; an empty text above U+10FFFF and for an
// ideograph that code page 936 cannot hold. Thread-safe: it leaves the process locale alone.
std::string CodePointToNarrow(unsigned codePoint);

// The bounds of a JSON text from outside: its size and the nesting of its arrays and objects.
constexpr size_t kMaxJsonText = 8u << 20;
constexpr unsigned kMaxJsonDepth = 256;

// Parses text into root with JsonCpp's default settings, nesting bounded by kMaxJsonDepth. On
// failure (also a text past its bounds or a "\u" without four hex digits) returns false, leaves
// root null and, when errors is given, fills it with the messages. Never throws.
bool ParseJson(const std::string& text, Json::Value& root, std::string* errors = nullptr);
