/*
 * Keeps the native functions that page script can call by name and runs calls into them.
 * CallBoundFunction copies the arguments into a frame on its own stack and passes the frame's
 * address to the function, which reads them back through ArgumentValue and ValueText. The table
 * and the frame counter are plain statics without a lock, so use them from one thread.
 */
#include "JsBindings.h"

#include <string.h>

#include <algorithm>

namespace wke {
namespace {

struct Binding {
    std::wstring name;
    jsNativeFunction fn;
    unsigned argCount;
};

std::vector<Binding>& Table()
{
    static std::vector<Binding> table;
    return table;
}

unsigned g_lastFrameId = 0;

}  // namespace

void BindFunction(const char* name, jsNativeFunction fn, unsigned argCount)
{
    if (!name || !*name || !fn)
        return;
    const std::wstring wide(name, name + strlen(name));
    for (Binding& b : Table()) {
        if (b.name == wide) {
            b.fn = fn;
            b.argCount = argCount;
            return;
        }
    }
    Table().push_back({wide, fn, argCount});
}

void ClearBindings() { Table().clear(); }

bool CallBoundFunction(const std::wstring& name, const std::vector<std::wstring>& arguments,
                       const std::wstring& pageUrl)
{
    for (const Binding& b : Table()) {
        if (b.name != name)
            continue;
        JsCallFrame frame;
        if (++g_lastFrameId == 0)
            ++g_lastFrameId;
        frame.id = g_lastFrameId;
        // Surplus arguments are cut: three passed to a function bound with 2 leave two.
        frame.arguments.assign(arguments.begin(), arguments.begin() + std::min<size_t>(arguments.size(), b.argCount));
        frame.pageUrl = pageUrl;
        const jsNativeFunction fn = b.fn;  // the callee may rebind and move the table
        fn(&frame);
        return true;
    }
    return false;
}

// A value is the call's id in the high half and the argument number + 1 in the low half;
// 0 is undefined.
jsValue ArgumentValue(jsExecState es, int index)
{
    if (!es || index < 0 || static_cast<size_t>(index) >= es->arguments.size())
        return 0;
    // Call 3, index 0 gives 0x300000001; the + 1 keeps the first argument distinct from undefined.
    return static_cast<jsValue>((static_cast<unsigned long long>(es->id) << 32) | static_cast<unsigned>(index + 1));
}

const wchar_t* ValueText(jsExecState es, jsValue value)
{
    if (value == 0)
        return L"undefined";
    const unsigned long long v = static_cast<unsigned long long>(value);
    // A low half of 0 wraps to a huge index and fails the range check below.
    const size_t index = static_cast<size_t>(v & 0xFFFFFFFFu) - 1;
    if (!es || (v >> 32) != es->id || index >= es->arguments.size())
        return L"";
    return es->arguments[index].c_str();
}

}  // namespace wke
