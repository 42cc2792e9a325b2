// The boss key: a global hot key of the main window that hides it at once and brings it back.
// Its id is the key's virtual-key code; the settings' BossKey "true" switches it off.
#include "VellMain.h"

#include "VellConfig.h"

namespace {

constexpr int kMainWidth = 1040;
constexpr int kMainHeight = 767;
constexpr int kShadowSize = 4;

}  // namespace

void VellMain::OnSetBossKey(WPARAM virtualKey)
{
    if (registeredBossKey_ != -1)
        UnregisterHotKey(m_hWnd, registeredBossKey_);
    registeredBossKey_ = static_cast<int>(virtualKey);
    // Shift and Ctrl work as modifiers alone; any other key is the hot key by itself. A key
    // another program holds is not registered, and the boss key then does nothing.
    if (virtualKey == VK_SHIFT)
        RegisterHotKey(m_hWnd, registeredBossKey_, MOD_SHIFT, 0);
    else if (virtualKey == VK_CONTROL)
        RegisterHotKey(m_hWnd, registeredBossKey_, MOD_CONTROL, VK_CONTROL);
    else
        RegisterHotKey(m_hWnd, registeredBossKey_, 0, static_cast<UINT>(virtualKey));
}

void VellMain::OnClearBossKey(WPARAM id) { UnregisterHotKey(m_hWnd, static_cast<int>(id)); }

void VellMain::OnBossHotKey()
{
    if (CVellConfig::IsTrue(CVellConfig().BossKey()))
        return;
    if (IsWindowVisible(m_hWnd) && !IsIconic(m_hWnd)) {
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        shadow_.SetSize(0);
        return;
    }
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    SetWindowPos(m_hWnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2, kMainWidth, kMainHeight,
                 SWP_SHOWWINDOW | SWP_NOZORDER);
    shadow_.SetSize(kShadowSize);
}
