/*
 * Drives two edit controls with simulated clicks, typed characters and virtual keys, and reads
 * back their text, caret and focus. The fixture builds and lays out a new window for each test,
 * then keeps pointers to the two edits, which belong to that window's control tree. A test first
 * clicks an edit to give it the focus, because typing and keys go to the window and not to a named
 * control.
 */
#include "UiTestHost.h"

#include <gtest/gtest.h>

using namespace UiLib;

namespace {

class EditTest : public ::testing::Test {
protected:
    EditTest() : window_(400, 100)
    {
        window_.Build(LR"(<VerticalLayout>
                            <Edit name="EditAccount" height="30"/>
                            <Edit name="EditPassword" height="30" password="true" maxchar="8"/>
                          </VerticalLayout>)");
        // Clicks aim at control rectangles, which this pass sets, so it has to run before any test
        // body.
        window_.Layout();
        account_ = window_.FindAs<CEditUI>(L"EditAccount");
        password_ = window_.FindAs<CEditUI>(L"EditPassword");
    }

    HeadlessWindow window_;
    CEditUI* account_ = nullptr;
    CEditUI* password_ = nullptr;
};

}  // namespace

TEST_F(EditTest, TypesMovesTheCaretAndDeletes)
{
    window_.Click(account_);
    EXPECT_EQ(window_.pm.GetFocus(), account_);
    window_.Type(L"abc中文");
    EXPECT_EQ(account_->GetText(), L"abc中文");
    window_.Key(VK_LEFT);
    // The caret goes from 5 to 3, between c and 中, so the dash lands there and the caret moves on
    // to 4. Two backspaces then take the dash and the c.
    window_.Key(VK_LEFT);
    window_.Type(L"-");
    EXPECT_EQ(account_->GetText(), L"abc-中文");
    window_.Type(L"\b\b");
    EXPECT_EQ(account_->GetText(), L"ab中文");
    window_.Key(VK_HOME);
    window_.Key(VK_DELETE);
    EXPECT_EQ(account_->GetText(), L"b中文");
    window_.Key(VK_END);
    window_.Type(L"!");
    EXPECT_EQ(account_->GetText(), L"b中文!");
    // In b中文! the range from 1 to 3 covers the two Chinese characters; typing replaces the
    // selection.
    account_->SetSel(1, 3);
    window_.Type(L"x");
    EXPECT_EQ(account_->GetText(), L"bx!");
}

TEST_F(EditTest, PasswordFieldKeepsTheTextWithinItsLimit)
{
    window_.Click(password_);
    window_.Type(L"secret123456");
    // The limit of 8 cuts typed text and SetText alike, and GetText returns the real characters
    // even in password mode.
    EXPECT_EQ(password_->GetText(), L"secret12");
    EXPECT_TRUE(password_->IsPasswordMode());
    password_->SetText(L"0123456789");
    EXPECT_EQ(password_->GetText(), L"01234567");
}

TEST_F(EditTest, TabMovesTheFocusBetweenEditsAndClickPlacesTheCaret)
{
    window_.Click(account_);
    window_.Key(VK_TAB);
    EXPECT_EQ(window_.pm.GetFocus(), password_);
    window_.Key(VK_TAB);
    EXPECT_EQ(window_.pm.GetFocus(), account_);
    account_->SetText(L"abcdef");
    const RECT& rc = account_->GetPos();
    window_.Click({rc.left + 1, (rc.top + rc.bottom) / 2});
    EXPECT_EQ(account_->GetSelStart(), 0);
    // Near the right edge the click lies beyond the six letters, so the caret goes to the end of
    // the text.
    window_.Click({rc.right - 2, (rc.top + rc.bottom) / 2});
    EXPECT_EQ(account_->GetSelStart(), 6);
}

TEST_F(EditTest, ReadOnlyIgnoresTypingAndEnterSendsReturn)
{
    std::vector<std::string> log;
    NotifyRecorder recorder(&log);
    window_.pm.AddNotifier(&recorder);
    account_->SetText(L"fixed");
    account_->SetReadOnly(true);
    window_.Click(account_);
    window_.Type(L"zz\b");
    window_.Key(VK_DELETE);
    EXPECT_EQ(account_->GetText(), L"fixed");
    window_.Key(VK_RETURN);
    // Return is the last key sent, so its notification must be the newest entry, even on a
    // read-only edit.
    EXPECT_EQ(log.back(), "return:EditAccount");
}
