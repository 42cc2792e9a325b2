// Blocking HTTP transfers through libcurl's easy interface, shared by the app page and the
// updater: a download into a file (fresh or resumed) and a header-only size request. Each call
// makes and frees its own handle; libcurl's global start-up is the caller's business.
#pragma once

#include "ICurlCallbackProgress.h"

#include <curl/curl.h>

#include <stdio.h>

// Downloads url into path (ANSI code page), creating its folders. truncate empties the file
// first; otherwise the download resumes after the bytes the file holds, and only a 206 answer
// whose range starts there is appended. Redirects are followed (at most 10); a connect that takes
// over 30 s or a transfer that gets no byte for 20 s fails (28). Returns libcurl's result: 0 when
// the file has the length the answer announced; 37 when the file cannot be opened (no request is
// made); 42 when progress asked to stop; 22 when the server answered with a status of 400 or
// more, whose body is not written (a resume answered 416 for a file that already holds the whole
// remote size counts as done); 33 for an answer that does not continue the file (nothing is
// written); 18 when the file ends up shorter or longer than announced. What was written before a
// failure stays, so a later call can resume.
CURLcode DownloadToFile(const char* url, const char* path, bool truncate, ICurlCallbackProgress* progress);

// The size of url from a HEAD request's Content-Length, or -1 when the request failed three
// times (200 ms apart), the answer had no length or was an HTTP error. Redirects and stalls are
// limited as for DownloadToFile.
double GetRemoteFileSize(const char* url);

// libcurl write callback: appends the data to file; fwrite's result.
size_t CurlWriteToFile(const void* data, size_t size, size_t count, FILE* file);

// libcurl progress callback: hands libcurl's figures to the ICurlCallbackProgress given as
// progressData and returns its result.
int ForwardCurlProgress(void* progressData, double dltotal, double dlnow, double ultotal, double ulnow);
