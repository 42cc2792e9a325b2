#include "PageFetch.h"

#include "ErrorPage.h"
#include "PageText.h"
#include "UrlLoader.h"

#include <thread>

namespace wke {

std::shared_ptr<PageFetch> PageFetch::Start(const std::wstring& url)
{
    std::shared_ptr<PageFetch> fetch(new PageFetch(url));
    try {
        std::thread([fetch] { fetch->Run(); }).detach();
    } catch (const std::exception&) {
        fetch->result_.finalUrl = url;
        fetch->result_.error = L"无法开始加载";
        fetch->BuildDocument(std::string(), std::string());
        fetch->finished_.store(true);
    }
    return fetch;
}

void PageFetch::Run()
{
    std::string body, contentType;
    try {
        LoadResult page = LoadAddress(url_, {L"Accept: text/html, */*\r\n", kMaxBytes, [this] { return cancelled_.load(); }});
        result_.ok = page.ok;  // a page cut off early shows what arrived
        result_.finalUrl = page.finalUrl;
        result_.error = page.error;
        body = std::move(page.body);
        contentType = std::move(page.contentType);
    } catch (const std::exception&) {  // out of memory on a huge page
        result_.ok = false;
        result_.finalUrl = url_;
        result_.error = L"页面太大";
    }
    BuildDocument(body, contentType);
    std::shared_ptr<PageImages> images;
    try {
        if (result_.ok && result_.document.root)
            images = PageImages::Collect(*result_.document.root, result_.finalUrl);
    } catch (const std::exception&) {
        images.reset();
    }
    result_.images = images;
    finished_.store(true);
    if (images)
        images->LoadAll([this] { return cancelled_.load(); });
}

void PageFetch::BuildDocument(const std::string& body, const std::string& contentType)
{
    if (cancelled_.load()) {
        result_.document = HtmlDocument::Parse(L"");
        return;
    }
    try {
        result_.document =
            HtmlDocument::Parse(result_.ok ? DecodePageText(body, contentType) : ErrorPageHtml(url_, result_.error));
        return;
    } catch (const std::exception&) {  // out of memory on a huge page
    }
    result_.ok = false;
    result_.error = L"页面太大";
    try {
        result_.document = HtmlDocument::Parse(ErrorPageHtml(url_, result_.error));
    } catch (const std::exception&) {
        result_.document = HtmlDocument();
    }
}

}  // namespace wke
