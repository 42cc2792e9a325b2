#include "PageImages.h"

#include "UrlLoader.h"
#include "Url.h"

namespace wke {
namespace {

constexpr wchar_t kAccept[] = L"Accept: image/png, image/jpeg, image/gif, */*;q=0.5\r\n";

bool Trimmed(const std::wstring* value)
{
    if (!value)
        return false;
    for (wchar_t c : *value)
        if (c > L' ')
            return true;
    return false;
}

void CollectElements(const HtmlNode& node, std::vector<const HtmlNode*>& out)
{
    // The tree's depth is bounded by the parser; an explicit stack keeps this loop flat anyway.
    std::vector<const HtmlNode*> pending = {&node};
    while (!pending.empty()) {
        const HtmlNode* n = pending.back();
        pending.pop_back();
        if (n->tag == L"img")
            out.push_back(n);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            pending.push_back(it->get());
    }
}

}  // namespace

std::shared_ptr<PageImages> PageImages::Collect(const HtmlNode& root, const std::wstring& pageUrl)
{
    auto images = std::make_shared<PageImages>();
    const bool localPage = SchemeOf(pageUrl) == UrlScheme::File;
    std::vector<const HtmlNode*> elements;
    CollectElements(root, elements);
    std::unordered_map<std::wstring, size_t> byUrl;
    for (const HtmlNode* element : elements) {
        const std::wstring* src = element->Attribute(L"src");
        if (!Trimmed(src))
            continue;
        std::wstring url = StripFragment(ResolveUrl(pageUrl, *src));
        const UrlScheme scheme = SchemeOf(url);
        if (scheme != UrlScheme::Http && !(scheme == UrlScheme::File && localPage))
            continue;
        if (scheme == UrlScheme::Http)
            url = EncodeForRequest(url);
        auto found = byUrl.find(url);
        if (found == byUrl.end()) {
            if (images->entries_.size() >= kMaxImages)
                continue;
            found = byUrl.emplace(url, images->entries_.size()).first;
            images->entries_.emplace_back();
            images->entries_.back().url = url;
        }
        Entry& entry = images->entries_[found->second];
        entry.sizedByPicture = entry.sizedByPicture || !Trimmed(element->Attribute(L"width")) ||
                               !Trimmed(element->Attribute(L"height"));
        images->index_.emplace(element, found->second);
    }
    return images;
}

PageImages::State PageImages::StateOf(const HtmlNode* element, const DecodedImage** image) const
{
    *image = nullptr;
    const auto found = index_.find(element);
    if (found == index_.end())
        return State::Failed;
    const Entry& entry = entries_[found->second];
    std::lock_guard<std::mutex> lock(mutex_);
    if (entry.state == State::Ready)
        *image = &entry.image;
    return entry.state;
}

PageImages::Change PageImages::TakeChange()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Change change = change_;
    change_ = Change::None;
    return change;
}

void PageImages::Finish(Entry& entry, State state, DecodedImage image)
{
    std::lock_guard<std::mutex> lock(mutex_);
    entry.image = std::move(image);
    entry.state = state;
    if (entry.sizedByPicture)
        change_ = Change::Relayout;
    else if (change_ == Change::None)
        change_ = Change::Repaint;
}

void PageImages::LoadAll(const std::function<bool()>& cancelled)
{
    const auto stop = [this, &cancelled] { return cancelled_.load() || cancelled(); };
    size_t pixels = 0;
    for (Entry& entry : entries_) {
        if (stop())
            return;
        DecodedImage image;
        std::wstring why;
        bool ok = false;
        try {
            const LoadResult loaded = LoadAddress(entry.url, {kAccept, kMaxFileBytes, stop, true});
            ok = loaded.ok && loaded.complete && !loaded.tooLarge && ImageDecoder::Decode(loaded.body, image, why);
        } catch (const std::exception&) {  // out of memory
            ok = false;
        }
        const size_t size = ok ? static_cast<size_t>(image.width) * static_cast<size_t>(image.height) : 0;
        ok = ok && pixels + size <= kMaxPixels;
        if (ok)
            pixels += size;
        Finish(entry, ok ? State::Ready : State::Failed, ok ? std::move(image) : DecodedImage());
    }
}

}  // namespace wke
