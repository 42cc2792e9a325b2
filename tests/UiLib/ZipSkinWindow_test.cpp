/*
 * Checks a window whose skin and images come from a zip resource of the test program, and the
 * error when that resource does not exist. ZipSkinWindow names the resource and the skin file, and
 * supplies controls for class names special to this skin. The test then reads a screen pixel and
 * the state of the tab control.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace UiLib;

namespace {

// A window whose skin is the zip held as resource ZIPRES 113 of this program.
class ZipSkinWindow : public WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"Updater"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"Updater.xml"; }
    UILIB_RESOURCETYPE GetResourceType() const override { return UILIB_ZIPRESOURCE; }
    LPCTSTR GetResourceID() const override { return MAKEINTRESOURCE(113); }
    // Compares class names without regard to case and keeps the tab control for the checks; NULL
    // means the name is not one of its own.
    CControlUI* CreateControl(LPCTSTR className) override
    {
        if (_wcsicmp(className, L"UpdaterTab") == 0)
            return tab = new CTabLayoutUI;
        if (_wcsicmp(className, L"SmoothProgress") == 0)
            return new CSliderUI;
        return nullptr;
    }
    void Notify(TNotifyUI& msg) override
    {
        // The height is taken during the notification, so a layout pass that runs later cannot
        // hide a page that was not yet sized.
        if (msg.sType == L"click" && msg.pSender->GetName() == L"Ok")
            heightAfterOk = tab->GetItemAt(tab->GetCurSel())->GetHeight();
    }

    CTabLayoutUI* tab = nullptr;
    int heightAfterOk = 0;
};

}  // namespace

TEST(ZipSkinWindow, BuildsItsSkinFromTheZipResourceAndShowsItsImages)
{
    ZipSkinWindow window;
    ASSERT_NE(window.Create(nullptr, L"Updater", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE, 0, 0, 602, 402),
              nullptr)
        << Utf8(window.GetSkinError());
    // The window is moved to a known place because the pixel below is read in screen coordinates.
    SetWindowPos(window.GetHWND(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(300);
    ASSERT_NE(window.tab, nullptr);
    EXPECT_EQ(window.m_PaintManager.FindControl(L"Cancel")->GetParent()->GetName(), L"OkCancelPage");
    // The page background, an image of the archive under a Chinese name.
    std::vector<DWORD> pixel = CaptureScreen({100 + 20, 100 + 200, 100 + 21, 100 + 201});
    EXPECT_EQ(pixel[0], 0x1E6EC8u);
    // Ok is bound to page 1, which has its own height at once.
    PostClick(window.GetHWND(), ControlCenter(window.m_PaintManager.FindControl(L"Ok")));
    Pump(200);
    EXPECT_EQ(window.tab->GetCurSel(), 1);
    EXPECT_EQ(window.heightAfterOk, 305);
    DestroyWindow(window.GetHWND());
}

TEST(ZipSkinWindow, AMissingResourceFailsTheCreateWithItsName)
{
    // Only the resource id differs, so the failure comes from the lookup.
    struct NoResource : ZipSkinWindow {
        LPCTSTR GetResourceID() const override { return MAKEINTRESOURCE(114); }
    } window;
    EXPECT_EQ(window.Create(nullptr, L"Updater", WS_POPUP, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(window.GetSkinError(), L"ZIPRES resource 114: not found");
}
