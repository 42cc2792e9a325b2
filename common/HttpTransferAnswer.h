// The checks a download into a file makes on the answers it gets, shared by DownloadToFile and
// the engine stand-in: a resumed body is written only when it continues the file exactly, and a
// transfer ends well only when the file has the length the answer announced.
#pragma once

#include <curl/curl.h>

#include <stddef.h>

// Limits every transfer gets: redirects, the connect time, and a stall (no byte for a while),
// so that neither a redirect loop nor a silent server holds a download for ever.
constexpr long kTransferMaxRedirects = 10;
constexpr long kTransferConnectTimeoutSeconds = 30;
constexpr long kTransferStallSeconds = 20;
void SetTransferLimits(CURL* curl);

class HttpTransferAnswer {
public:
    // resumeFrom: the bytes the file held when the request went out (its Range start).
    explicit HttpTransferAnswer(long long resumeFrom) : resumeFrom_(resumeFrom) {}

    // Takes every header line libcurl hands over; a status line starts a new answer, so the
    // ones of redirects and interim answers are forgotten.
    void OnHeaderLine(const char* line, size_t length);

    // Whether the current answer's body may be written after the file's bytes: a 200 for a
    // request from zero, a 206 whose range starts exactly at the resume offset.
    bool BodyFits() const;

    // The result of the transfer from libcurl's result and the file's length after it: 33
    // (range error) for a body that did not fit, 18 (partial file) for a file that does not
    // have the announced length, 0 for a resume answered 416 "bytes */<file length>" (the
    // file was already whole).
    CURLcode Judge(CURLcode performed, long long fileLength) const;

private:
    long long resumeFrom_;
    long status_ = 0;
    long long contentLength_ = -1;
    bool hasRange_ = false;
    long long first_ = -1;
    long long last_ = -1;
    long long total_ = -1;
};
