/*
 * Lets one system-wide key hide and bring back the main window. PostAtStart only posts the stored
 * key code; Set does the registering and remembers the id in registeredId_, which a later Set or
 * Clear uses to drop that key. OnHotKey keeps no state of its own: the window's current visibility
 * decides which way it switches.
 */
#include "BossKey.h"

#include "VellConfig.h"
#include "WindowMessages.h"

namespace {

constexpr int kMainWidth = 1040;
constexpr int kMainHeight = 767;
constexpr int kShadowSize = 4;

}  // namespace

void CBossKey::PostAtStart(HWND mainWindow)
{
    const CVellConfig config;
    if (!CVellConfig::IsFalse(config.BossKey()))
        return;
    PostMessageW(mainWindow, WM_SET_BOSS_KEY, static_cast<WPARAM>(_wtoi(config.BossNum().c_str())), 0);
}

bool CBossKey::Set(HWND mainWindow, int virtualKey)
{
    if (registeredId_ != -1)
        UnregisterHotKey(mainWindow, registeredId_);
    registeredId_ = virtualKey;
    UINT modifiers = 0;
    UINT key = static_cast<UINT>(virtualKey);
    if (virtualKey == VK_SHIFT) {
        modifiers = MOD_SHIFT;
        key = 0;
    } else if (virtualKey == VK_CONTROL) {
        modifiers = MOD_CONTROL;
    }
    const bool registered = RegisterHotKey(mainWindow, virtualKey, modifiers, key) != FALSE;
    if (!registered)
        OutputDebugStringW(L"Dovreler  CBossKey::Set___RegisterHotKey failed");
    return registered;
}

void CBossKey::Clear(HWND mainWindow, int id)
{
    UnregisterHotKey(mainWindow, id);
    if (registeredId_ != -1 && registeredId_ != id)
        UnregisterHotKey(mainWindow, registeredId_);
}

void CBossKey::OnHotKey(HWND mainWindow, UiLib::CShadowUI& shadow)
{
    const CVellConfig config;
    if (CVellConfig::IsTrue(config.BossKey()))
        return;
    // A minimised window still counts as visible to Windows, so IsIconic is needed to send it to
    // the restore path.
    if (IsWindowVisible(mainWindow) && !IsIconic(mainWindow)) {
        SetWindowPos(mainWindow, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        shadow.SetSize(0);
        return;
    }
    SendMessageW(mainWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
    // On a 1920 x 1080 screen x = (1920 - 1040) / 2 = 440 and y = (1080 - 767) / 2 = 156, rounded
    // down.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
    SetWindowPos(mainWindow, HWND_TOP, x, y, kMainWidth, kMainHeight, SWP_SHOWWINDOW);
    shadow.SetSize(kShadowSize);
}
