// CMaskLayerUI: the main window's mask layer (skin class "MaskLayer", the control LaMasking),
// a label drawn over the window while a modal dialog is open. The web view's page is a child
// window above every windowless control, so whoever shows or hides the layer also covers or
// uncovers the web view it was given: the page is then drawn under the layer like every other.
#pragma once

#include <UiLib/LabelUI.h>

class CWkeWebkitUI;

class CMaskLayerUI : public UiLib::CLabelUI {
public:
    LPCTSTR GetClass() const override;           // "MaskLayerUI"
    LPVOID GetInterface(LPCTSTR name) override;  // "MaskLayer": this control
    void SetVisible(bool visible = true) override;

    // The web view to cover while the layer is shown (NULL: none); covered at once when the
    // layer is already shown.
    void Covers(CWkeWebkitUI* webView);

private:
    CWkeWebkitUI* webView_ = nullptr;
};
