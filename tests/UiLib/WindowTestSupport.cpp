/*
 * Gives the window tests a recording window and the means to drive it. TestWindow's handlers count
 * and store what arrives, PostClick queues mouse messages without handling them, and Pump
 * dispatches the queue, so a test posts, pumps and then reads the records.
 */
#include "WindowTestSupport.h"

using namespace UiLib;

void TestWindow::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
        ++windowInits;
    if (msg.sType == L"click" && msg.pSender != nullptr) {
        clicks.push_back(Utf8(msg.pSender->GetName()));
        if (msg.pSender->GetName() == L"BtnOk")
            Close(closeCodeForOk);
    }
}

LRESULT TestWindow::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (msg == kTestPostedMessage)
        ++posted;
    if (msg == UIMSG_MENUCLICK)
        menuClicks.push_back(Utf8(*reinterpret_cast<CDuiString*>(wParam)));
    handled = FALSE;
    return 0;
}

void PostClick(HWND hwnd, POINT pt)
{
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

POINT ControlCenter(const CControlUI* control)
{
    const RECT& rc = control->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // PeekMessageW has taken the quit off the queue, so it is posted again for the
                // loop further out.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

std::string Utf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    // n counts the terminator while out holds n - 1 characters; the last byte written falls on the
    // string's own terminator.
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}
