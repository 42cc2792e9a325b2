/*
 * Splits the text in one pass: quoted makes blanks part of a word, and inWord marks a word as
 * begun even while it is empty, so "" yields an empty word and a" b"c yields one word, a bc.
 */
#include "AdbArguments.h"

#include <wchar.h>

bool SplitAdbArguments(const wchar_t* text, std::vector<std::wstring>& words)
{
    words.clear();
    if (!text || wcsnlen(text, kMaxAdbArguments + 1) > kMaxAdbArguments)
        return false;
    std::wstring word;
    bool inWord = false, quoted = false;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'"') {
            quoted = !quoted;
            inWord = true;
        } else if ((*p == L' ' || *p == L'\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *p;
            inWord = true;
        }
    }
    // The words finished before the open quotation mark stay in the vector.
    if (quoted)
        return false;
    if (inWord)
        words.push_back(word);
    return true;
}
