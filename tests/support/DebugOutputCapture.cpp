/*
 * Keeps one process-wide list of debug texts: the constructor empties it and registers a vectored
 * handler that appends to it, and Lines() hands out a copy, all under one mutex because the
 * handler runs on the thread that raised the exception.
 */
#include "DebugOutputCapture.h"

#include <windows.h>

#include <mutex>

namespace {

// One capture at a time.
std::mutex linesLock;
bool capturing = false;
std::vector<std::string> capturedLines;

LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
        const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        std::lock_guard<std::mutex> lock(linesLock);
        if (capturing && text)
            capturedLines.push_back(text);
    }
    // The search goes on even for a recorded text, so later handlers still get the exception.
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

DebugOutputCapture::DebugOutputCapture()
{
    {
        std::lock_guard<std::mutex> lock(linesLock);
        capturedLines.clear();
        capturing = true;
    }
    handler_ = AddVectoredExceptionHandler(1, OnException);
}

DebugOutputCapture::~DebugOutputCapture()
{
    RemoveVectoredExceptionHandler(handler_);
    std::lock_guard<std::mutex> lock(linesLock);
    capturing = false;
}

std::vector<std::string> DebugOutputCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(linesLock);
    return capturedLines;
}
