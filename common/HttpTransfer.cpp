// The double-based progress callback is deprecated in libcurl but is the interface callers use.
#define CURL_DISABLE_DEPRECATION
#include "HttpTransfer.h"

#include "ContentRange.h"
#include "TextHelpers.h"

#include <windows.h>

namespace {

// libcurl's 16 KB default receive buffer caps the throughput under Wine.
constexpr long kReceiveBuffer = 512 * 1024;
constexpr int kSizeTries = 3;
constexpr DWORD kSizeRetryDelayMs = 200;

size_t DiscardHeaders(const void*, size_t size, size_t count, void*) { return size * count; }

// Keeps the total of a 416 answer's "Content-Range: bytes */N".
size_t ReadUnsatisfiedRange(const char* header, size_t size, size_t count, curl_off_t* total)
{
    long long n;
    if (UnsatisfiedRangeTotal(header, size * count, n))
        *total = n;
    return size * count;
}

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
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, resumeFrom);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CurlWriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    // An error answer is a failed transfer: its body never reaches the file, so a partial file
    // stays a prefix of the real one.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_off_t remoteTotal = -1;
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadUnsatisfiedRange);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &remoteTotal);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    if (progress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_PROGRESSFUNCTION, ForwardCurlProgress);
        curl_easy_setopt(curl, CURLOPT_PROGRESSDATA, progress);
    }
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Resuming a file that is already whole: the server has nothing left to send.
    if (result == CURLE_HTTP_RETURNED_ERROR && status == 416 && resumeFrom > 0 && remoteTotal == resumeFrom)
        result = CURLE_OK;
    fclose(file);
    curl_easy_cleanup(curl);
    return result;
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
