// The JavaScript a page may run: top-level statements that call a function with literal
// arguments (single- or double-quoted strings with escapes, numbers), navigation through
// location.href = '...' (also location, location.assign/replace), and "return false". Any
// other statement, including everything inside braces (function bodies, if blocks), is
// skipped and never runs.
#pragma once

#include <string>
#include <vector>

namespace wke {

struct ScriptStatement {
    enum class Kind { Call, Navigate, ReturnFalse };
    Kind kind = Kind::Call;
    std::wstring target;                  // Call: the function name; Navigate: the address
    std::vector<std::wstring> arguments;  // Call: each argument as JavaScript prints it
};

std::vector<ScriptStatement> ParseScript(const std::wstring& source);

// JavaScript's text for a number (integers without a fraction, 17 significant digits at most).
std::wstring NumberToText(double value);

}  // namespace wke
