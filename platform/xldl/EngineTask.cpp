#include "EngineTask.h"

#include "HttpTransferAnswer.h"

#include <curl/curl.h>
#include <process.h>
#include <windows.h>

#include <share.h>
#include <stdio.h>

namespace {

constexpr long kReceiveBuffer = 512 * 1024;
constexpr DWORD kStopWaitMs = 30000;
constexpr DWORD kSpeedWindowMs = 1000;
// Lets the fake web service's log tell engine downloads from libcurl ones.
constexpr char kUserAgent[] = "xldl-standin";

}  // namespace

// What libcurl's callbacks of one transfer work on.
struct TransferContext {
    EngineTask* task;
    FILE* file;
    int64_t offset;
    HttpTransferAnswer answer{offset};
    DWORD windowStart = GetTickCount();
    curl_off_t windowBytes = 0;

    // A body that does not continue the .part is refused before a byte of it is written.
    static size_t Write(const char* data, size_t size, size_t count, void* context)
    {
        auto* self = static_cast<TransferContext*>(context);
        return self->answer.BodyFits() ? fwrite(data, size, count, self->file) : 0;
    }

    static size_t Header(const char* line, size_t size, size_t count, void* context)
    {
        static_cast<TransferContext*>(context)->answer.OnHeaderLine(line, size * count);
        return size * count;
    }

    static int Progress(void* context, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<TransferContext*>(context);
        EngineTask* task = self->task;
        // A nonzero return makes libcurl abort, which is how Stop reaches a running transfer.
        if (task->stop_)
            return 1;
        const DWORD now = GetTickCount();
        std::lock_guard<std::mutex> lock(task->mutex_);
        // libcurl counts only this transfer: with 300 bytes in the .part and 700 to come, the
        // total is 1000. dltotal is 0 while the length is unknown.
        if (dltotal > 0)
            task->total_ = self->offset + dltotal;
        task->done_ = self->offset + dlnow;
        if (dlnow > 0)
            task->state_ = kEngineTaskDownloading;
        // Speed is that of the last window: 600000 bytes in 1200 ms give 500000 bytes a second.
        // The unsigned difference stays right when the tick count wraps.
        if (now - self->windowStart >= kSpeedWindowMs) {
            task->speed_ = static_cast<int32_t>((dlnow - self->windowBytes) * 1000 / (now - self->windowStart));
            self->windowStart = now;
            self->windowBytes = dlnow;
        }
        return 0;
    }
};

EngineTask::EngineTask(std::string url, std::wstring target)
    : url_(std::move(url)), target_(std::move(target)), part_(target_ + L".part")
{
}

bool EngineTask::Start()
{
    std::lock_guard<std::mutex> control(control_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == kEngineTaskComplete || (running_ && !stop_))
            return true;
    }
    if (worker_)  // a worker that ended, or one still stopping
        WaitForSingleObject(worker_.Get(), kStopWaitMs);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_)
            return false;  // a stop that never finished
        // Cleared only once the old worker has finished, or that worker could miss its stop and go
        // on writing the same .part.
        stop_ = false;
        running_ = true;
        state_ = kEngineTaskPending;
        speed_ = 0;
    }
    worker_.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WorkerMain, this, 0, nullptr)));
    if (worker_)
        return true;
    // No thread will do it, so running_ is taken back here and a later Start can try again.
    End(kEngineTaskFailed);
    return false;
}

void EngineTask::Stop()
{
    std::lock_guard<std::mutex> control(control_);
    if (!worker_)
        return;
    stop_ = true;
    WaitForSingleObject(worker_.Get(), kStopWaitMs);
}

void EngineTask::Query(EngineTaskInfo& info) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    info.state = state_;
    info.totalSize = total_;
    info.downloadedSize = done_;
    info.fraction = total_ > 0 ? static_cast<float>(static_cast<double>(done_) / static_cast<double>(total_)) : 0.0f;
    info.speed = speed_;
}

unsigned __stdcall EngineTask::WorkerMain(void* self)
{
    static_cast<EngineTask*>(self)->Run();
    return 0;
}

void EngineTask::Run()
{
    bool fromZero;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fromZero = fresh_;
        fresh_ = false;
    }
    // A second attempt from zero when the server will not continue the .part: its answer does
    // not start where the .part ends, or the .part is longer than the file.
    for (int attempt = 0; attempt < 2; ++attempt, fromZero = true) {
        long status = 0;
        const int result = Transfer(fromZero, status);
        if (result == CURLE_OK) {
            Complete();
            return;
        }
        if (stop_) {
            End(kEngineTaskStopped);
            return;
        }
        const bool restart = result == CURLE_RANGE_ERROR || (result == CURLE_HTTP_RETURNED_ERROR && status == 416);
        if (!restart || fromZero)
            break;
    }
    End(kEngineTaskFailed);
}

int EngineTask::Transfer(bool fromZero, long& status)
{
    // No other writer while this one runs: a second task for the same target (in this copy of
    // the engine or in the other) fails here instead of mixing its bytes into this .part.
    FILE* file = _wfsopen(part_.c_str(), fromZero ? L"wb" : L"ab", _SH_DENYWR);
    if (!file)
        return CURLE_WRITE_ERROR;
    _fseeki64(file, 0, SEEK_END);
    const int64_t offset = _ftelli64(file);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = offset;
    }
    TransferContext context{this, file, offset};
    CURL* curl = curl_easy_init();
    int result = CURLE_FAILED_INIT;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
        SetTransferLimits(curl);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TransferContext::Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TransferContext::Header);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &context);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TransferContext::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &context);
        result = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    const int64_t length = _ftelli64(file);
    if (fclose(file) != 0 && result == CURLE_OK)
        result = CURLE_WRITE_ERROR;
    return context.answer.Judge(static_cast<CURLcode>(result), length);
}

void EngineTask::Complete()
{
    if (!MoveFileExW(part_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        End(kEngineTaskFailed);
        return;
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(target_.c_str(), GetFileExInfoStandard, &data);
    // The cast comes before the shift because a DWORD has only 32 bits; a high part of 1 and a low
    // part of 5 give 4294967301.
    const int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    std::lock_guard<std::mutex> lock(mutex_);
    total_ = size;
    done_ = size;
    state_ = kEngineTaskComplete;
    running_ = false;
}

void EngineTask::End(int32_t state)
{
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
    speed_ = 0;
    running_ = false;
}
