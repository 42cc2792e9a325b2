// The pictures of one shown page. The fetch worker collects the page's <img> elements once the
// page is parsed, then loads and decodes their pictures one after the other, bounded in count,
// file size and decoded size; the UI thread asks for the state of an element's picture while
// it lays out and paints, and learns of finished pictures in its update step.
#pragma once

#include "HtmlDocument.h"
#include "ImageDecoder.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace wke {

class PageImages {
public:
    static constexpr size_t kMaxImages = 64;          // distinct addresses per page; the rest fail
    static constexpr size_t kMaxFileBytes = 1 << 20;  // one picture's file
    static constexpr size_t kMaxPixels = 8 << 20;     // all decoded pictures of a page together

    enum class State { Loading, Ready, Failed };
    enum class Change { None, Repaint, Relayout };

    // The page's <img> elements with an address it may load: http(s) from any page, file
    // addresses only from a local page. pageUrl: the page's own address, after redirects.
    static std::shared_ptr<PageImages> Collect(const HtmlNode& root, const std::wstring& pageUrl);

    // UI thread. Failed for an element without a picture to load; *image set when Ready.
    State StateOf(const HtmlNode* element, const DecodedImage** image) const;
    // What the pictures finished since the last call need: a new layout when one of them is
    // shown in a size of its own (an element without both width and height), else a repaint.
    Change TakeChange();
    // Stops the loading (a new page is shown); safe from any thread.
    void Cancel() { cancelled_.store(true); }

    // The worker: loads every picture; stops early once cancelled() or Cancel.
    void LoadAll(const std::function<bool()>& cancelled);

private:
    struct Entry {
        std::wstring url;
        bool sizedByPicture = false;  // some element takes its size from the picture
        State state = State::Loading;
        DecodedImage image;
    };

    void Finish(Entry& entry, State state, DecodedImage image);

    std::vector<Entry> entries_;                          // fixed after Collect
    std::unordered_map<const HtmlNode*, size_t> index_;   // fixed after Collect
    mutable std::mutex mutex_;                            // guards state, image and change_
    Change change_ = Change::None;
    std::atomic<bool> cancelled_{false};
};

}  // namespace wke
