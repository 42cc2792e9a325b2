// One page load on a worker thread of its own: the page's bytes (UrlLoader, at most kMaxBytes
// read), then the page (or the error page) decoded and parsed there too, so a hostile page
// never holds up the window, and then the page's pictures (PageImages). The UI thread polls
// Finished, takes the document and the pictures' set, and may go on while the pictures load;
// a cancelled fetch finishes on its own and is dropped.
#pragma once

#include "HtmlDocument.h"
#include "PageImages.h"

#include <atomic>
#include <memory>
#include <string>

namespace wke {

struct FetchResult {
    bool ok = false;
    std::wstring finalUrl;    // after redirects
    std::wstring error;       // why it failed, for the error page
    HtmlDocument document;    // the page, or the error page; always has a root
    std::shared_ptr<PageImages> images;  // the page's pictures, loading on the worker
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
    void BuildDocument(const std::string& body, const std::string& contentType);

    const std::wstring url_;
    FetchResult result_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
};

}  // namespace wke
