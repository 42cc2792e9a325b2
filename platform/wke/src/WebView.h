// The library's web view: the shown page (tree, layout, scroll position, hover and press),
// the load in flight and the areas of the off-screen image still to repaint.
#pragma once

#include "FontCache.h"
#include "HtmlDocument.h"
#include "OffscreenSurface.h"
#include "PageFetch.h"
#include "PageLayout.h"
#include "wke.h"

#include <memory>
#include <string>
#include <vector>

namespace wke {

class WebView final : public IWkeWebView {
public:
    static constexpr int kWheelStep = 60;  // pixels per wheel notch (120)

    // NULL when GDI gives no off-screen image.
    static WebView* Create();
    ~WebView();

    void SetBufHandler(_wkeBufHandler* handler) override;
    void LoadUrl(const wchar_t* url) override;
    void LoadFile(const wchar_t* path) override;
    void Resize(int width, int height) override;
    void Update() override;
    HDC GetViewDC() override;
    bool MouseEvent(UINT message, int x, int y, unsigned flags) override;
    bool ContextMenuEvent(int x, int y, unsigned flags) override;
    bool MouseWheel(int x, int y, int delta, unsigned flags) override;
    bool KeyDown(unsigned code, unsigned flags, bool systemKey) override;
    bool KeyUp(unsigned code, unsigned flags, bool systemKey) override;
    bool KeyPress(unsigned code, unsigned flags, bool systemKey) override;
    void Focus() override;
    void Unfocus() override;
    wkeRect GetCaret() override;
    const wchar_t* GetUrl() override;
    const wchar_t* GetTitle() override;
    bool IsLoading() override;

private:
    WebView();

    void StartLoad(const std::wstring& url);
    void Show(FetchResult result, const std::wstring& requestedUrl);
    void Relayout();
    void ShowFinishedPictures();
    void Activate(const HtmlNode* target);
    void FollowLink(const std::wstring& href);
    // Runs the statements; false when one was "return false".
    bool RunScript(const std::wstring& source);
    void SetHover(const HtmlNode* target);
    void SetPressed(const HtmlNode* target);
    void InvalidateTarget(const HtmlNode* target);
    void Invalidate(RECT area);
    void InvalidateAll();
    void Repaint();

    OffscreenSurface surface_;
    std::unique_ptr<FontCache> fonts_;
    _wkeBufHandler* handler_ = nullptr;
    int width_ = 0;
    int height_ = 0;

    HtmlDocument document_;
    PageLayout layout_;
    std::wstring url_;
    std::wstring title_;
    int scrollY_ = 0;
    const HtmlNode* hover_ = nullptr;
    const HtmlNode* pressed_ = nullptr;
    int scriptDepth_ = 0;

    static constexpr DWORD kPictureLayoutPause = 9;  // times the last layout's length

    std::shared_ptr<PageImages> images_;  // the shown page's pictures
    bool relayoutForPictures_ = false;    // pictures that size themselves arrived
    DWORD nextPictureLayout_ = 0;         // tick count before which that layout waits
    std::shared_ptr<PageFetch> fetch_;
    std::wstring fetchUrl_;

    std::vector<RECT> dirty_;
};

}  // namespace wke
