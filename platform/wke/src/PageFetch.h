// One page load on a worker thread of its own: an HTTP GET through WinInet (redirects
// followed, timeouts set, at most kMaxBytes read) or a local file read, then the page (or the
// error page) decoded and parsed there too, so a hostile page never holds up the window. The
// UI thread polls Finished and then takes the document; a cancelled fetch finishes on its own
// and is dropped.
#pragma once

#include "HtmlDocument.h"

#include <atomic>
#include <memory>
#include <string>

namespace wke {

struct FetchResult {
    bool ok = false;
    std::string body;         // also the part that arrived before a failure
    std::string contentType;  // HTTP Content-Type, "" for files
    std::wstring finalUrl;    // after redirects
    std::wstring error;       // why it failed, for the error page
    HtmlDocument document;    // the page, or the error page; always has a root
};

class PageFetch {
public:
    static constexpr size_t kMaxBytes = 2 * 1024 * 1024;

    // url: an http(s) URL ready for the request, or a file URL; other schemes fail.
    static std::shared_ptr<PageFetch> Start(const std::wstring& url);

    bool Finished() const { return finished_.load(); }
    FetchResult TakeResult() { return std::move(result_); }  // once, after Finished
    void Cancel() { cancelled_.store(true); }

private:
    explicit PageFetch(std::wstring url) : url_(std::move(url)) {}
    void Run();
    void RunHttp();
    void RunFile();
    void BuildDocument();

    const std::wstring url_;
    FetchResult result_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
};

}  // namespace wke
