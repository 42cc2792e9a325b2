/*
 * Opens a real skinned window with a web view control in it and gives tests the control, its child
 * window and the recorder behind it. Open() creates the window, runs the message loop so that the
 * control can make its child window, then looks up the pointers; Close() destroys the window and
 * clears them. Calls that a page makes to jsCallBackPc land in one list for the whole process,
 * which SetUp empties before it opens the window.
 */
#include "WebHostFixture.h"

#include "UiLib/WindowTestSupport.h"

#include <wchar.h>

using namespace UiLib;

namespace {

// The texts are copied into the record's strings during the call, so the record does not depend on
// the script state afterwards.
jsValue WKE_CALL RecordPageCall(jsExecState es)
{
    PageCalls().push_back({jsToStringW(es, jsArg(es, 0)), jsToStringW(es, jsArg(es, 1)), jsGetPageUrlW(es)});
    return jsUndefined();
}

}  // namespace

std::vector<PageCall>& PageCalls()
{
    static std::vector<PageCall> calls;
    return calls;
}

std::wstring Wide(const std::string& utf8)
{
    // One UTF-16 unit per byte is always enough: a 3 byte character such as 中 needs one unit, a 4
    // byte one needs two. The resize below cuts the rest, so those 3 bytes end as length 1. For
    // empty input the conversion returns 0 and the result is empty.
    std::wstring out(utf8.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0],
                                      static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

CControlUI* WebHostWindow::CreateControl(LPCTSTR className)
{
    if (_wcsicmp(className, L"wkeWebkit") == 0)
        return new CWkeWebkitUI;
    return nullptr;
}

LRESULT WebHostWindow::HandleCustomMessage(UINT msg, WPARAM, LPARAM, BOOL& handled)
{
    if (msg == WM_CONTEXTMENU)
        ++contextMenus;
    // The message is counted but not consumed, so its normal handling goes on.
    handled = FALSE;
    return 0;
}

void WebHostTest::SetUpTestSuite()
{
    // wke has to be initialised before the function is bound and before the first window makes a
    // view. This runs once for each suite derived from the fixture.
    wkeInit();
    jsBindFunction("jsCallBackPc", &RecordPageCall, 2);
}

void WebHostTest::SetUp()
{
    // Emptied before Open(), because a page may call as soon as it loads.
    PageCalls().clear();
    Open();
}

void WebHostTest::TearDown()
{
    Close();
    Pump(50);
}

void WebHostTest::Open(const wchar_t* skinFile)
{
    Close();
    window = new WebHostWindow(skinFile);
    main = window->Create(nullptr, L"Dovreler web view test", WS_POPUP | WS_CLIPCHILDREN, 0, kWindowX, kWindowY, 0, 0);
    // A failed ASSERT leaves only this function. A test that calls Open() itself goes on
    // afterwards with view still NULL, so it has to check.
    ASSERT_NE(main, nullptr) << Utf8(window->GetSkinError());
    // Shown without activation: Wine then leaves the window to itself instead of waiting two
    // seconds for a window manager when it goes.
    window->ShowWindow(true, false);
    ::UpdateWindow(main);
    Pump(200);
    CControlUI* found = window->m_PaintManager.FindControl(L"WebGameDown");
    ASSERT_NE(found, nullptr);
    control = static_cast<CWkeWebkitUI*>(found->GetInterface(L"WbkWebkit"));
    // GetInterface returns an untyped pointer, so the cast is right only if it is the very object
    // FindControl gave; this also catches NULL.
    ASSERT_EQ(control, found);
    host = control->GetWebkitWnd() != nullptr ? control->GetWebkitWnd()->GetHWND() : nullptr;
    // Read after the messages have run, because the view exists only once the child window has
    // been made; it is NULL if that failed.
    view = RecordingViews::Last();
    if (host != nullptr) {
        // The real pointer rests inside the view's mouse area, so that no move Wine makes up
        // (on capture changes) lands outside it.
        const POINT rest = OnScreen(500, 300);
        SetCursorPos(rest.x, rest.y);
        Pump(50);
    }
}

void WebHostTest::Close()
{
    // Lets Close() run when nothing is open, as on the first Open() or after a test closed the
    // window itself.
    if (window == nullptr)
        return;
    // The window goes before the object that handles its messages; the check covers a test that
    // has already destroyed it.
    if (::IsWindow(main))
        ::DestroyWindow(main);
    delete window;
    window = nullptr;
    control = nullptr;
    main = host = nullptr;
    view = nullptr;
}

CTabLayoutUI* WebHostTest::Tabs() const
{
    return static_cast<CTabLayoutUI*>(window->m_PaintManager.FindControl(L"SliderTabMain"));
}

POINT WebHostTest::OnScreen(int x, int y) const
{
    POINT pt = {x, y};
    ::ClientToScreen(host, &pt);
    return pt;
}

RECT WebHostTest::HostRectInParent() const
{
    RECT rc;
    ::GetWindowRect(host, &rc);
    ::MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool WebHostTest::WaitForPage(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    // Loading needs the message loop, so waiting without Pump would not get further. The view must
    // not be NULL here.
    while (view->IsLoading()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Pump(20);
    }
    Pump(300);
    return true;
}
