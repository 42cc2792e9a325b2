/*
 * Draws a soft shadow around a window with a second, layered window that sits just behind it.
 * Create ties the shadow to the manager's paint window and registers a message filter, and from
 * then on setters and filtered messages both lead to Update. Update hides the shadow, moves it, or
 * renders a new picture, depending on the owner's state and on what has changed. The dirty_ flag
 * and the rendered_ size record whether the last picture still fits, so a plain move costs no
 * rendering.
 */
#include "UiLib/ShadowUI.h"

#include "UiLib/PaintManagerUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace UiLib {

namespace {

constexpr LPCWSTR kShadowClass = L"UiLibShadowWnd";

// The class is shared by the shadows of a process, so finding it already registered counts as
// success. DefWindowProcW is enough because the picture comes from UpdateLayeredWindow and not
// from painting.
bool RegisterShadowClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = kShadowClass;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

CShadowUI::CShadowUI() = default;

// The filter goes first, so that destroying the shadow window cannot lead back into this object
// through the manager. The manager is held as a plain pointer and must still exist here.
CShadowUI::~CShadowUI()
{
    if (manager_ != nullptr)
        manager_->RemoveMessageFilter(this);
    if (hwnd_ != nullptr)
        ::DestroyWindow(hwnd_);
}

void CShadowUI::ShowShadow(bool show)
{
    show_ = show;
    Update();
}

bool CShadowUI::IsShowShadow() const { return show_; }

// Works once per live shadow window and needs a manager that already has its paint window. The
// extended styles let mouse input fall through to what lies below, keep the shadow from being
// activated and keep it off the taskbar. The window starts hidden with zero size; Update gives it
// both size and position.
bool CShadowUI::Create(CPaintManagerUI* manager)
{
    if (manager == nullptr || manager->GetPaintWindow() == nullptr || hwnd_ != nullptr)
        return false;
    if (!RegisterShadowClass())
        return false;
    manager_ = manager;
    owner_ = manager->GetPaintWindow();
    // Not owned by the window: an owned window would stay in front of it.
    hwnd_ = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kShadowClass,
                              nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, CPaintManagerUI::GetInstance(), nullptr);
    if (hwnd_ == nullptr)
        return false;
    manager_->AddMessageFilter(this);
    Update();
    return true;
}

bool CShadowUI::SetSize(int size)
{
    if (size < 0 || size > 20)
        return false;
    size_ = size;
    dirty_ = true;
    Update();
    return true;
}

bool CShadowUI::SetSharpness(int sharpness)
{
    if (sharpness < 0 || sharpness > 20)
        return false;
    sharpness_ = sharpness;
    dirty_ = true;
    Update();
    return true;
}

bool CShadowUI::SetDarkness(BYTE darkness)
{
    darkness_ = darkness;
    dirty_ = true;
    Update();
    return true;
}

// The offset moves the shadow window without altering its pixels, so dirty_ stays as it is and
// Update can take its cheap path. Values outside -20 to 20 are refused and the old offset is kept.
bool CShadowUI::SetPosition(int x, int y)
{
    if (x < -20 || x > 20 || y < -20 || y > 20)
        return false;
    x_ = x;
    y_ = y;
    Update();
    return true;
}

bool CShadowUI::SetColor(COLORREF color)
{
    color_ = color;
    dirty_ = true;
    Update();
    return true;
}

int CShadowUI::GetSize() const { return size_; }

HWND CShadowUI::GetHWND() const { return hwnd_; }

void CShadowUI::Update()
{
    if (hwnd_ == nullptr || owner_ == nullptr)
        return;
    // A minimised or maximised owner gets no shadow, and neither does a size of 0, which leaves no
    // band to draw.
    const bool visible = show_ && size_ > 0 && ::IsWindowVisible(owner_) && !::IsIconic(owner_) &&
                         !::IsZoomed(owner_);
    if (!visible) {
        ::ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    RECT rc;
    ::GetWindowRect(owner_, &rc);
    // The band is added on both sides: an owner 300 wide with size_ 10 gives a picture 320 wide.
    const int w = rc.right - rc.left + 2 * size_;
    const int h = rc.bottom - rc.top + 2 * size_;
    if (!dirty_ && rendered_.cx == w && rendered_.cy == h) {
        // Only moved: the layered window keeps its picture.
        ::SetWindowPos(hwnd_, owner_, rc.left - size_ + x_, rc.top - size_ + y_, 0, 0,
                       SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return;
    }
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, so that pixels[y * w + x] counts rows from the
    // top.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP dib = ::CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr) {
        ::ReleaseDC(nullptr, screen);
        return;
    }
    // Alpha is the darkness at the window's edge, fading out over the last 'sharpness' pixels
    // of the shadow's band; the window's own area is left clear.
    DWORD* pixels = static_cast<DWORD*>(bits);
    // At least 1, since it divides below, and no wider than the band itself.
    const int fade = std::max(1, std::min(sharpness_, size_));
    const BYTE r = GetRValue(color_), g = GetGValue(color_), b = GetBValue(color_);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance in pixels outside the owner's area, 0 within it. With size_ 5 and w 30,
            // columns 5 to 24 give 0, column 4 gives 1 and column 25 gives 1. Taking both axes
            // together rounds the corners.
            const int dx = std::max(0, std::max(size_ - x, x - (w - 1 - size_)));
            const int dy = std::max(0, std::max(size_ - y, y - (h - 1 - size_)));
            const bool inside = dx == 0 && dy == 0;
            DWORD alpha = 0;
            if (!inside) {
                const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                const double outer = size_ - distance;  // pixels left to the band's outer edge
                // With size_ 10, sharpness_ 4 and darkness_ 200, a pixel at distance 8 has 2
                // pixels left, so k is 0.5 and alpha 100.
                const double k = outer <= 0 ? 0.0 : std::min(1.0, outer / fade);
                alpha = static_cast<DWORD>(darkness_ * k);
            }
            // AC_SRC_ALPHA expects colour channels already multiplied by alpha; a red of 255 at
            // alpha 100 is stored as 100.
            pixels[y * w + x] =
                (alpha << 24) | ((r * alpha / 255) << 16) | ((g * alpha / 255) << 8) | (b * alpha / 255);
        }
    HDC memory = ::CreateCompatibleDC(screen);
    const HGDIOBJ old = ::SelectObject(memory, dib);
    POINT dst = {rc.left - size_ + x_, rc.top - size_ + y_};
    SIZE size = {w, h};
    POINT src = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The picture is recorded as current only on success, so after a failure the next Update
    // renders again.
    if (::UpdateLayeredWindow(hwnd_, screen, &dst, &size, memory, &src, 0, &blend, ULW_ALPHA)) {
        rendered_ = size;
        dirty_ = false;
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
    ::ReleaseDC(nullptr, screen);
    // Just behind the window.
    ::SetWindowPos(hwnd_, owner_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT CShadowUI::MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& handled)
{
    // The shadow only watches these messages; leaving them unhandled lets the owner's normal
    // processing go on.
    handled = false;
    switch (uMsg) {
    case WM_WINDOWPOSCHANGED:
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
        Update();
        break;
    case WM_DESTROY:
        // The shadow is not owned, so the system does not destroy it with the window. Clearing
        // hwnd_ turns later Update calls into no-ops and stops the destructor from destroying it
        // twice.
        if (hwnd_ != nullptr) {
            ::DestroyWindow(hwnd_);
            hwnd_ = nullptr;
        }
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace UiLib
