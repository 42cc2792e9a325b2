/*
 * Drives the boss-key dialog through its modal loop and checks what it shows, stores and asks of
 * the main window. A test first writes the two stored settings, then hands RunDialog a script that
 * posts keys and clicks while the dialog is open, and afterwards compares config_ with the calls
 * recorded in main_. The stored switch is inverted: "true" means the boss key is off. Hot keys are
 * really registered with Windows, so a test that sets one also gives it back before it ends.
 */
#include "DialogTest.h"

#include "SetBossWnd.h"

#include "UiLib/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace UiLib;

namespace {

// The lookups go by window class on each call and find the dialog only while it is open, so
// Dialog, Click and Label belong inside the script given to RunDialog.
class BossDialogTest : public DialogTest {
protected:
    void Store(const wchar_t* bossKey, const wchar_t* bossNum)
    {
        files_.WriteRaw(L"BossKey", L"key", bossKey);
        files_.WriteRaw(L"BossNum", L"number", bossNum);
    }
    // Runs the boss-key dialog as the main window does, with script acting inside it.
    void RunDialog(std::function<void()> script)
    {
        // The script has to be queued first: RunBossKeyDialog does not return until the dialog has
        // ended, so the script must also close it.
        ActInsideModalLoop(std::move(script));
        RunBossKeyDialog();
        // Lets the main window handle what was posted during closing, so that the recorded calls
        // are complete when the expectations read them.
        Pump(200);
    }
    static CPaintManagerUI* Dialog() { return DialogManager(L"BossWnd"); }
    static HWND Window() { return FindDialog(L"BossWnd"); }
    // The click is posted, not carried out here. A script that reads its effect must pump messages
    // first.
    static void Click(const wchar_t* name) { PostClickOn(Window(), Dialog()->FindControl(name)); }
    static CDuiString Label() { return TextOf(Dialog(), L"LaHotKey"); }
};

struct InitCase {
    const char* name;
    const wchar_t* bossKey;
    const wchar_t* bossNum;
    // Expected selected state of opCode; selected means the boss key is switched off.
    bool off;
    const wchar_t* label;
};

void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class BossDialogInit : public BossDialogTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(BossDialogInit, ShowsTheStoredKeyAndSwitch)
{
    const InitCase& c = GetParam();
    Store(c.bossKey, c.bossNum);
    // Starts as the opposite of the expected value, so a script that did not run fails the
    // comparison.
    bool off = !c.off;
    CDuiString label;
    RunDialog([&] {
        off = In<COptionUI>(Dialog(), L"opCode")->IsSelected();
        // The text is copied out here because the control is gone once RunDialog returns.
        label = Label();
        Click(L"BtnNo");
    });
    EXPECT_EQ(off, c.off);
    EXPECT_EQ(label, c.label);
}

// The stored number is a decimal virtual-key code: 116 is F5 and 121 is F10, while letters and
// digits use their character code, 65 for A and 48 for 0. "TRUE" is not the exact text "true", so
// that case shows the switch as on.
INSTANTIATE_TEST_SUITE_P(Settings, BossDialogInit,
                         ::testing::Values(InitCase{"off_f5", L"true", L"116", true, L"F5"},
                                           InitCase{"on_letter", L"false", L"65", false, L"A"},
                                           InitCase{"on_digit", L"false", L"48", false, L"0"},
                                           InitCase{"ctrl", L"false", L"17", false, L"Ctrl"},
                                           InitCase{"f10", L"false", L"121", false, L"F10"},
                                           InitCase{"off_other_case", L"TRUE", L"27", false, L"Esc"},
                                           InitCase{"never_set", nullptr, nullptr, false, L""}));

struct KeyCase {
    const char* name;
    UINT vk;
    bool system;           // WM_SYSKEYDOWN: a key with Alt, or F10 alone
    const wchar_t* label;  // LaHotKey afterwards
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class BossDialogKey : public BossDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BossDialogKey, IsCapturedShownAndStoredOnYes)
{
    const KeyCase& c = GetParam();
    // None of the cases uses Q, so a label that still reads Q shows that the key did not change
    // it.
    Store(L"false", L"81");  // Q
    CDuiString label;
    bool openAfterKey = false;
    RunDialog([&] {
        // The last argument tells an Alt combination from F10: 'A' with system set gives true,
        // while F10 gives false because Windows sends WM_SYSKEYDOWN for it without Alt.
        PostKey(Window(), c.vk, c.system, c.system && c.vk != VK_F10);
        // The key is only posted, so it has to be processed before the label is read.
        Pump(200);
        label = Label();
        openAfterKey = Window() != nullptr;
        Click(L"BtnYes");
    });
    EXPECT_EQ(label, c.label);
    EXPECT_TRUE(openAfterKey) << "no key closes the dialog";
    // The stored number follows the key even where the label does not: Alt+A leaves Q on the label
    // but stores 65.
    EXPECT_EQ(config_.BossNum(), std::to_wstring(c.vk));
    EXPECT_EQ(config_.BossKey(), L"false");
    EXPECT_EQ(main_.setBossKeys, std::vector<int>{static_cast<int>(c.vk)});
    EXPECT_TRUE(main_.clearBossKeys.empty());
    EXPECT_EQ(main_.dialogsClosed, 1);
    // Hot keys are system-wide, so a key left registered could make a later registration fail. The
    // key code serves as the hot-key id.
    main_.bossKey.Clear(Main(), static_cast<int>(c.vk));
}

// Escape and Return normally cancel or confirm a dialog; here they must be captured like other
// keys and leave it open.
INSTANTIATE_TEST_SUITE_P(Keys, BossDialogKey,
                         ::testing::Values(KeyCase{"f5", VK_F5, false, L"F5"},
                                           KeyCase{"letter", 'A', false, L"A"},
                                           KeyCase{"alt_letter_keeps_the_label", 'A', true, L"Q"},
                                           KeyCase{"f10", VK_F10, true, L"F10"},
                                           KeyCase{"escape", VK_ESCAPE, false, L"Esc"},
                                           KeyCase{"return", VK_RETURN, false, L"Return"},
                                           KeyCase{"space", VK_SPACE, false, L"Space"},
                                           KeyCase{"shift", VK_SHIFT, false, L"Shift"}));

TEST_F(BossDialogTest, YesWithoutAKeyKeepsTheStoredKey)
{
    Store(L"true", L"66");
    RunDialog([&] {
        Click(L"opCode");  // off -> on
        Pump(100);
        Click(L"BtnYes");
    });
    // Clicking opCode turned the stored "true" into "false", which means on, so the unchanged key
    // 66 is registered.
    EXPECT_EQ(config_.BossKey(), L"false");
    EXPECT_EQ(config_.BossNum(), L"66");
    EXPECT_EQ(main_.setBossKeys, std::vector<int>{66});
    main_.bossKey.Clear(Main(), 66);
}

TEST_F(BossDialogTest, SwitchedOffItStoresTrueAndClearsTheKey)
{
    Store(L"false", L"66");
    RunDialog([&] {
        // No pump is needed before the click: posted messages are handled in order, so the key C
        // arrives first.
        PostKey(Window(), 'C');
        Click(L"opCode");
        Pump(100);
        Click(L"BtnYes");
    });
    EXPECT_EQ(config_.BossKey(), L"true");
    EXPECT_EQ(config_.BossNum(), L"67");
    // The clear request carries the newly chosen 67, not the 66 that was stored before.
    EXPECT_EQ(main_.clearBossKeys, std::vector<int>{67});
    EXPECT_TRUE(main_.setBossKeys.empty());
}

TEST_F(BossDialogTest, WithoutAStoredKeyYesStoresKeyZero)
{
    // Store is not called, so there is no number to read, and Yes then saves and registers 0.
    RunDialog([&] { Click(L"BtnYes"); });
    EXPECT_EQ(config_.BossKey(), L"false");
    EXPECT_EQ(config_.BossNum(), L"0");
    EXPECT_EQ(main_.setBossKeys, std::vector<int>{0});
    main_.bossKey.Clear(Main(), 0);
}

// The parameter is the name of the button that dismisses the dialog.
class BossDialogCancel : public BossDialogTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(BossDialogCancel, StoresNothing)
{
    Store(L"false", L"66");
    RunDialog([&] {
        // Both the key and the switch are changed before leaving, so a leak of either one into the
        // settings would show.
        PostKey(Window(), 'C');
        Click(L"opCode");
        Pump(100);
        Click(GetParam());
    });
    EXPECT_EQ(config_.BossKey(), L"false");
    EXPECT_EQ(config_.BossNum(), L"66");
    EXPECT_TRUE(main_.setBossKeys.empty());
    EXPECT_TRUE(main_.clearBossKeys.empty());
    // Cancelling still reports the closed dialog to the main window, once.
    EXPECT_EQ(main_.dialogsClosed, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BossDialogCancel, ::testing::Values(L"BtnNo", L"BtnClose"));

TEST_F(BossDialogTest, AKeyChosenInTheDialogBecomesTheHotKey)
{
    Store(L"false", L"66");
    RunDialog([&] {
        PostKey(Window(), VK_F7);
        Click(L"BtnYes");
    });
    // Stops the test here on a mismatch, because the lines below rely on F7 being registered.
    ASSERT_EQ(main_.setBossKeys, std::vector<int>{VK_F7});
    EXPECT_EQ(main_.bossKey.RegisteredId(), VK_F7);
    // UnregisterHotKey succeeds only for an id this window has registered, so it proves the
    // registration. It also releases F7, which is why no Clear follows.
    EXPECT_TRUE(UnregisterHotKey(Main(), VK_F7)) << "the main window holds F7";
    // The system's message for it hides the main window.
    PostMessageW(Main(), WM_HOTKEY, VK_F7, 0);
    Pump(200);
    EXPECT_FALSE(IsWindowVisible(Main()));
}

TEST(BossKeyNameTest, NamesTheSpecialKeysOnly)
{
    EXPECT_STREQ(BossKeyName(13), L"Return");
    EXPECT_STREQ(BossKeyName(16), L"Shift");
    EXPECT_STREQ(BossKeyName(17), L"Ctrl");
    EXPECT_STREQ(BossKeyName(20), L"CapsLock");
    EXPECT_STREQ(BossKeyName(27), L"Esc");
    EXPECT_STREQ(BossKeyName(32), L"Space");
    EXPECT_STREQ(BossKeyName(93), L"Menu");
    // Function keys are consecutive codes: f = 1 gives 112 for F1, f = 12 gives 123 for F12.
    for (int f = 1; f <= 12; ++f)
        EXPECT_EQ(std::wstring(BossKeyName(111 + f)), L"F" + std::to_wstring(f));
    // 111 and 124 are the neighbours just outside the F1 to F12 range. Digits and letters give
    // null too, so a caller must handle null and name those keys another way.
    for (int code : {0, 18, 48, 65, 90, 111, 124, 255})
        EXPECT_EQ(BossKeyName(code), nullptr) << code;
}

}  // namespace
