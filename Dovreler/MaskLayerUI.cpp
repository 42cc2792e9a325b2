#include "MaskLayerUI.h"

#include "WkeWebkitUI.h"

#include <wchar.h>

LPCTSTR CMaskLayerUI::GetClass() const { return L"MaskLayerUI"; }

LPVOID CMaskLayerUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"MaskLayer") == 0)
        return this;
    return CLabelUI::GetInterface(name);
}

void CMaskLayerUI::SetVisible(bool visible)
{
    CLabelUI::SetVisible(visible);
    if (webView_ != nullptr)
        webView_->SetCovered(visible);
}

void CMaskLayerUI::Covers(CWkeWebkitUI* webView)
{
    webView_ = webView;
    if (webView_ != nullptr)
        webView_->SetCovered(IsVisible());
}
