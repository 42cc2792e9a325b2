// Reads the bytes behind an address on the calling (worker) thread: an HTTP GET through
// WinInet (redirects followed, connect, receive and total timeouts, never written to WinInet's
// cache) or a local file read, at most a given number of bytes.
#pragma once

#include <functional>
#include <string>

namespace wke {

struct LoadResult {
    bool ok = false;          // an answer (or the file) was there; body holds what was read
    bool complete = false;    // read to its end, nothing cut off and no read failed
    bool tooLarge = false;    // there was more than the limit (body holds the limit)
    std::string body;
    std::string contentType;  // HTTP Content-Type, "" for files
    std::wstring finalUrl;    // after redirects
    std::wstring error;       // why it failed, for the error page
};

struct LoadRequest {
    const wchar_t* accept;             // the Accept header line, "\r\n" included
    size_t maxBytes;
    std::function<bool()> cancelled;   // asked between reads; may be empty
    bool refuseLargerAnswers = false;  // an HTTP answer announcing more than maxBytes is not read
};

// url: an http(s) URL ready for the request, or a file URL; other schemes fail.
LoadResult LoadAddress(const std::wstring& url, const LoadRequest& request);

}  // namespace wke
