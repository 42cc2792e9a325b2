// The double-based progress callback is deprecated in libcurl but is the interface callers use.
#define CURL_DISABLE_DEPRECATION
#include "HttpTransfer.h"

#include "HttpTransferAnswer.h"
#include "TextHelpers.h"

#include <windows.h>

namespace {

// libcurl's 16 KB default receive buffer caps the throughput under Wine.
constexpr long kReceiveBuffer = 512 * 1024;
constexpr int kSizeTries = 3;
constexpr DWORD kSizeRetryDelayMs = 200;

size_t DiscardHeaders(const void*, size_t size, size_t count, void*) { return size * count; }

// What the callbacks of one download work on.
struct Download {
    FILE* file;
    HttpTransferAnswer answer;

    static size_t Header(const char* line, size_t size, size_t count, void* context)
    {
        static_cast<Download*>(context)->answer.OnHeaderLine(line, size * count);
        return size * count;
    }

    // A body that does not continue the file is refused before a byte of it is written.
    static size_t Write(const void* data, size_t size, size_t count, void* context)
    {
        auto* self = static_cast<Download*>(context);
        return self->answer.BodyFits() ? CurlWriteToFile(data, size, count, self->file) : 0;
    }
};

}  // namespace

size_t CurlWriteToFile(const void* data, size_t size, size_t count, FILE* file)
{
    return fwrite(data, size, count, file);
}

int ForwardCurlProgress(void* progressData, double dltotal, double dlnow, double ultotal, double ulnow)
{
    return static_cast<ICurlCallbackProgress*>(progressData)->OnProgress(dltotal, dlnow, ultotal, ulnow);
}

CURLcode DownloadToFile(const char* url, const char* path, bool truncate, ICurlCallbackProgress* progress)
{
    MakeParentDirs(path);
    FILE* file = path ? fopen(path, truncate ? "wb" : "ab") : nullptr;
    if (!file)
        return CURLE_FILE_COULDNT_READ_FILE;
    _fseeki64(file, 0, SEEK_END);
    const curl_off_t resumeFrom = _ftelli64(file);

    CURL* curl = curl_easy_init();
    if (!curl) {
        fclose(file);
        return CURLE_FAILED_INIT;
    }
    Download download{file, HttpTransferAnswer(resumeFrom)};
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, resumeFrom);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Download::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    // An error answer is a failed transfer: its body never reaches the file, so a partial file
    // stays a prefix of the real one.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Download::Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &download);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    SetTransferLimits(curl);
    if (progress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_PROGRESSFUNCTION, ForwardCurlProgress);
        curl_easy_setopt(curl, CURLOPT_PROGRESSDATA, progress);
    }
    CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    const long long length = _ftelli64(file);
    if (fclose(file) != 0 && result == CURLE_OK)
        result = CURLE_WRITE_ERROR;
    return download.answer.Judge(result, length);
}

double GetRemoteFileSize(const char* url)
{
    double size = -1;
    CURL* curl = curl_easy_init();
    if (!curl)
        return size;
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADER, 1L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    SetTransferLimits(curl);
    // The headers would otherwise go to stdout, which a GUI program does not have.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardHeaders);
    for (int attempt = 0; attempt < kSizeTries; ++attempt) {
        if (curl_easy_perform(curl) == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            if (status < 400)  // an error page's length is not the file's size
                curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD, &size);
            break;
        }
        Sleep(kSizeRetryDelayMs);
    }
    curl_easy_cleanup(curl);
    return size;
}
