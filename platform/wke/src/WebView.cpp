#include "WebView.h"

#include "JsBindings.h"
#include "PageScript.h"
#include "Url.h"

#include <algorithm>

namespace wke {
namespace {

constexpr int kMaxScriptDepth = 4;  // javascript: addresses that navigate to javascript: again

// Looks from the node outwards, so a button inside a link finds that link; an a element without
// href is passed over.
const HtmlNode* LinkOf(const HtmlNode* node)
{
    for (; node; node = node->parent)
        if (node->tag == L"a" && node->Attribute(L"href"))
            return node;
    return nullptr;
}

}  // namespace

WebView* WebView::Create()
{
    std::unique_ptr<WebView> view(new WebView());
    if (!view->surface_.Create() || !view->surface_.Resize(1, 1))
        return nullptr;
    view->fonts_ = std::make_unique<FontCache>(view->surface_.Dc());
    view->document_ = HtmlDocument::Parse(L"");
    view->Relayout();
    view->InvalidateAll();
    return view.release();
}

WebView::WebView() = default;

WebView::~WebView()
{
    if (fetch_)
        fetch_->Cancel();
    if (images_)
        images_->Cancel();
}

void WebView::SetBufHandler(_wkeBufHandler* handler) { handler_ = handler; }

void WebView::LoadUrl(const wchar_t* url)
{
    if (!url)
        return;
    try {
        const std::wstring address = NormaliseAddress(url);
        // A script address runs at once instead of being fetched: javascript:f(%22a%22) runs
        // f("a").
        if (SchemeOf(address) == UrlScheme::JavaScript)
            RunScript(PercentDecode(address.substr(address.find(L':') + 1)));
        else
            StartLoad(address);
    } catch (const std::exception&) {
    }
}

void WebView::LoadFile(const wchar_t* path)
{
    if (!path)
        return;
    try {
        StartLoad(FileUrlFromPath(path));
    } catch (const std::exception&) {
    }
}

void WebView::StartLoad(const std::wstring& url)
{
    std::wstring request = StripFragment(url);
    if (SchemeOf(request) == UrlScheme::Http)
        request = EncodeForRequest(request);
    if (fetch_)
        fetch_->Cancel();
    fetchUrl_ = request;
    fetch_ = PageFetch::Start(request);
}

void WebView::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    try {
        if (!surface_.Resize(width, height))
            return;
        const bool relayout = width != width_;
        width_ = width;
        height_ = height;
        if (relayout)
            Relayout();
        // A taller view leaves less to scroll: with a page 1000 high, growing from 600 to 800
        // moves a scrollY_ of 400 to 200. A page shorter than the view gives 0.
        scrollY_ = std::max(0, std::min(scrollY_, layout_.Height() - height_));
        InvalidateAll();
    } catch (const std::exception&) {
    }
}

void WebView::Update()
{
    try {
        if (fetch_ && fetch_->Finished() && scriptDepth_ == 0) {
            const std::shared_ptr<PageFetch> done = std::move(fetch_);
            Show(done->TakeResult(), fetchUrl_);
        }
        if (images_)
            ShowFinishedPictures();
        Repaint();
    } catch (const std::exception&) {
    }
}

void WebView::Show(FetchResult result, const std::wstring& requestedUrl)
{
    if (images_)
        images_->Cancel();
    images_ = std::move(result.images);
    relayoutForPictures_ = false;
    document_ = result.document.root ? std::move(result.document) : HtmlDocument::Parse(L"");
    url_ = result.ok ? result.finalUrl : requestedUrl;
    title_ = document_.title;
    scrollY_ = 0;
    hover_ = pressed_ = nullptr;
    const DWORD started = GetTickCount();
    Relayout();
    nextPictureLayout_ = GetTickCount() + (GetTickCount() - started) * kPictureLayoutPause;
    InvalidateAll();
    for (const std::wstring& script : document_.scripts)
        RunScript(script);
}

void WebView::ShowFinishedPictures()
{
    const PageImages::Change change = images_->TakeChange();
    if (change != PageImages::Change::None) {
        layout_.UpdatePictures(*images_);
        InvalidateAll();
    }
    relayoutForPictures_ = relayoutForPictures_ || change == PageImages::Change::Relayout;
    // A new layout for pictures that size themselves waits while the last one was slow, so a
    // large page with many pictures keeps the window responsive while they arrive.
    if (!relayoutForPictures_ || static_cast<int>(GetTickCount() - nextPictureLayout_) < 0)
        return;
    relayoutForPictures_ = false;
    const DWORD started = GetTickCount();
    Relayout();
    nextPictureLayout_ = GetTickCount() + (GetTickCount() - started) * kPictureLayoutPause;
    scrollY_ = std::max(0, std::min(scrollY_, layout_.Height() - height_));
    InvalidateAll();
}

void WebView::Relayout() { layout_.Build(*document_.root, width_, *fonts_, images_.get()); }

HDC WebView::GetViewDC() { return surface_.Dc(); }

bool WebView::MouseEvent(UINT message, int x, int y, unsigned)
{
    try {
        // The layout uses page coordinates, so the scroll offset is added to y.
        const HtmlNode* target = layout_.TargetAt(x, y + scrollY_);
        switch (message) {
        case WM_MOUSEMOVE:
            SetHover(target);
            if (target)
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetHover(target);
            SetPressed(target);
            return true;
        case WM_LBUTTONUP: {
            const HtmlNode* pressed = pressed_;
            SetPressed(nullptr);
            if (pressed && pressed == target)  // a click: press and release on the same target
                Activate(target);
            return true;
        }
        default:
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

void WebView::Activate(const HtmlNode* target)
{
    // The onclick script goes first, and its return false keeps the link from being followed.
    if (const std::wstring* onclick = target->Attribute(L"onclick")) {
        if (!RunScript(*onclick))
            return;
    }
    if (const HtmlNode* link = LinkOf(target))
        FollowLink(*link->Attribute(L"href"));
}

void WebView::FollowLink(const std::wstring& href)
{
    const std::wstring address = ResolveUrl(url_, href);
    if (SchemeOf(address) == UrlScheme::JavaScript) {
        RunScript(PercentDecode(address.substr(address.find(L':') + 1)));
        return;
    }
    // Only an address with a # is skipped here, so a link to exactly the page's own address, such
    // as the reload link of ErrorPage, loads again.
    if (address.find(L'#') != std::wstring::npos && StripFragment(address) == StripFragment(url_))
        return;  // a place in this page
    StartLoad(address);
}

bool WebView::RunScript(const std::wstring& source)
{
    // At the limit the source is skipped and true is returned, which ends a chain of javascript:
    // addresses that call each other.
    if (scriptDepth_ >= kMaxScriptDepth)
        return true;
    ++scriptDepth_;
    bool proceed = true;
    try {
        for (const ScriptStatement& s : ParseScript(source)) {
            if (s.kind == ScriptStatement::Kind::ReturnFalse) {
                proceed = false;
                break;
            }
            if (s.kind == ScriptStatement::Kind::Navigate)
                FollowLink(s.target);
            else
                CallBoundFunction(s.target, s.arguments, url_);
        }
    } catch (const std::exception&) {
    }
    // Reached after a caught exception as well; a count left too high would stop Update from
    // showing any finished load.
    --scriptDepth_;
    return proceed;
}

bool WebView::ContextMenuEvent(int, int, unsigned) { return false; }

bool WebView::MouseWheel(int, int, int delta, unsigned)
{
    const int maxScroll = std::max(0, layout_.Height() - height_);
    // A notch up (120) moves 60 pixels towards the top, a delta of -40 moves 20 down; long long
    // keeps the product from overflowing before the clamp.
    const long long wanted = scrollY_ - static_cast<long long>(delta) * kWheelStep / WHEEL_DELTA;
    const int target = static_cast<int>(std::max<long long>(0, std::min<long long>(maxScroll, wanted)));
    if (target == scrollY_)
        return false;
    scrollY_ = target;
    try {
        InvalidateAll();
    } catch (const std::exception&) {
    }
    return true;
}

bool WebView::KeyDown(unsigned, unsigned, bool) { return false; }
bool WebView::KeyUp(unsigned, unsigned, bool) { return false; }
bool WebView::KeyPress(unsigned, unsigned, bool) { return false; }
void WebView::Focus() {}
void WebView::Unfocus() {}

wkeRect WebView::GetCaret()
{
    try {
        const FontCache::Font& font = fonts_->Select(TextStyle());
        return {0, 0, 1, font.ascent + font.descent};
    } catch (const std::exception&) {
        return {0, 0, 1, TextStyle().size};
    }
}

const wchar_t* WebView::GetUrl() { return url_.c_str(); }
const wchar_t* WebView::GetTitle() { return title_.c_str(); }
bool WebView::IsLoading() { return fetch_ != nullptr; }

void WebView::SetHover(const HtmlNode* target)
{
    if (target == hover_)
        return;
    // Marked before and after the change, so the old target loses its look and the new one gains
    // it.
    InvalidateTarget(hover_);
    hover_ = target;
    InvalidateTarget(hover_);
}

void WebView::SetPressed(const HtmlNode* target)
{
    if (target == pressed_)
        return;
    InvalidateTarget(pressed_);
    pressed_ = target;
    InvalidateTarget(pressed_);
}

// Only buttons change their look with hover and press.
void WebView::InvalidateTarget(const HtmlNode* target)
{
    if (!target || (target->tag != L"button" && target->tag != L"input"))
        return;
    RECT r = layout_.BoundsOf(target);
    // Page to view coordinates: a top of 500 at scrollY_ 400 becomes 100.
    OffsetRect(&r, 0, -scrollY_);
    Invalidate(r);
}

void WebView::Invalidate(RECT area)
{
    const RECT view = {0, 0, width_, height_};
    // Drops areas scrolled out of sight, and everything while the view has no width or height.
    if (!IntersectRect(&area, &area, &view))
        return;
    for (size_t i = 0; i < dirty_.size();) {  // overlapping areas are merged
        RECT overlap;
        if (IntersectRect(&overlap, &area, &dirty_[i])) {
            UnionRect(&area, &area, &dirty_[i]);
            dirty_.erase(dirty_.begin() + static_cast<long>(i));
            // The grown area may now meet rectangles already passed, so the search restarts. With
            // (0,0,10,10) and (8,12,25,30) stored, adding (20,5,30,15) merges with the second into
            // (8,5,30,30), which then takes in the first. dirty_ therefore holds no two that
            // overlap.
            i = 0;
        } else {
            ++i;
        }
    }
    dirty_.push_back(area);
}

void WebView::InvalidateAll()
{
    dirty_.clear();
    Invalidate({0, 0, width_, height_});
}

void WebView::Repaint()
{
    if (dirty_.empty())
        return;
    // Taken out first, so areas marked by the handler wait for the next Update.
    const std::vector<RECT> areas = std::move(dirty_);
    dirty_.clear();
    const HDC dc = surface_.Dc();
    const PageLayout::PaintState state = {scrollY_, width_, height_, hover_, pressed_};
    for (const RECT& r : areas) {
        const HRGN region = CreateRectRgnIndirect(&r);
        SelectClipRgn(dc, region);
        DeleteObject(region);
        layout_.Paint(dc, r, state, *fonts_);
    }
    SelectClipRgn(dc, nullptr);
    // Ends GDI's batching, so the bitmap holds the finished pixels before the handler is called.
    GdiFlush();
    if (!handler_)
        return;
    for (const RECT& r : areas)
        handler_->OnBufUpdated(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace wke
