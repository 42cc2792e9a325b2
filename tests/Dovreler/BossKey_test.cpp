/*
 * Tests the boss key at three points: what it registers with the system, how the main window
 * reacts to WM_HOTKEY, and what is posted at program start. Registration is observed from outside,
 * by a second window that tries to take the same combination. The reaction tests post WM_HOTKEY
 * themselves, so they need neither a key press nor a registered key. The start tests write raw
 * settings and compare the key codes that the main window recorded.
 */
#include "DialogTest.h"

#include "BossKey.h"
#include "WindowMessages.h"

#include "UiLib/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace UiLib;

namespace {

// A second window that tries to take the same hot keys: the system refuses a combination
// that a window holds already, which shows what the boss key registered.
class HotKeyProbe {
public:
    HotKeyProbe()
    {
        // The window is never shown; it exists to own hot keys. RegisterHotKey accepts only
        // windows of the calling thread, so the probe must be created on the thread that calls
        // Taken.
        hwnd_ = CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    ~HotKeyProbe() { DestroyWindow(hwnd_); }
    HotKeyProbe(const HotKeyProbe&) = delete;
    HotKeyProbe& operator=(const HotKeyProbe&) = delete;

    // True when the combination is taken by another window.
    bool Taken(UINT modifiers, UINT vk)
    {
        // A successful attempt is undone at once, otherwise the probe itself would hold the
        // combination and the boss key could not take it afterwards.
        if (RegisterHotKey(hwnd_, 0x7000, modifiers, vk)) {
            UnregisterHotKey(hwnd_, 0x7000);
            return false;
        }
        // Only this error means that somebody else holds the combination; a failure for another
        // reason is not reported as taken.
        return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
    }

private:
    HWND hwnd_;
};

struct RegisterCase {
    const char* name;
    int key;
    UINT modifiers;  // what the boss key must hold
    UINT vk;
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class BossKeyRegistration : public DialogTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(BossKeyRegistration, HoldsTheKeyWithItsModifier)
{
    const RegisterCase& c = GetParam();
    HotKeyProbe probe;
    // Were the combination held already, the check after Set would pass without the boss key
    // having done anything.
    ASSERT_FALSE(probe.Taken(c.modifiers, c.vk)) << "the combination is held before the test";
    EXPECT_TRUE(main_.bossKey.Set(Main(), c.key));
    EXPECT_EQ(main_.bossKey.RegisteredId(), c.key);
    EXPECT_TRUE(probe.Taken(c.modifiers, c.vk));
    // The exclusive or flips Alt alone: for the letter case 0 becomes MOD_ALT, so Alt+B must still
    // be free while B is held.
    EXPECT_FALSE(probe.Taken(c.modifiers ^ MOD_ALT, c.vk)) << "only that combination";
    // This succeeds only if the window registered a hot key under this very id, and it also frees
    // the combination for the next case.
    EXPECT_TRUE(UnregisterHotKey(Main(), c.key)) << "registered under the key's code as id";
}

// Shift is expected as a bare modifier with virtual key 0, Ctrl as its modifier plus its own key
// code, and ordinary keys without a modifier.
INSTANTIATE_TEST_SUITE_P(Keys, BossKeyRegistration,
                         ::testing::Values(RegisterCase{"shift", VK_SHIFT, MOD_SHIFT, 0},
                                           RegisterCase{"ctrl", VK_CONTROL, MOD_CONTROL, VK_CONTROL},
                                           RegisterCase{"letter", 'B', 0, 'B'},
                                           RegisterCase{"f9", VK_F9, 0, VK_F9}));

TEST_F(DialogTest, ANewBossKeyReplacesTheOldOne)
{
    HotKeyProbe probe;
    main_.bossKey.Set(Main(), 'B');
    // There is no Clear in between, so Set itself has to give up B when it takes C.
    main_.bossKey.Set(Main(), 'C');
    EXPECT_FALSE(probe.Taken(0, 'B'));
    EXPECT_TRUE(probe.Taken(0, 'C'));
    EXPECT_EQ(main_.bossKey.RegisteredId(), 'C');
    main_.bossKey.Clear(Main(), 'C');
    EXPECT_FALSE(probe.Taken(0, 'C'));
}

TEST_F(DialogTest, SwitchingTheBossKeyOffFreesTheHeldKeyToo)
{
    HotKeyProbe probe;
    main_.bossKey.Set(Main(), 'B');
    // The dialog names the key chosen last, which may differ from the one held.
    main_.bossKey.Clear(Main(), 'D');
    EXPECT_FALSE(probe.Taken(0, 'B'));
    // Switching it on again registers anew.
    EXPECT_TRUE(main_.bossKey.Set(Main(), 'B'));
    EXPECT_TRUE(probe.Taken(0, 'B'));
    main_.bossKey.Clear(Main(), 'B');
}

// The main window as the boss key should leave it: hidden, or shown centred at 1040 x 767.
void ExpectRestoredCentred(HWND hwnd)
{
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IsIconic(hwnd));
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // On a 1920 x 1080 screen this gives left (1920 - 1040) / 2 = 440 and top (1080 - 767) / 2 =
    // 156, the half pixel being dropped.
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 1040) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 767) / 2);
    EXPECT_EQ(rc.right - rc.left, 1040);
    EXPECT_EQ(rc.bottom - rc.top, 767);
}

TEST_F(DialogTest, TheHotKeyHidesTheWindowAndBringsItBackCentred)
{
    config_.SetBossKeyOff(false);
    ASSERT_TRUE(IsWindowVisible(Main()));
    // The message's wParam is the hot key's id, which for the boss key is the key code. It is
    // posted, so the window handles it only while Pump runs.
    PostMessageW(Main(), WM_HOTKEY, 'B', 0);
    Pump(200);
    EXPECT_FALSE(IsWindowVisible(Main()));
    // The shadow is a window of its own and has to vanish with the main window; its size goes to 0
    // and returns to 4 on the second press.
    EXPECT_EQ(main_.shadow.GetSize(), 0);
    EXPECT_FALSE(IsWindowVisible(main_.shadow.GetHWND()));

    PostMessageW(Main(), WM_HOTKEY, 'B', 0);
    Pump(200);
    ExpectRestoredCentred(Main());
    EXPECT_EQ(main_.shadow.GetSize(), 4);
    EXPECT_EQ(main_.hotKeys, 2);
}

TEST_F(DialogTest, TheHotKeyRestoresAMinimisedWindow)
{
    // A minimised window still counts as visible for IsWindowVisible, so this single press must
    // restore it and not hide it.
    ShowWindow(Main(), SW_MINIMIZE);
    Pump(200);
    ASSERT_TRUE(IsIconic(Main()));
    PostMessageW(Main(), WM_HOTKEY, 'B', 0);
    Pump(300);
    ExpectRestoredCentred(Main());
}

struct HotKeySwitchCase {
    const char* name;
    const wchar_t* bossKey;
    bool acts;
};

void PrintTo(const HotKeySwitchCase& c, std::ostream* os) { *os << c.name; }

class HotKeySwitch : public DialogTest, public ::testing::WithParamInterface<HotKeySwitchCase> {};

TEST_P(HotKeySwitch, ActsUnlessTheBossKeyIsOff)
{
    // The stored value has the sense of "off": true disables the key, and a null pointer stands
    // for a setting that was never written.
    files_.WriteRaw(L"BossKey", L"key", GetParam().bossKey);
    PostMessageW(Main(), WM_HOTKEY, 'B', 0);
    Pump(200);
    EXPECT_EQ(IsWindowVisible(Main()) == FALSE, GetParam().acts);
}

// Only the exact text true stops the key from acting; TRUE and a missing setting leave it working.
INSTANTIATE_TEST_SUITE_P(Settings, HotKeySwitch,
                         ::testing::Values(HotKeySwitchCase{"off", L"true", false},
                                           HotKeySwitchCase{"on", L"false", true},
                                           HotKeySwitchCase{"off_other_case", L"TRUE", true},
                                           HotKeySwitchCase{"never_set", nullptr, true}));

struct StartCase {
    const char* name;
    const wchar_t* bossKey;
    const wchar_t* bossNum;
    // The key codes expected in the main window's record, in order; empty when nothing may be
    // posted.
    std::vector<int> posted;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class BossKeyAtStart : public DialogTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(BossKeyAtStart, IsPostedOnlyWhenSwitchedOn)
{
    files_.WriteRaw(L"BossKey", L"key", GetParam().bossKey);
    files_.WriteRaw(L"BossNum", L"number", GetParam().bossNum);
    CBossKey::PostAtStart(Main());
    Pump(200);
    EXPECT_EQ(main_.setBossKeys, GetParam().posted);
    // Clears whichever key is held now, so that no hot key is left over for the next case.
    main_.bossKey.Clear(Main(), main_.bossKey.RegisteredId());
}

// The start is stricter than the WM_HOTKEY handling: only the exact text false posts, so a missing
// setting posts nothing here although the key would act there. The number 66 arrives as code 66,
// and a missing number as 0.
INSTANTIATE_TEST_SUITE_P(Settings, BossKeyAtStart,
                         ::testing::Values(StartCase{"on", L"false", L"66", {66}},
                                           StartCase{"on_without_key", L"false", nullptr, {0}},
                                           StartCase{"off", L"true", L"66", {}},
                                           StartCase{"other_case", L"FALSE", L"66", {}},
                                           StartCase{"never_set", nullptr, nullptr, {}}));

}  // namespace
