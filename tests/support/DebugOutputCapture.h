// Collects the texts that OutputDebugStringA writes in this process while it lives: the call
// raises DBG_PRINTEXCEPTION_C, which a vectored handler sees before the system handles it.
#pragma once

#include <string>
#include <vector>

class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::string> Lines() const;

private:
    void* handler_;
};
