/*
 * Swaps the stream's file descriptor for one of a temporary file and later puts the saved
 * duplicate back.
 */
#include "StreamCapture.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

StreamCapture::StreamCapture(FILE* stream) : stream_(stream), path_(dir_.File("stream.txt"))
{
    // Text buffered earlier must still reach the original target.
    fflush(stream_);
    const int file = _open(path_.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (file < 0)
        return;
    saved_ = _dup(_fileno(stream_));
    _dup2(file, _fileno(stream_));
    _close(file);
}

StreamCapture::~StreamCapture() { Restore(); }

void StreamCapture::Restore()
{
    if (saved_ < 0)
        return;
    // Buffered output belongs in the file, so flush before switching back.
    fflush(stream_);
    _dup2(saved_, _fileno(stream_));
    _close(saved_);
    saved_ = -1;
    text_ = ReadFileBytes(path_);
}

std::string StreamCapture::Text()
{
    Restore();
    return text_;
}
