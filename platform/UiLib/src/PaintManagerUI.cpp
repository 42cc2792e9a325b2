// CPaintManagerUI. Sections: statics, tree, layout and painting, input routing, focus and
// capture, timers, notifications, filters and groups, fonts, images, message handler.
#include "UiLib/PaintManagerUI.h"

#include "RenderEngine.h"
#include "ResourcePath.h"
#include "ScopedWin.h"
#include "SkinArchive.h"
#include "UiLib/ControlUI.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <wchar.h>

namespace UiLib {

// Controls choose timer ids on their own, and two of them may both use id 1. Each entry therefore
// ties a control and its id to a window timer id that is unique in the manager.
struct CPaintManagerUI::TimerInfo {
    CControlUI* control;
    UINT id;
    UINT_PTR windowId;  // the id given to ::SetTimer
};

// Keeps the address of the complete object beside the interface pointer, because the two can
// differ when a class has several bases. ReapObjects compares this address with the dying control.
struct CPaintManagerUI::Notifier {
    INotifyUI* notifier;
    const void* object;  // the whole object the notifier belongs to
};

namespace {

// Holds a copy of the message, so the caller's TNotifyUI may be gone by the time of delivery.
struct AsyncNotify {
    TNotifyUI msg;
    bool dropped = false;  // the sender went away before delivery
};

// Queued notifications wait here until their window message comes, one message each. Nothing
// is taken out ahead of its delivery, so a sender deleted by an earlier handler (also one
// running a nested message loop) is seen here and its notifications are dropped.
using AsyncQueue = std::deque<AsyncNotify>;

constexpr UINT_PTR kFirstTimerId = 0x5500;  // ids of the window's own timers stay below

// Managers of this thread, so each window runs on the thread that made it.
thread_local std::vector<CPaintManagerUI*> tlsManagers;

// Null means no match, so that the walk over the tree goes on. The name travels as the untyped
// data pointer and must outlive the search.
CControlUI* CALLBACK FindByName(CControlUI* control, LPVOID data)
{
    return control->GetName() == static_cast<LPCTSTR>(data) ? control : nullptr;
}

// Takes the first control offered; the flags and the point given to FindControl do the choosing.
CControlUI* CALLBACK FindAny(CControlUI* control, LPVOID) { return control; }

// Search state shared by the callback's calls: index is the number of matches still to pass over.
struct ClassSearch {
    LPCTSTR className;
    int index;
};

CControlUI* CALLBACK FindByClass(CControlUI* control, LPVOID data)
{
    ClassSearch* search = static_cast<ClassSearch*>(data);
    if (wcscmp(control->GetClass(), search->className) != 0)
        return nullptr;
    // With index 2, the first two matches lower it to 1 and then 0, and the third is returned. A
    // negative index finds nothing.
    return search->index-- == 0 ? control : nullptr;
}

// The controls in the order the walk meets them, which is the Tab order.
struct TabStops {
    std::vector<CControlUI*> controls;
};

// Returns null even for a control it takes, so the walk visits the whole tree and does not end at
// the first tab stop.
CControlUI* CALLBACK CollectTabStops(CControlUI* control, LPVOID data)
{
    if (control->IsTabStop() && control->IsKeyboardEnabled())
        static_cast<TabStops*>(data)->controls.push_back(control);
    return nullptr;
}

// Entries are set to null and not erased, because running loops and SendNotify remember positions
// in these lists.
void NullOut(std::vector<CControlUI*>& list, CControlUI* control)
{
    for (CControlUI*& entry : list)
        if (entry == control)
            entry = nullptr;
}

// Creates the font and measures it at once, so that callers can read the text metrics without a
// device context. The caller owns hFont, which is null if creation failed.
TFontInfo MakeFont(LPCTSTR name, int size, bool bold, bool underline, bool italic)
{
    TFontInfo info;
    LOGFONTW lf = {};
    // A negative height asks GDI for the character height without internal leading; a positive one
    // would mean the cell height and give smaller letters.
    lf.lfHeight = -size;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    // Cuts a long name to fit: 31 characters and the closing 0.
    lstrcpynW(lf.lfFaceName, name != nullptr ? name : L"", LF_FACESIZE);
    info.hFont = CreateFontIndirectW(&lf);
    info.sFontName = name;
    info.iSize = size;
    info.bBold = bold;
    info.bUnderline = underline;
    info.bItalic = italic;
    // The metrics are taken in a memory context compatible with the screen. The screen context
    // itself is needed just for creating that one and is given back right away.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (dc != nullptr && info.hFont != nullptr) {
        const HGDIOBJ old = SelectObject(dc, info.hFont);
        GetTextMetricsW(dc, &info.tm);
        // The old font goes back before the context is deleted, so the new font is no longer
        // selected anywhere.
        SelectObject(dc, old);
    }
    if (dc != nullptr)
        DeleteDC(dc);
    return info;
}

}  // namespace

// The whole state of a manager. Pointers to controls other than root are borrowed, and ReapObjects
// takes a dying control out of them; a new field of this kind needs its own line there.
struct CPaintManagerUI::Impl {
    HWND hwnd = nullptr;
    CControlUI* root = nullptr;  // owned
    // Starts as true so that the first paint does a layout.
    bool updateNeeded = true;
    bool windowInitSent = false;
    // True while root->SetPos runs; it stops a layout from starting inside another one and lets
    // NeedUpdate accept requests made by that layout.
    bool inLayout = false;
    SIZE initSize = {0, 0};
    SIZE minInfo = {0, 0};
    SIZE maxInfo = {0, 0};
    RECT caption = {0, 0, 0, 0};
    // In client coordinates. Events that carry no position of their own, such as key and timer
    // events, are sent with this one.
    POINT lastMouse = {-1, -1};

    CControlUI* focus = nullptr;
    CControlUI* pressed = nullptr;  // got the left press; gets the release
    std::vector<CControlUI*> hoverChain;    // outermost first
    std::vector<CControlUI*> pendingEvents;  // controls about to get enter or leave

    std::vector<TimerInfo> timers;
    UINT_PTR nextTimerId = kFirstTimerId;

    std::vector<Notifier> notifiers;
    std::vector<CControlUI*> notifySenders;  // senders of the notifications being delivered
    AsyncQueue asyncQueue;
    // Asked by PreMessageHandler, which TranslateMessage calls with keyboard messages before they
    // are translated and dispatched. The list below is asked by MessageHandler.
    std::vector<IMessageFilterUI*> preFilters;
    std::vector<IMessageFilterUI*> filters;
    std::vector<std::pair<CDuiString, std::vector<CControlUI*>>> optionGroups;

    std::vector<std::pair<int, TFontInfo>> fonts;
    TFontInfo defaultFont;
    DWORD defaultFontColor = 0xFF000000;
    DWORD defaultDisabledColor = 0xFFA7A6AA;

    // The entries point to images on the heap, so a pointer handed out by GetImage stays good when
    // the vector grows. The manager frees them in its destructor.
    std::vector<std::pair<std::wstring, TImageInfo*>> images;  // key: name + '|' + mask
    std::vector<std::pair<std::wstring, std::unique_ptr<ImageDrawInfo>>> drawInfos;
    std::vector<std::pair<CDuiString, CDuiString>> defaults;

    // Double buffer of the window.
    HDC offscreenDc = nullptr;
    HBITMAP offscreen = nullptr;
    // The bitmap that came with the memory context. It must be selected back before the buffer
    // bitmap or the context is deleted.
    HGDIOBJ offscreenOld = nullptr;
    SIZE offscreenSize = {0, 0};

    std::unique_ptr<SkinArchive> zip;

    HWND toolTip = nullptr;
    CControlUI* toolTipFor = nullptr;
    CDuiString toolTipText;

    // Stops the window timers of the entries that match and forgets them; gives how many.
    template <class Match>
    size_t KillTimers(Match match)
    {
        // Partitions instead of using remove_if, because the entries to drop must still be intact
        // behind gone: their window ids are needed for ::KillTimer.
        const auto gone = std::stable_partition(timers.begin(), timers.end(),
                                                [&match](const TimerInfo& t) { return !match(t); });
        const size_t count = static_cast<size_t>(timers.end() - gone);
        // Without a window there is nothing to stop, and just the list is cleaned.
        if (hwnd != nullptr)
            for (auto it = gone; it != timers.end(); ++it)
                ::KillTimer(hwnd, it->windowId);
        timers.erase(gone, timers.end());
        return count;
    }

    TImageInfo* FindImage(const std::wstring& key) const
    {
        for (const auto& entry : images)
            if (entry.first == key)
                return entry.second;
        return nullptr;
    }
};

CPaintManagerUI::CPaintManagerUI() : impl_(new Impl)
{
    // Made here so that GetFontInfo has something to fall back on from the start.
    impl_->defaultFont = MakeFont(L"微软雅黑", 12, false, false, false);
}

// Has to run on the thread that called Init, because tlsManagers is a separate list in each thread
// and this removes the manager from the current one.
CPaintManagerUI::~CPaintManagerUI()
{
    RemoveAllTimers();
    // The tree goes first, while everything its controls may reach is still there.
    CControlUI* root = impl_->root;
    // Cleared before the delete, so a control that searches the tree from its destructor finds no
    // root instead of a half-destroyed one.
    impl_->root = nullptr;
    delete root;
    impl_->notifiers.clear();
    if (impl_->toolTip != nullptr)
        DestroyWindow(impl_->toolTip);
    for (auto& entry : impl_->images)
        FreeImage(entry.second);
    for (auto& entry : impl_->fonts)
        DeleteObject(entry.second.hFont);
    DeleteObject(impl_->defaultFont.hFont);
    // The buffer bitmap is first taken out of the context and deleted further down, since GDI does
    // not delete a bitmap that is still selected.
    if (impl_->offscreenDc != nullptr) {
        SelectObject(impl_->offscreenDc, impl_->offscreenOld);
        DeleteDC(impl_->offscreenDc);
    }
    if (impl_->offscreen != nullptr)
        DeleteObject(impl_->offscreen);
    tlsManagers.erase(std::remove(tlsManagers.begin(), tlsManagers.end(), this), tlsManagers.end());
}

// ---- statics -------------------------------------------------------------------------------

HINSTANCE CPaintManagerUI::GetInstance() { return GetProgramInstance(); }

void CPaintManagerUI::SetInstance(HINSTANCE hInstance) { SetProgramInstance(hInstance); }

CDuiString CPaintManagerUI::GetInstancePath() { return GetProgramFolder(); }

CDuiString CPaintManagerUI::GetResourcePath() { return GetResourceFolder(); }

void CPaintManagerUI::SetResourcePath(LPCTSTR path) { SetResourceFolder(path); }

// Ends on WM_QUIT, for which GetMessageW gives 0, and also on an error, for which it gives -1.
void CPaintManagerUI::MessageLoop()
{
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A message taken by a filter is neither translated nor dispatched, so no WM_CHAR follows
        // from it.
        if (!TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// Offers a keyboard message to the filters before any window procedure sees it. True means a
// filter consumed it.
bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg)
{
    if (pMsg == nullptr || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return false;
    // The key may be meant for a plain child window, such as a native edit box, so the search
    // climbs to the nearest window that has a manager. That manager alone decides; those further
    // up are not asked.
    for (HWND hwnd = pMsg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        CPaintManagerUI* manager = FromWindow(hwnd);
        if (manager == nullptr)
            continue;
        LRESULT result = 0;
        return manager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, result);
    }
    return false;
}

// Knows just the managers of the calling thread that went through Init; for other windows it gives
// null.
CPaintManagerUI* CPaintManagerUI::FromWindow(HWND hwnd)
{
    for (CPaintManagerUI* manager : tlsManagers)
        if (manager->impl_->hwnd == hwnd)
            return manager;
    return nullptr;
}

// ---- window and skin attributes -------------------------------------------------------------

void CPaintManagerUI::Init(HWND hWnd)
{
    // A manager belongs to the thread of its window.
    if (std::find(tlsManagers.begin(), tlsManagers.end(), this) == tlsManagers.end())
        tlsManagers.push_back(this);
    impl_->hwnd = hWnd;
    impl_->updateNeeded = true;
}

HWND CPaintManagerUI::GetPaintWindow() const { return impl_->hwnd; }

POINT CPaintManagerUI::GetMousePos() const { return impl_->lastMouse; }

// Gives 0 by 0 as long as there is no window.
SIZE CPaintManagerUI::GetClientSize() const
{
    RECT rc = {0, 0, 0, 0};
    if (impl_->hwnd != nullptr)
        ::GetClientRect(impl_->hwnd, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

SIZE CPaintManagerUI::GetInitSize() const { return impl_->initSize; }

void CPaintManagerUI::SetInitSize(int cx, int cy) { impl_->initSize = {cx, cy}; }

RECT CPaintManagerUI::GetCaptionRect() const { return impl_->caption; }

void CPaintManagerUI::SetCaptionRect(const RECT& rc) { impl_->caption = rc; }

SIZE CPaintManagerUI::GetMinInfo() const { return impl_->minInfo; }

void CPaintManagerUI::SetMinInfo(int cx, int cy) { impl_->minInfo = {cx, cy}; }

SIZE CPaintManagerUI::GetMaxInfo() const { return impl_->maxInfo; }

void CPaintManagerUI::SetMaxInfo(int cx, int cy) { impl_->maxInfo = {cx, cy}; }

bool CPaintManagerUI::SetResourceZip(const void* data, size_t size)
{
    // The new archive is opened before the old one is let go, so a failure leaves the present
    // archive in use.
    std::unique_ptr<SkinArchive> zip = SkinArchive::Open(data, size);
    if (!zip)
        return false;
    impl_->zip = std::move(zip);
    return true;
}

bool CPaintManagerUI::HasResourceZip() const { return impl_->zip != nullptr; }

// Reads a resource from the archive or, failing that, from a file. where tells which place was
// used, or was tried last, and bytes is emptied first in any case.
bool CPaintManagerUI::ReadResource(LPCTSTR name, std::vector<BYTE>& bytes, CDuiString& where) const
{
    bytes.clear();
    where = name;
    if (name == nullptr || name[0] == 0 || IsUrl(name))
        return false;
    // An absolute path skips the archive. A relative name that the archive does not have falls
    // through to the file, so loose files can add to an archive.
    if (impl_->zip != nullptr && !IsAbsolutePath(name)) {
        if (impl_->zip->Read(name, bytes)) {
            where = name;
            return true;
        }
    }
    where = ResolveResourcePath(name);
    return ReadWholeFile(where, bytes);
}

// ---- tree ---------------------------------------------------------------------------------

bool CPaintManagerUI::AttachDialog(CControlUI* root)
{
    // Attaching the present root again changes nothing; without this check the tree would be
    // deleted and then used.
    if (root == impl_->root)
        return root != nullptr;
    // The manager owns the tree, so the old one is deleted here. References to it are cleared
    // before that, so its destructors do not meet them.
    CControlUI* old = impl_->root;
    impl_->root = nullptr;
    impl_->focus = nullptr;
    impl_->pressed = nullptr;
    impl_->hoverChain.clear();
    delete old;
    impl_->root = root;
    // The new tree gets its own "windowinit" after its first layout.
    impl_->windowInitSent = false;
    // Null is the way to remove the tree: the old one is gone by now, though the result is false.
    if (root == nullptr)
        return false;
    InitControls(root, nullptr);
    NeedUpdate();
    return true;
}

CControlUI* CPaintManagerUI::GetRoot() const { return impl_->root; }

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent)
{
    if (control == nullptr)
        return false;
    // With no parent given, the control keeps the parent it already has.
    control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
    return true;
}

// Makes the manager forget a control that is going away. It must run before the memory is freed,
// or later input, timers and notifications would reach a dead object.
void CPaintManagerUI::ReapObjects(CControlUI* control)
{
    if (control == nullptr)
        return;
    Impl& d = *impl_;
    if (d.focus == control)
        d.focus = nullptr;
    if (d.pressed == control)
        d.pressed = nullptr;
    if (d.toolTipFor == control)
        HideToolTip();
    d.hoverChain.erase(std::remove(d.hoverChain.begin(), d.hoverChain.end(), control), d.hoverChain.end());
    // These two lists may be in use further up the call stack, so the entries become null and the
    // positions stay.
    NullOut(d.pendingEvents, control);
    NullOut(d.notifySenders, control);
    KillTimer(control);
    for (auto& group : d.optionGroups)
        group.second.erase(std::remove(group.second.begin(), group.second.end(), control), group.second.end());
    // Covers a control that is registered as a notifier itself, in case it did not call
    // RemoveNotifier.
    d.notifiers.erase(std::remove_if(d.notifiers.begin(), d.notifiers.end(),
                                     [control](const Notifier& n) { return n.object == control; }),
                      d.notifiers.end());
    // Marked and not erased, so the queue keeps one entry for each message already posted.
    for (AsyncNotify& pending : d.asyncQueue)
        if (pending.msg.pSender == control)
            pending.dropped = true;
}

// The point is in client coordinates. The flags leave out controls that are hidden, not under the
// point or closed to the mouse.
CControlUI* CPaintManagerUI::FindControl(POINT pt) const
{
    if (impl_->root == nullptr)
        return nullptr;
    return impl_->root->FindControl(FindAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_MOUSE);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR name) const
{
    if (impl_->root == nullptr || name == nullptr)
        return nullptr;
    return impl_->root->FindControl(FindByName, const_cast<LPTSTR>(name), UIFIND_ALL | UIFIND_ME_FIRST);
}

// A null parent stands for the whole tree; the two searches below treat it the same way.
CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const
{
    if (parent == nullptr)
        parent = impl_->root;
    if (parent == nullptr)
        return nullptr;
    return parent->FindControl(FindAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_MOUSE);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, LPCTSTR name) const
{
    if (parent == nullptr)
        parent = impl_->root;
    if (parent == nullptr || name == nullptr)
        return nullptr;
    return parent->FindControl(FindByName, const_cast<LPTSTR>(name), UIFIND_ALL | UIFIND_ME_FIRST);
}

// index counts from 0 among the controls whose class name matches exactly, in the order of the
// walk.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, LPCTSTR className, int index) const
{
    if (parent == nullptr)
        parent = impl_->root;
    if (parent == nullptr || className == nullptr)
        return nullptr;
    ClassSearch search = {className, index};
    return parent->FindControl(FindByClass, &search, UIFIND_ALL | UIFIND_ME_FIRST);
}

// ---- layout and painting ------------------------------------------------------------------

void CPaintManagerUI::NeedUpdate()
{
    // One repaint request per pending layout: building a skin asks for this many times.
    if (impl_->updateNeeded && !impl_->inLayout)
        return;
    // Also reached during a layout, where the flag was already lowered; raising it again makes
    // UpdateLayout do another pass.
    impl_->updateNeeded = true;
    if (impl_->hwnd != nullptr)
        ::InvalidateRect(impl_->hwnd, nullptr, FALSE);
}

bool CPaintManagerUI::IsUpdateNeeded() const { return impl_->updateNeeded; }

void CPaintManagerUI::Invalidate()
{
    // FALSE leaves out the background erase, since painting fills the area itself.
    if (impl_->hwnd != nullptr)
        ::InvalidateRect(impl_->hwnd, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(const RECT& rc)
{
    if (impl_->hwnd != nullptr && rc.right > rc.left && rc.bottom > rc.top)
        ::InvalidateRect(impl_->hwnd, &rc, FALSE);
}

// Brings the layout up to date and sends "windowinit" once for each attached tree, after its first
// layout, so handlers find controls with real positions.
void CPaintManagerUI::UpdateLayout()
{
    Impl& d = *impl_;
    // A call made from within SetPos returns here; the request it stands for is served by the next
    // pass of the outer loop.
    if (d.root == nullptr || d.inLayout)
        return;
    // A "windowinit" handler may change the tree; lay it out again then (a few times at most).
    for (int pass = 0; pass < 4 && (d.updateNeeded || !d.windowInitSent); ++pass) {
        if (d.updateNeeded) {
            RECT rc = {0, 0, 0, 0};
            ::GetClientRect(d.hwnd, &rc);
            // A minimised window has an empty client area. The flag stays raised and "windowinit"
            // unsent, so both happen once the window has a size.
            if (rc.right <= rc.left || rc.bottom <= rc.top)
                return;
            d.inLayout = true;
            // Lowered before SetPos, not after, so that a request made by a control during the
            // layout is not lost.
            d.updateNeeded = false;
            d.root->SetPos(rc, false);
            d.inLayout = false;
            Invalidate();
        }
        if (!d.windowInitSent) {
            // Set before sending: the handler may run a message loop that paints and so comes back
            // here, and the notification must not go out twice.
            d.windowInitSent = true;
            SendNotify(d.root, L"windowinit");
        }
    }
}

// Draws the part rc of the tree into any device context; used for the double buffer and for
// WM_PRINTCLIENT. White goes in first, so places that no control covers do not keep old pixels.
void CPaintManagerUI::PaintTo(HDC hdc, const RECT& rc)
{
    if (impl_->root == nullptr || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    ClipScope clip(hdc, rc);
    ::FillRect(hdc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    impl_->root->DoPaint(hdc, rc);
}

void CPaintManagerUI::DoPaint()
{
    Impl& d = *impl_;
    // Layout (and "windowinit") before BeginPaint, so handlers may run modal loops.
    UpdateLayout();
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(d.hwnd, &ps);
    RECT client;
    ::GetClientRect(d.hwnd, &client);
    const SIZE size = {client.right, client.bottom};
    if (d.root != nullptr && size.cx > 0 && size.cy > 0) {
        // The buffer is exactly as large as the client area and is made anew when that size
        // changes; otherwise it keeps its content from paint to paint.
        if (d.offscreen == nullptr || d.offscreenSize.cx != size.cx || d.offscreenSize.cy != size.cy) {
            if (d.offscreenDc == nullptr)
                d.offscreenDc = ::CreateCompatibleDC(hdc);
            else
                ::SelectObject(d.offscreenDc, d.offscreenOld);
            if (d.offscreen != nullptr)
                ::DeleteObject(d.offscreen);
            BITMAPINFO bmi = {};
            bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bmi.bmiHeader.biWidth = size.cx;
            // A negative height makes the rows run from top to bottom.
            bmi.bmiHeader.biHeight = -size.cy;
            bmi.bmiHeader.biPlanes = 1;
            bmi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            d.offscreen = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
            d.offscreenOld = ::SelectObject(d.offscreenDc, d.offscreen);
            d.offscreenSize = size;
            ps.rcPaint = client;  // a new buffer holds nothing yet
        }
        // Just the invalid rectangle is drawn and copied; outside it the buffer still holds the
        // earlier picture.
        PaintTo(d.offscreenDc, ps.rcPaint);
        ::BitBlt(hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, d.offscreenDc, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    }
    ::EndPaint(d.hwnd, &ps);
}

// ---- input routing --------------------------------------------------------------------------

void CPaintManagerUI::SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam, LPARAM lParam, TCHAR key)
{
    // Lets callers pass the result of a search, or GetHover, without checking it.
    if (control == nullptr)
        return;
    TEventUI event;
    event.Type = type;
    event.pSender = control;
    event.dwTimestamp = ::GetTickCount();
    event.ptMouse = pt;
    event.chKey = key;
    // A negative GetKeyState means the key is down. Ctrl with the left button gives MK_CONTROL |
    // MK_LBUTTON = 8 | 1 = 9.
    event.wKeyState = static_cast<WORD>((::GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0) |
                                        (::GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) |
                                        (::GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0) |
                                        (::GetKeyState(VK_RBUTTON) < 0 ? MK_RBUTTON : 0));
    event.wParam = wParam;
    event.lParam = lParam;
    // The handler may delete the control, so nothing is done with it here afterwards.
    control->Event(event);
}

// Makes control and its ancestors the hovered chain and tells those who left or joined it. Null
// empties the chain.
void CPaintManagerUI::SetHover(CControlUI* control, POINT pt)
{
    Impl& d = *impl_;
    std::vector<CControlUI*> chain;
    for (CControlUI* c = control; c != nullptr; c = c->GetParent())
        chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    // The usual case while the mouse moves inside one control: no events and no new tracking
    // request.
    if (chain == d.hoverChain)
        return;
    const std::vector<CControlUI*> old = d.hoverChain;
    // Stored before any event goes out, so that GetHover gives the new control inside the
    // handlers.
    d.hoverChain = chain;
    if (d.toolTipFor != nullptr && (chain.empty() || chain.back() != d.toolTipFor))
        HideToolTip();
    // Leaves deepest first, then enters outermost first; a control reaped by a handler on the
    // way is nulled out of the pending list and skipped.
    std::vector<CControlUI*> saved;
    saved.swap(d.pendingEvents);
    // From root > A > B to root > C, the list becomes B, A, C: two leaves, then one enter. The
    // root is in both chains and hears nothing.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        if (std::find(chain.begin(), chain.end(), *it) == chain.end())
            d.pendingEvents.push_back(*it);
    const size_t leaves = d.pendingEvents.size();
    for (CControlUI* c : chain)
        if (std::find(old.begin(), old.end(), c) == old.end())
            d.pendingEvents.push_back(c);
    for (size_t i = 0; i < d.pendingEvents.size(); ++i) {
        CControlUI* c = d.pendingEvents[i];
        // Read anew on each turn, because a handler called for an earlier entry may have deleted
        // this control and left null in its place.
        if (c != nullptr)
            SendEvent(c, i < leaves ? UIEVENT_MOUSELEAVE : UIEVENT_MOUSEENTER, pt);
    }
    d.pendingEvents.swap(saved);
    if (d.hwnd != nullptr && !chain.empty()) {
        // Windows drops a tracking request once it has posted the hover or leave message, so a
        // change of the chain asks again. Resting for 400 ms brings WM_MOUSEHOVER, which may show
        // the tooltip.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_HOVER, d.hwnd, 400};
        ::TrackMouseEvent(&tme);
    }
}

// Shows the tooltip of the hovered control near the mouse, or nothing if its text is empty.
void CPaintManagerUI::ShowToolTip()
{
    Impl& d = *impl_;
    CControlUI* hover = GetHover();
    if (hover == nullptr || d.hwnd == nullptr)
        return;
    const CDuiString text = hover->GetToolTip();
    if (text.IsEmpty())
        return;
    // The tooltip window is made at the first need and then used again until the destructor. If it
    // cannot be made, the next hover tries again.
    if (d.toolTip == nullptr) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&icc);
        d.toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, d.hwnd, nullptr,
                                      GetInstance(), nullptr);
        if (d.toolTip == nullptr)
            return;
        ::SendMessageW(d.toolTip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    // Kept in a member, because the structure below holds a bare pointer to the text.
    d.toolTipText = text;
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    // With these flags the tooltip control does not watch the mouse itself: it appears and moves
    // just as the track messages below tell it.
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = d.hwnd;
    // The manager uses a single tool, known by window and id. HideToolTip must fill in the same
    // pair to reach it.
    ti.uId = 1;
    ti.lpszText = const_cast<LPWSTR>(d.toolTipText.GetData());
    // toolTipFor is set exactly while the tool is registered, so it decides between adding the
    // tool and changing its text.
    if (d.toolTipFor == nullptr)
        ::SendMessageW(d.toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    else
        ::SendMessageW(d.toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    d.toolTipFor = hover;
    POINT pt;
    ::GetCursorPos(&pt);
    ::SendMessageW(d.toolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x + 12, pt.y + 20));
    ::SendMessageW(d.toolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

// Does nothing if no tooltip is up, so it may be called freely. The tool is removed and not just
// hidden, to match the add in ShowToolTip.
void CPaintManagerUI::HideToolTip()
{
    Impl& d = *impl_;
    if (d.toolTip == nullptr || d.toolTipFor == nullptr)
        return;
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = d.hwnd;
    ti.uId = 1;
    ::SendMessageW(d.toolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    ::SendMessageW(d.toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    d.toolTipFor = nullptr;
}

// ---- focus and capture ----------------------------------------------------------------------

CControlUI* CPaintManagerUI::GetFocus() const { return impl_->focus; }

// Moves the focus inside the tree; the Windows focus of the window is not touched. The old control
// hears first, with the new one in wParam.
void CPaintManagerUI::SetFocus(CControlUI* control)
{
    Impl& d = *impl_;
    if (control == d.focus)
        return;
    CControlUI* old = d.focus;
    d.focus = control;
    if (old != nullptr)
        SendEvent(old, UIEVENT_KILLFOCUS, d.lastMouse, reinterpret_cast<WPARAM>(control));
    // The kill-focus handler may have moved the focus elsewhere or deleted the new control. Either
    // changes d.focus, and then this event is left out.
    if (d.focus != nullptr && d.focus == control)
        SendEvent(control, UIEVENT_SETFOCUS, d.lastMouse, reinterpret_cast<WPARAM>(old));
}

bool CPaintManagerUI::SetNextTabControl(bool forward)
{
    if (impl_->root == nullptr)
        return false;
    TabStops stops;
    impl_->root->FindControl(CollectTabStops, &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    // False tells WM_KEYDOWN to treat Tab as an ordinary key.
    if (stops.controls.empty())
        return false;
    const int count = static_cast<int>(stops.controls.size());
    const auto it = std::find(stops.controls.begin(), stops.controls.end(), impl_->focus);
    // If the focus is on no tab stop, the starting value is chosen so that the step below lands on
    // the first stop going forward and on the last going back.
    int index = it != stops.controls.end() ? static_cast<int>(it - stops.controls.begin()) : (forward ? -1 : 0);
    // Adding count - 1 steps back without a negative remainder. With 4 stops, back from 0 is (0 +
    // 3) % 4 = 3, and forward from 3 is 4 % 4 = 0.
    index = (index + (forward ? 1 : count - 1)) % count;
    SetFocus(stops.controls[index]);
    return true;
}

// The chain runs from the root inwards, so its last entry is the control right under the mouse.
CControlUI* CPaintManagerUI::GetHover() const
{
    return impl_->hoverChain.empty() ? nullptr : impl_->hoverChain.back();
}

// Gives the control that holds the left press, whereas IsCaptured asks Windows whether this window
// has the mouse capture.
CControlUI* CPaintManagerUI::GetCaptured() const { return impl_->pressed; }

void CPaintManagerUI::SetCapture()
{
    if (impl_->hwnd != nullptr)
        ::SetCapture(impl_->hwnd);
}

void CPaintManagerUI::ReleaseCapture()
{
    // Checked first, so that a capture held by another window of the thread is left alone.
    if (impl_->hwnd != nullptr && ::GetCapture() == impl_->hwnd)
        ::ReleaseCapture();
}

bool CPaintManagerUI::IsCaptured() const { return impl_->hwnd != nullptr && ::GetCapture() == impl_->hwnd; }

// ---- timers ---------------------------------------------------------------------------------

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapse)
{
    Impl& d = *impl_;
    if (control == nullptr || d.hwnd == nullptr)
        return false;
    // A second call for the same control and id restarts that timer with the new interval and adds
    // no second entry.
    for (const TimerInfo& t : d.timers)
        if (t.control == control && t.id == id)
            return ::SetTimer(d.hwnd, t.windowId, elapse, nullptr) != 0;
    // Ids are not used twice, so a WM_TIMER still on its way from a killed timer cannot be taken
    // for a newer one.
    const UINT_PTR windowId = d.nextTimerId++;
    if (::SetTimer(d.hwnd, windowId, elapse, nullptr) == 0)
        return false;
    // Entered after ::SetTimer has succeeded, so the list holds no timer that does not run.
    d.timers.push_back({control, id, windowId});
    return true;
}

// True if there was such a timer.
bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id)
{
    return impl_->KillTimers([control, id](const TimerInfo& t) { return t.control == control && t.id == id; }) > 0;
}

void CPaintManagerUI::KillTimer(CControlUI* control)
{
    impl_->KillTimers([control](const TimerInfo& t) { return t.control == control; });
}

void CPaintManagerUI::RemoveAllTimers()
{
    impl_->KillTimers([](const TimerInfo&) { return true; });
}

// ---- notifications --------------------------------------------------------------------------

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier)
{
    if (notifier == nullptr)
        return false;
    // A notifier is registered once at most, so it does not get the same notification twice.
    for (const Notifier& n : impl_->notifiers)
        if (n.notifier == notifier)
            return false;
    // The cast to const void* gives the start of the complete object, whichever base INotifyUI is
    // in it.
    impl_->notifiers.push_back({notifier, dynamic_cast<const void*>(notifier)});
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier)
{
    auto& list = impl_->notifiers;
    const auto it =
        std::find_if(list.begin(), list.end(), [notifier](const Notifier& n) { return n.notifier == notifier; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(CControlUI* sender, LPCTSTR type, WPARAM wParam, LPARAM lParam, bool async)
{
    TNotifyUI msg;
    msg.pSender = sender;
    msg.sType = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async)
{
    Impl& d = *impl_;
    // Position and time are filled in here, over whatever the caller put there. A queued message
    // gets them again at delivery.
    msg.ptMouse = d.lastMouse;
    msg.dwTimestamp = ::GetTickCount();
    if (async) {
        if (d.hwnd == nullptr)
            return;
        // Posted before queueing: if the post fails, no entry stays behind without a message to
        // deliver it.
        if (!::PostMessageW(d.hwnd, WM_UILIB_ASYNCNOTIFY, 0, 0))
            return;
        d.asyncQueue.push_back({msg, false});
        return;
    }
    CControlUI* sender = msg.pSender;
    // The sender's place in the list of running deliveries. A handler may send further
    // notifications; they use the places after this one and remove them again.
    const size_t slot = d.notifySenders.size();
    d.notifySenders.push_back(sender);
    // ReapObjects sets the slot to null when the sender is deleted. A message without a sender has
    // null there from the start and is not counted as gone.
    auto senderGone = [&d, slot, sender]() { return sender != nullptr && d.notifySenders[slot] == nullptr; };
    // The sender itself hears first, then the notifiers in the order they were added.
    if (sender != nullptr)
        sender->OnNotify(&msg);
    // Handlers may add or remove notifiers, so the loop runs over a copy. One added meanwhile does
    // not get this message.
    const std::vector<Notifier> notifiers = d.notifiers;
    for (const Notifier& n : notifiers) {
        if (senderGone())
            break;
        // The copy may name a notifier that an earlier handler removed and perhaps deleted, so
        // each is looked up in the live list before the call.
        const bool registered = std::any_of(d.notifiers.begin(), d.notifiers.end(),
                                            [&n](const Notifier& current) { return current.notifier == n.notifier; });
        if (registered)
            n.notifier->Notify(msg);
    }
    d.notifySenders.resize(slot);
}

// ---- filters and groups ---------------------------------------------------------------------

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter)
{
    // Filters are borrowed and asked in the order they were added. ReapObjects does not touch
    // them, so the owner has to remove a filter before deleting it.
    auto& list = impl_->preFilters;
    if (filter == nullptr || std::find(list.begin(), list.end(), filter) != list.end())
        return false;
    list.push_back(filter);
    return true;
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter)
{
    auto& list = impl_->preFilters;
    const auto it = std::find(list.begin(), list.end(), filter);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter)
{
    // Same rules as for the filters above: no null, no duplicates and no ownership.
    auto& list = impl_->filters;
    if (filter == nullptr || std::find(list.begin(), list.end(), filter) != list.end())
        return false;
    list.push_back(filter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter)
{
    auto& list = impl_->filters;
    const auto it = std::find(list.begin(), list.end(), filter);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// The first control that names a group creates it. Adding a control again succeeds without a
// second entry.
bool CPaintManagerUI::AddOptionGroup(LPCTSTR group, CControlUI* control)
{
    if (group == nullptr || control == nullptr)
        return false;
    for (auto& entry : impl_->optionGroups)
        if (entry.first == group) {
            if (std::find(entry.second.begin(), entry.second.end(), control) == entry.second.end())
                entry.second.push_back(control);
            return true;
        }
    impl_->optionGroups.push_back({CDuiString(group), std::vector<CControlUI*>{control}});
    return true;
}

// Points into the list of groups, which may move when a new group is added, so the pointer should
// not be kept.
const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR group) const
{
    for (const auto& entry : impl_->optionGroups)
        if (entry.first == group)
            return &entry.second;
    return nullptr;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR group, CControlUI* control)
{
    // A group that loses its last control stays in the list, so GetOptionGroup then gives an empty
    // list and not null.
    for (auto& entry : impl_->optionGroups)
        if (entry.first == group)
            entry.second.erase(std::remove(entry.second.begin(), entry.second.end(), control), entry.second.end());
}

// ---- fonts ----------------------------------------------------------------------------------

HFONT CPaintManagerUI::AddFont(int id, LPCTSTR name, int size, bool bold, bool underline, bool italic)
{
    // Created before anything is replaced, so a failure leaves the present font of this id in
    // place.
    TFontInfo info = MakeFont(name, size, bold, underline, italic);
    if (info.hFont == nullptr)
        return nullptr;
    for (auto& entry : impl_->fonts)
        if (entry.first == id) {
            // A handle obtained earlier for this id is no longer valid from here on; users have to
            // fetch it again with GetFont.
            DeleteObject(entry.second.hFont);
            entry.second = info;
            return info.hFont;
        }
    impl_->fonts.push_back({id, info});
    return info.hFont;
}

bool CPaintManagerUI::HasFont(int id) const
{
    for (const auto& entry : impl_->fonts)
        if (entry.first == id)
            return true;
    return false;
}

// An unknown id gives the default font, so this alone does not tell whether the id exists; HasFont
// does.
HFONT CPaintManagerUI::GetFont(int id) const { return GetFontInfo(id)->hFont; }

const TFontInfo* CPaintManagerUI::GetFontInfo(int id) const
{
    for (const auto& entry : impl_->fonts)
        if (entry.first == id)
            return &entry.second;
    // Never null. An entry from the list, unlike the default, may move when AddFont makes the list
    // grow.
    return &impl_->defaultFont;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR name, int size, bool bold, bool underline, bool italic)
{
    TFontInfo info = MakeFont(name, size, bold, underline, italic);
    if (info.hFont == nullptr)
        return;
    // The new font exists by now, so there is no moment without a default font.
    DeleteObject(impl_->defaultFont.hFont);
    impl_->defaultFont = info;
}

DWORD CPaintManagerUI::GetDefaultFontColor() const { return impl_->defaultFontColor; }

void CPaintManagerUI::SetDefaultFontColor(DWORD color) { impl_->defaultFontColor = color; }

DWORD CPaintManagerUI::GetDefaultDisabledColor() const { return impl_->defaultDisabledColor; }

void CPaintManagerUI::SetDefaultDisabledColor(DWORD color) { impl_->defaultDisabledColor = color; }

// ---- images ---------------------------------------------------------------------------------

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR name, DWORD mask)
{
    if (name == nullptr || name[0] == 0)
        return nullptr;
    wchar_t maskText[16];
    _snwprintf(maskText, 16, L"|%08lX", static_cast<unsigned long>(mask));
    // The mask is part of the key, because the same picture decoded with another mask is another
    // image: "a.png" with mask 0xFF00FF is kept as "a.png|00FF00FF".
    const std::wstring key = std::wstring(name) + maskText;
    if (TImageInfo* cached = impl_->FindImage(key))
        return cached;
    // A name that does not load is tried again next time: the file may appear later.
    std::vector<BYTE> bytes;
    CDuiString where;
    if (!ReadResource(name, bytes, where))
        return nullptr;
    TImageInfo* image = DecodeImage(bytes, mask);
    if (image == nullptr)
        return nullptr;
    // From here on the manager owns the image; callers just borrow the pointer.
    impl_->images.push_back({key, image});
    return image;
}

const ImageDrawInfo* CPaintManagerUI::GetImageDrawInfo(LPCTSTR imageString)
{
    if (imageString == nullptr)
        return nullptr;
    // The whole string is the key, so two spellings of the same image are parsed and kept
    // separately. Each string is parsed once.
    for (const auto& entry : impl_->drawInfos)
        if (entry.first == imageString)
            return entry.second.get();
    impl_->drawInfos.push_back({std::wstring(imageString), std::unique_ptr<ImageDrawInfo>(
                                                               new ImageDrawInfo(ParseImageString(imageString)))});
    // The entry is held through a unique_ptr, so the address stays the same when later strings are
    // added.
    return impl_->drawInfos.back().second.get();
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR controlClass, LPCTSTR list)
{
    if (controlClass == nullptr || list == nullptr)
        return;
    for (auto& entry : impl_->defaults)
        if (entry.first == controlClass) {
            // A second list for the same class replaces the first; the two are not merged.
            entry.second = list;
            return;
        }
    impl_->defaults.push_back({CDuiString(controlClass), CDuiString(list)});
}

// Null means the class has no defaults. The text belongs to the stored entry, so it should be used
// before more defaults are added.
LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR controlClass) const
{
    if (controlClass == nullptr)
        return nullptr;
    for (const auto& entry : impl_->defaults)
        if (entry.first == controlClass)
            return entry.second;
    return nullptr;
}

// ---- message handler ------------------------------------------------------------------------

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    // A copy, because a filter may add or remove filters while it runs.
    const std::vector<IMessageFilterUI*> filters = impl_->preFilters;
    for (IMessageFilterUI* filter : filters) {
        bool handled = false;
        const LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        // The first filter that handles the message ends the round, and lRes is written in that
        // case alone.
        if (handled) {
            lRes = result;
            return true;
        }
    }
    return false;
}

// True means the message is dealt with and lRes holds the answer; false leaves it to the caller.
// Several cases act on a message and still return false, so that normal handling follows.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    Impl& d = *impl_;
    if (d.hwnd == nullptr)
        return false;
    {
        // A copy here too. Filters come before the manager's own handling and can keep a message
        // from it altogether.
        const std::vector<IMessageFilterUI*> filters = d.filters;
        for (IMessageFilterUI* filter : filters) {
            bool handled = false;
            const LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
            if (handled) {
                lRes = result;
                return true;
            }
        }
    }
    switch (uMsg) {
    case WM_UILIB_ASYNCNOTIFY:
        if (!d.asyncQueue.empty()) {
            // Taken out before the delivery, so a message loop run by the handler goes on with the
            // next entry and does not deliver this one twice.
            AsyncNotify pending = d.asyncQueue.front();
            d.asyncQueue.pop_front();
            if (!pending.dropped)
                SendNotify(pending.msg, false);
        }
        lRes = 0;
        return true;
    case WM_ERASEBKGND:
        // Claims the background as erased. PaintTo fills it in the buffer, which avoids flicker.
        lRes = 1;
        return true;
    case WM_PAINT:
        DoPaint();
        lRes = 0;
        return true;
    case WM_PRINTCLIENT: {
        // The caller may ask for a picture before any WM_PAINT came, so the layout is brought up
        // to date first.
        UpdateLayout();
        RECT rc;
        ::GetClientRect(d.hwnd, &rc);
        PaintTo(reinterpret_cast<HDC>(wParam), rc);
        lRes = 0;
        return true;
    }
    case WM_SIZE:
        if (d.root != nullptr) {
            NeedUpdate();
            // NeedUpdate asks for no repaint if a layout was already pending, so the request is
            // made here in any case.
            Invalidate();
            SendEvent(d.root, UIEVENT_WINDOWSIZE, d.lastMouse, wParam, lParam);
        }
        return false;
    case WM_TIMER:
        for (const TimerInfo& t : d.timers)
            if (t.windowId == wParam) {
                // The handler may set or kill timers and so change the list being walked; the
                // return right after keeps the loop from going on over it.
                SendEvent(t.control, UIEVENT_TIMER, d.lastMouse, t.id, lParam);
                lRes = 0;
                return true;
            }
        // Either a timer of the window's own or a late message from a timer already killed.
        return false;
    case WM_MOUSEMOVE: {
        // The macros keep the sign: while the mouse is captured, positions left of or above the
        // window are negative.
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.lastMouse = pt;
        CControlUI* hit = FindControl(pt);
        // While the left button holds a control, the hover chain stays on it.
        SetHover(d.pressed != nullptr ? d.pressed : hit, pt);
        // Worked out again after SetHover, whose handlers may have deleted the control that was
        // hit.
        CControlUI* target = d.pressed != nullptr ? d.pressed : GetHover();
        SendEvent(target, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
        lRes = 0;
        return true;
    }
    case WM_MOUSELEAVE:
        HideToolTip();
        // A pressed control keeps the hover chain even outside the window; the release puts it
        // right.
        if (d.pressed == nullptr)
            SetHover(nullptr, d.lastMouse);
        return false;
    case WM_MOUSEHOVER: {
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* hover = GetHover();
        if (hover != nullptr) {
            SendEvent(hover, UIEVENT_MOUSEHOVER, pt, wParam, lParam);
            // The handler may have deleted the control or moved the hover, so the pointer is
            // compared and not used. During a press no tooltip appears.
            if (GetHover() == hover && d.pressed == nullptr)
                ShowToolTip();
        }
        return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.lastMouse = pt;
        HideToolTip();
        // A click brings the keyboard to a top-level window; a child window leaves the focus where
        // it is.
        if (::GetFocus() != d.hwnd && (::GetWindowLongW(d.hwnd, GWL_STYLE) & WS_CHILD) == 0)
            ::SetFocus(d.hwnd);
        CControlUI* hit = FindControl(pt);
        if (hit == nullptr)
            return false;
        SetHover(hit, pt);
        // A disabled control does not get the focus, though the press is still sent to it.
        if (hit->IsEnabled())
            SetFocus(hit);
        if (uMsg == WM_RBUTTONDOWN) {
            SendEvent(hit, UIEVENT_RBUTTONDOWN, pt, wParam, lParam);
        } else {
            // A double-click counts as a press as well, since Windows sends it in place of the
            // second button-down and a button-up follows.
            d.pressed = hit;
            SetCapture();
            SendEvent(hit, uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, pt, wParam, lParam);
        }
        lRes = 0;
        return true;
    }
    case WM_LBUTTONUP: {
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.lastMouse = pt;
        CControlUI* pressed = d.pressed;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case would
        // otherwise send a second release to the same control.
        d.pressed = nullptr;
        ReleaseCapture();
        // The press did not start on a control here, so there is nobody to tell.
        if (pressed == nullptr)
            return false;
        SendEvent(pressed, UIEVENT_BUTTONUP, pt, wParam, lParam);
        // The hover chain may have stayed on the pressed control; put it under the mouse.
        if (d.hwnd != nullptr)
            SetHover(FindControl(pt), pt);
        lRes = 0;
        return true;
    }
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture; if that is this window itself, the press
        // goes on.
        if (d.pressed != nullptr && reinterpret_cast<HWND>(lParam) != d.hwnd) {
            // Capture lost mid-press: end the press outside the control, so nothing clicks.
            CControlUI* pressed = d.pressed;
            d.pressed = nullptr;
            const RECT& rc = pressed->GetPos();
            // The point lies one pixel beyond the top left corner: for a control at (10, 20) it is
            // (9, 19).
            SendEvent(pressed, UIEVENT_BUTTONUP, {rc.left - 1, rc.top - 1});
        }
        return false;
    case WM_CONTEXTMENU: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* target = d.focus;
        // (-1, -1) means the menu was asked for from the keyboard, and then the focused control
        // gets the event with that point unchanged. Other positions come in screen coordinates.
        if (pt.x != -1 || pt.y != -1) {
            ::ScreenToClient(d.hwnd, &pt);
            target = FindControl(pt);
        }
        if (target == nullptr)
            return false;
        SendEvent(target, UIEVENT_CONTEXTMENU, pt, wParam, lParam);
        lRes = 0;
        return true;
    }
    case WM_MOUSEWHEEL: {
        // Unlike the button and move messages, the wheel message gives screen coordinates.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(d.hwnd, &pt);
        d.lastMouse = pt;
        CControlUI* hit = FindControl(pt);
        if (hit == nullptr)
            return false;
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // One notch is 120: a delta of 360 gives 3 events, and a small step of 40 from a fine
        // wheel still gives 1.
        const int notches = std::max(1, std::abs(delta) / WHEEL_DELTA);
        // Scrolling may bring another control under the mouse or delete this one, so the hit is
        // checked before each event and the remaining notches are dropped if it changed.
        for (int i = 0; i < notches && FindControl(pt) == hit; ++i)
            SendEvent(hit, UIEVENT_SCROLLWHEEL, pt, MAKEWPARAM(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0), delta);
        // Content moved under the mouse.
        SetHover(FindControl(pt), pt);
        lRes = 0;
        return true;
    }
    case WM_SETCURSOR: {
        // Borders and title bar are left to Windows, which shows its own cursors there.
        if (LOWORD(lParam) != HTCLIENT)
            return false;
        // The message carries no position, so the mouse is asked for it.
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(d.hwnd, &pt);
        CControlUI* hit = d.pressed != nullptr ? d.pressed : FindControl(pt);
        if (hit == nullptr)
            return false;
        SendEvent(hit, UIEVENT_SETCURSOR, pt, wParam, lParam);
        // TRUE stops further processing, so the cursor is not replaced by the one of the window
        // class.
        lRes = TRUE;
        return true;
    }
    case WM_SETFOCUS:
        // The tree keeps its focused control while the window is inactive, so that control is told
        // when the keyboard comes back.
        if (d.focus != nullptr)
            SendEvent(d.focus, UIEVENT_SETFOCUS, d.lastMouse);
        return false;
    case WM_KILLFOCUS:
        HideToolTip();
        // d.focus stays as it is; the control just learns that the keyboard went to another
        // window, whose handle is in wParam.
        if (d.focus != nullptr)
            SendEvent(d.focus, UIEVENT_KILLFOCUS, d.lastMouse, wParam);
        return false;
    case WM_KEYDOWN:
        // Tab moves the focus unless Ctrl or Alt is down. A focused control that is not a tab stop
        // gets the key itself instead.
        if (wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0 &&
            (d.focus == nullptr || d.focus->IsTabStop())) {
            // With Shift down the walk goes backwards. If there is no tab stop, the key goes on to
            // the focused control below.
            if (SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0)) {
                lRes = 0;
                return true;
            }
        }
        if (d.focus == nullptr)
            return false;
        SendEvent(d.focus, UIEVENT_KEYDOWN, d.lastMouse, wParam, lParam, static_cast<TCHAR>(wParam));
        lRes = 0;
        return true;
    case WM_KEYUP:
        if (d.focus == nullptr)
            return false;
        SendEvent(d.focus, UIEVENT_KEYUP, d.lastMouse, wParam, lParam, static_cast<TCHAR>(wParam));
        lRes = 0;
        return true;
    case WM_CHAR:
        if (d.focus == nullptr)
            return false;
        if (wParam == VK_TAB && !d.focus->IsTabStop())
            return false;
        SendEvent(d.focus, UIEVENT_CHAR, d.lastMouse, wParam, lParam, static_cast<TCHAR>(wParam));
        lRes = 0;
        return true;
    case WM_SYSKEYDOWN:
        // The control sees the key, but false is returned so that system keys such as Alt+F4 keep
        // working.
        if (d.focus != nullptr)
            SendEvent(d.focus, UIEVENT_SYSKEY, d.lastMouse, wParam, lParam, static_cast<TCHAR>(wParam));
        return false;
    case WM_DESTROY:
        HideToolTip();
        // Done while the window still exists, because ::KillTimer needs its handle.
        RemoveAllTimers();
        return false;
    default:
        return false;
    }
}

}  // namespace UiLib
