// Redirects stdout or stderr of the C runtime (and so std::cout or std::cerr) into a file
// until Text() is called, for tests of what a function writes there.
#pragma once

#include "TempDir.h"

#include <stdio.h>

#include <string>

class StreamCapture {
public:
    explicit StreamCapture(FILE* stream);  // stdout or stderr
    ~StreamCapture();
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    // Ends the redirection (once) and gives everything written meanwhile.
    std::string Text();

private:
    void Restore();

    FILE* stream_;
    int saved_ = -1;
    TempDir dir_{"capture"};
    std::string path_;
    std::string text_;
};
