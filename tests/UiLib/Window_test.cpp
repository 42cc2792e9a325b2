/*
 * Runs skinned windows on a real display and checks what the system sees of them: class, title,
 * size, hit testing, modal state and tooltips. Each test creates a TestWindow from a skin file,
 * then sends messages directly or pumps the queue before reading the window's state. The modal
 * tests cannot act while ShowModal blocks, so a thread timer calls ActInsideTheModalLoop from
 * within that loop, and the two sides share a ModalProbe through gProbe.
 */
#include "WindowTestSupport.h"

#include <commctrl.h>

#include <gtest/gtest.h>

using namespace UiLib;

TEST(Window, ClassAndTitleAreExactAndTheSkinSizeReplacesTheCreateSize)
{
    TestWindow window(L"ConPhoFail", L"Dialog.xml");
    // The size is passed as 0 x 0, so the 300 x 200 measured below can only come from the skin.
    ASSERT_NE(window.Create(nullptr, L"ConnectFailDialog", WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0),
              nullptr)
        << Utf8(window.GetSkinError());
    EXPECT_EQ(FindWindowW(L"ConPhoFail", L"ConnectFailDialog"), window.GetHWND());
    RECT rc;
    GetWindowRect(window.GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 300);
    EXPECT_EQ(rc.bottom - rc.top, 200);
    GetClientRect(window.GetHWND(), &rc);
    EXPECT_EQ(rc.right, 300);  // no frame: the client is the whole window
    window.CenterWindow();
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(window.GetHWND(), MONITOR_DEFAULTTOPRIMARY), &mi);
    GetWindowRect(window.GetHWND(), &rc);
    // The tolerance of 1 pixel allows for a different rounding when the free space is odd.
    EXPECT_NEAR(rc.left, (mi.rcWork.left + mi.rcWork.right - 300) / 2, 1);
    EXPECT_NEAR(rc.top, (mi.rcWork.top + mi.rcWork.bottom - 200) / 2, 1);
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), CPaintManagerUI::GetInstancePath() + kTestSkinFolder + L"\\");
    DestroyWindow(window.GetHWND());
}

TEST(Window, TheCaptionDragsTheWindowExceptOverButtons)
{
    TestWindow window(L"UiLibTestCaption", L"Dialog.xml");
    ASSERT_NE(window.Create(nullptr, L"caption", WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0), nullptr);
    Pump(100);
    RECT rc;
    GetWindowRect(window.GetHWND(), &rc);
    // WM_NCHITTEST takes screen coordinates, so the window's corner is added to each client point.
    // The corner is read once, which holds only while the window does not move.
    auto hit = [&](int x, int y) {
        return SendMessageW(window.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(rc.left + x, rc.top + y));
    };
    EXPECT_EQ(hit(50, 15), HTCAPTION);
    EXPECT_EQ(hit(285, 15), HTCLIENT);  // BtnClose
    EXPECT_EQ(hit(50, 100), HTCLIENT);
    EXPECT_EQ(window.windowInits, 1);
    // Later layout passes do not send "windowinit" again.
    SetWindowPos(window.GetHWND(), nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
    Pump(100);
    EXPECT_EQ(window.windowInits, 1);
    // At a width of 320 the button's right edge is expected 10 pixels inside the window, which
    // shows that the layout followed the new size.
    EXPECT_EQ(window.m_PaintManager.FindControl(L"BtnOk")->GetPos().right, 310);
}

TEST(Window, ABrokenSkinFailsTheCreateAndNamesFileAndLine)
{
    TestWindow window(L"UiLibTestBroken", L"NoSuchSkin.xml");
    EXPECT_EQ(window.Create(nullptr, L"broken", WS_POPUP, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(window.GetSkinError(),
              CPaintManagerUI::GetInstancePath() + kTestSkinFolder + L"\\NoSuchSkin.xml: cannot be read");
}

namespace {

// Carries the handles and the click point into the timer callback and the owner's enabled state
// back out. ownerEnabledInside starts as TRUE, so a callback that never ran fails the test.
struct ModalProbe {
    HWND owner = nullptr;
    HWND dialog = nullptr;
    BOOL ownerEnabledInside = TRUE;
    bool quit = false;
    POINT ok = {0, 0};
};

// A timer callback has no parameter for user data, so the probe is reached through this pointer.
// It must be set before the timer starts and point to a probe that lives until the callback has
// run.
ModalProbe* gProbe = nullptr;

void CALLBACK ActInsideTheModalLoop(HWND, UINT, UINT_PTR id, DWORD)
{
    // Timers repeat; without this the callback would act again every 50 ms.
    KillTimer(nullptr, id);
    gProbe->ownerEnabledInside = IsWindowEnabled(gProbe->owner);
    PostMessageW(gProbe->owner, kTestPostedMessage, 0, 0);  // the owner keeps handling its messages
    if (gProbe->quit)
        PostQuitMessage(3);
    else
        PostClick(gProbe->dialog, gProbe->ok);
}

}  // namespace

TEST(Modal, DisablesTheOwnerAndReturnsTheCloseCode)
{
    TestWindow owner(L"UiLibTestOwner", L"Dialog.xml");
    ASSERT_NE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 50, 50, 0, 0), nullptr);
    TestWindow dialog(L"UiLibTestModal", L"Dialog.xml");
    ASSERT_NE(dialog.Create(owner.GetHWND(), L"modal", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
    dialog.CenterWindow();
    // ControlCenter reads the control's position, so the layout is brought up to date before the
    // click point is taken.
    dialog.m_PaintManager.UpdateLayout();
    ModalProbe probe;
    probe.owner = owner.GetHWND();
    probe.dialog = dialog.GetHWND();
    probe.ok = ControlCenter(dialog.m_PaintManager.FindControl(L"BtnOk"));
    gProbe = &probe;
    // With no window the system picks the timer's id and hands it to the callback, which uses it
    // to stop the timer.
    SetTimer(nullptr, 0, 50, ActInsideTheModalLoop);
    const UINT result = dialog.ShowModal();
    // The click on BtnOk reaches TestWindow::Notify, which closes with closeCodeForOk, 7 by
    // default.
    EXPECT_EQ(result, 7u);
    EXPECT_FALSE(probe.ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
    // The message was posted to the disabled owner while the dialog was modal, so the count shows
    // that the modal loop dispatches for other windows too.
    EXPECT_EQ(owner.posted, 1);
    EXPECT_FALSE(IsWindow(probe.dialog));
    EXPECT_EQ(dialog.clicks, std::vector<std::string>{"BtnOk"});
    DestroyWindow(owner.GetHWND());
}

TEST(Modal, QuitEndsTheModalLoopAndTheOuterLoop)
{
    TestWindow owner(L"UiLibTestOwner2", L"Dialog.xml");
    ASSERT_NE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 50, 50, 0, 0), nullptr);
    TestWindow dialog(L"UiLibTestModal2", L"Dialog.xml");
    ASSERT_NE(dialog.Create(owner.GetHWND(), L"modal", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
    ModalProbe probe;
    probe.owner = owner.GetHWND();
    probe.dialog = dialog.GetHWND();
    probe.quit = true;
    gProbe = &probe;
    SetTimer(nullptr, 0, 50, ActInsideTheModalLoop);
    // No close code was given, as the loop ended by the quit; the result is 0 and the dialog still
    // exists afterwards.
    EXPECT_EQ(dialog.ShowModal(), 0u);
    EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
    // The quit was posted again: the program's own loop ends at once.
    const DWORD start = GetTickCount();
    CPaintManagerUI::MessageLoop();
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_TRUE(IsWindow(probe.dialog));
}

TEST(Window, ATooltipShowsWhenTheMouseRestsOnAControlAndGoesWhenItLeaves)
{
    TestWindow window(L"UiLibTestTip", L"Dialog.xml");
    ASSERT_NE(window.Create(nullptr, L"tip", WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0), nullptr);
    Pump(100);
    CControlUI* ok = window.m_PaintManager.FindControl(L"BtnOk");
    ok->SetToolTip(L"确定并关闭");
    const POINT pt = ControlCenter(ok);
    SendMessageW(window.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // The hover message is sent directly, so the test does not wait for the system's hover time or
    // depend on the real mouse.
    SendMessageW(window.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(pt.x, pt.y));
    HWND tip = nullptr;
    // Other tooltip windows may exist on the desktop, so each one of the class is visited and the
    // one owned by the test window is taken.
    for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr))
        if (GetWindow(w, GW_OWNER) == window.GetHWND())
            tip = w;
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    wchar_t text[64] = {};
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = window.GetHWND();
    // A tool is identified by window and id together; both must match what the manager registered
    // for the text to be found.
    ti.uId = 1;
    ti.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, L"确定并关闭");
    const POINT away = ControlCenter(window.m_PaintManager.FindControl(L"title"));
    SendMessageW(window.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(away.x, away.y));
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(window.GetHWND());
}
