// The boss key: a global hot key of the main window that hides the window at once and brings
// it back centred. Its switch and key live in the settings file (BossKey "true" = off,
// "false" = on; BossNum = the virtual-key code, which is also the hot key's id).
#pragma once

#include <UiLib/UiLib.h>

#include <windows.h>

class CBossKey {
public:
    // At start: posts WM_SET_BOSS_KEY with the stored key when the boss key is exactly "false".
    static void PostAtStart(HWND mainWindow);

    // WM_SET_BOSS_KEY: drops the hot key registered last and registers the key under its own
    // code as id: Shift as the Shift modifier alone, Ctrl as Ctrl with the Ctrl modifier, any
    // other key with no modifier. False when the system refused it (another program holds it).
    bool Set(HWND mainWindow, int virtualKey);

    // WM_CLEAR_BOSS_KEY: drops the hot key with that id, and the one registered last, so that
    // a switched-off boss key holds no key.
    void Clear(HWND mainWindow, int id);

    // WM_HOTKEY: unless the boss key is off, hides the visible main window (shadow size 0), or
    // restores a hidden or minimised one centred at 1040 x 767 (shadow size 4).
    static void OnHotKey(HWND mainWindow, UiLib::CShadowUI& shadow);

    // The id of the hot key registered last; -1 before the first Set.
    int RegisteredId() const { return registeredId_; }

private:
    int registeredId_ = -1;
};
