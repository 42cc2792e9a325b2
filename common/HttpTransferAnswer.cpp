#include "HttpTransferAnswer.h"

#include "ContentRange.h"

#include <stdio.h>
#include <string.h>

#include <string>

void SetTransferLimits(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kTransferMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTransferConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kTransferStallSeconds);
}

void HttpTransferAnswer::OnHeaderLine(const char* line, size_t length)
{
    const std::string text(line, length);
    if (text.compare(0, 5, "HTTP/") == 0) {
        *this = HttpTransferAnswer(resumeFrom_);
        const size_t blank = text.find(' ');
        if (blank != std::string::npos)
            status_ = strtol(text.c_str() + blank + 1, nullptr, 10);
        return;
    }
    ContentRange range;
    if (ParseContentRange(line, length, range)) {
        hasRange_ = true;
        first_ = range.first;
        last_ = range.last;
        total_ = range.total;
        return;
    }
    static const char kLength[] = "content-length:";
    long long n = -1;
    if (_strnicmp(text.c_str(), kLength, sizeof kLength - 1) == 0 &&
        sscanf(text.c_str() + sizeof kLength - 1, " %lld", &n) == 1 && n >= 0)
        contentLength_ = n;
}

bool HttpTransferAnswer::BodyFits() const
{
    if (status_ == 200)
        return resumeFrom_ == 0;
    return status_ == 206 && hasRange_ && first_ == resumeFrom_;
}

CURLcode HttpTransferAnswer::Judge(CURLcode performed, long long fileLength) const
{
    if (performed == CURLE_HTTP_RETURNED_ERROR && status_ == 416 && resumeFrom_ > 0 && hasRange_ && first_ < 0 &&
        total_ == resumeFrom_)
        return CURLE_OK;
    if (status_ == 200 || status_ == 206) {
        if (!BodyFits()) {
            // A server that ignores ranges may still say the file is as long as ours.
            const bool alreadyWhole = performed == CURLE_OK && status_ == 200 && contentLength_ == resumeFrom_ &&
                                      fileLength == resumeFrom_;
            return alreadyWhole ? CURLE_OK : CURLE_RANGE_ERROR;
        }
        if (performed != CURLE_OK)
            return performed;
        const long long announced = status_ == 206 ? (total_ >= 0 ? total_ : last_ + 1) : contentLength_;
        if (announced >= 0 && fileLength != announced)
            return CURLE_PARTIAL_FILE;
    }
    return performed;
}
