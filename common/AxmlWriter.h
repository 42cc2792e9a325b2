// Prints Android binary XML as indented XML text.
#pragma once

#include <stddef.h>

// Converts the binary XML in data to text: a declaration line, then one line per start tag,
// end tag and text, each level indented by 4 more spaces. Values are written as they are
// (no escaping); every start tag ends with " >" and empty elements take two lines.
// On success *text is a terminated malloc'd text of *length bytes (the caller frees it) and
// the result is 0; on failure -1, with an "Error: ..." text on stderr, and text and length
// are left as they were. A text that would pass kAxmlTextLimit (16 MiB; deep nesting and long
// strings used many times make a small file print huge) is such a failure.
int AxmlWriteXml(char** text, size_t* length, const void* data, size_t size);
