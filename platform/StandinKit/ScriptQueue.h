// Scripted results: <folder>\script.ini, section [results], key = export name, value = a
// comma list. Each call of that export takes the first item and writes the rest back, so
// "AdbServerStartEx=0,0" makes the next two calls give 0 and the third behave for real. An
// empty item ("InstallAPK=9,,9") gives the real behaviour for that one call; with no key or
// an empty list every call is real. What an item means for an export (usually the int it
// returns instead of doing its work) is told by that export.
//
// The caller holds the folder's StateLock.
#pragma once

#include <string>

constexpr wchar_t kScriptName[] = L"script.ini";

struct ScriptedResult {
    enum class Kind {
        None,    // nothing scripted: real behaviour
        Value,   // one item was taken
        Broken,  // script.ini is malformed or could not be rewritten: the call fails
    };
    Kind kind = Kind::None;
    std::string value;

    bool IsValue() const { return kind == Kind::Value; }
    // The item as a whole decimal number (optional sign); false for anything else.
    bool AsInt(int& out) const;
};

ScriptedResult TakeScriptedResult(const std::wstring& folder, const char* exportName);
