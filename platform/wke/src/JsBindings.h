// The process-wide table of bound JavaScript functions and the state of one call into them.
#pragma once

#include "wke.h"

#include <string>
#include <vector>

struct JsCallFrame {
    unsigned id;  // tells this call's values from those of other calls
    std::vector<std::wstring> arguments;
    std::wstring pageUrl;
};

namespace wke {

void BindFunction(const char* name, jsNativeFunction fn, unsigned argCount);
void ClearBindings();

// Calls the function bound under name, if any, with at most its bound number of arguments.
// Returns false when nothing is bound under that name.
bool CallBoundFunction(const std::wstring& name, const std::vector<std::wstring>& arguments,
                       const std::wstring& pageUrl);

jsValue ArgumentValue(jsExecState es, int index);
const wchar_t* ValueText(jsExecState es, jsValue value);

}  // namespace wke
