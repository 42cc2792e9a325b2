#include "UiTestHost.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace UiLib;

namespace {

// A page that registers itself as a notifier while the window's skin is built, as a plug-in
// page does.
class Page : public CContainerUI, public INotifyUI {
public:
    // Registering in the constructor puts the page ahead of a notifier that is added after Build()
    // returns.
    Page(CPaintManagerUI& pm, std::vector<std::string>* log) : log_(log) { pm.AddNotifier(this); }
    void Notify(TNotifyUI& msg) override
    {
        // A null sender is logged as "-", while a sender without a name leaves nothing after the
        // colon, so the two cases can be told apart.
        log_->push_back("page " + Narrow(msg.sType) + ":" + (msg.pSender ? Narrow(msg.pSender->GetName()) : "-"));
    }

private:
    std::vector<std::string>* log_;
};

class PageCallback : public IDialogBuilderCallback {
public:
    PageCallback(CPaintManagerUI& pm, std::vector<std::string>* log) : pm_(pm), log_(log) {}
    CControlUI* CreateControl(LPCTSTR className) override
    {
        // Only "Page" is made here; nullptr for another class name leaves that element to the
        // builder.
        return wcscmp(className, L"Page") == 0 ? new Page(pm_, log_) : nullptr;
    }

private:
    CPaintManagerUI& pm_;
    std::vector<std::string>* log_;
};

// OpA, OpB and OpC share a group, so selecting one clears the others. The option called check has
// no group and toggles like a check box.
const wchar_t kTabs[] = LR"(
    <VerticalLayout>
      <HorizontalLayout height="30">
        <Option name="OpA" group="tabs" width="60" selected="true"/>
        <Option name="OpB" group="tabs" width="60"/>
        <Option name="OpC" group="tabs" width="60"/>
        <Option name="check" width="60"/>
        <Button name="btn" width="60"/>
      </HorizontalLayout>
      <Page name="page"/>
    </VerticalLayout>)";

}  // namespace

TEST(Notify, NotifiersRunInRegistrationOrderAndWindowInitComesOnce)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    PageCallback callback(window.pm, &log);
    window.Build(kTabs, &callback);
    NotifyRecorder windowRecorder(&log, "window ");
    window.pm.AddNotifier(&windowRecorder);  // after the build, as the window registers
    window.Layout();
    // Forces a second layout, which must not send windowinit again: the log holds it once for each
    // notifier.
    window.pm.NeedUpdate();
    window.Layout();
    window.Click(window.Find(L"btn"));
    // The root layout sends windowinit and has no name, hence the empty end of the first two
    // entries.
    EXPECT_EQ(log, (std::vector<std::string>{"page windowinit:", "window windowinit:", "page click:btn",
                                             "window click:btn"}));
}

struct SelectCase {
    const char* name;
    const wchar_t* click;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument type and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class SelectChanged : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectChanged, IsSentOnlyForARealChange)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    PageCallback callback(window.pm, &log);
    window.Build(kTabs, &callback);
    window.Layout();
    // Drops the windowinit entry that the first layout produced, so only the click's effects are
    // compared.
    log.clear();
    window.Click(window.Find(GetParam().click));
    EXPECT_EQ(log, GetParam().expected);
}

// A click is reported in each case, but selectchanged follows only if the state changed: OpA
// starts out selected, so clicking it gives one entry where OpB gives two. The lambda turns the
// case name into the test's suffix, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, SelectChanged,
    ::testing::Values(SelectCase{"newGroupMember", L"OpB", {"page click:OpB", "page selectchanged:OpB"}},
                      SelectCase{"alreadySelected", L"OpA", {"page click:OpA"}},
                      SelectCase{"checkBoxOn", L"check", {"page click:check", "page selectchanged:check"}}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

TEST(Notify, GroupPeersAreClearedQuietlyAndCheckBoxesReportBothWays)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    PageCallback callback(window.pm, &log);
    window.Build(kTabs, &callback);
    window.Layout();
    COptionUI* a = window.FindAs<COptionUI>(L"OpA");
    COptionUI* c = window.FindAs<COptionUI>(L"OpC");
    log.clear();
    c->Selected(true);
    EXPECT_TRUE(c->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    // Selecting OpC again changes nothing and so adds no entry. The first call cleared OpA, and
    // the missing entry for OpA shows that a peer loses its selection without a notification.
    c->Selected(true);
    EXPECT_EQ(log, (std::vector<std::string>{"page selectchanged:OpC"}));
    log.clear();
    COptionUI* check = window.FindAs<COptionUI>(L"check");
    window.Click(check);
    window.Click(check);
    EXPECT_FALSE(check->IsSelected());
    EXPECT_EQ(log, (std::vector<std::string>{"page click:check", "page selectchanged:check", "page click:check",
                                             "page selectchanged:check"}));
}

TEST(Notify, CodeMaySendWithoutSenderAndAnyWParam)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    std::vector<WPARAM> wParams;
    PageCallback callback(window.pm, &log);
    window.Build(kTabs, &callback);
    // The log holds only type and sender, so a second notifier collects wParam. The call that
    // passes none must arrive as 0, the other as 2.
    struct Params : INotifyUI {
        std::vector<WPARAM>* out;
        void Notify(TNotifyUI& msg) override { out->push_back(msg.wParam); }
    } params;
    params.out = &wParams;
    window.pm.AddNotifier(&params);
    window.pm.SendNotify(nullptr, L"mainui_init_end");
    window.pm.SendNotify(window.Find(L"btn"), L"click", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"page mainui_init_end:-", "page click:btn"}));
    EXPECT_EQ(wParams, (std::vector<WPARAM>{0, 2}));
}

TEST(Notify, DelegatesOfTheSenderRunBeforeTheNotifiersAndFilterByType)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    PageCallback callback(window.pm, &log);
    window.Build(kTabs, &callback);
    window.Layout();
    struct Handler {
        std::vector<std::string>* log;
        bool OnClick(void* param)
        {
            log->push_back("delegate " + Narrow(static_cast<TNotifyUI*>(param)->sType));
            // Returning true does not keep the click from the notifiers: the page's entry still
            // follows the delegate's.
            return true;
        }
    } handler{&log};
    window.Find(L"btn")->OnNotify += MakeDelegate(&handler, &Handler::OnClick, L"click");
    log.clear();
    window.Click(window.Find(L"btn"));
    // The delegate was made for "click", so this type goes past it and reaches only the page.
    window.pm.SendNotify(window.Find(L"btn"), L"other");
    EXPECT_EQ(log, (std::vector<std::string>{"delegate click", "page click:btn", "page other:btn"}));
    // The delegate is found by its object, method and type, so an equal one made afresh removes
    // the one added above.
    window.Find(L"btn")->OnNotify -= MakeDelegate(&handler, &Handler::OnClick, L"click");
    log.clear();
    window.Click(window.Find(L"btn"));
    EXPECT_EQ(log, (std::vector<std::string>{"page click:btn"}));
}

TEST(Notify, AsyncNotificationsArriveLaterAndNotAfterTheirSenderWent)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    PageCallback callback(window.pm, &log);
    window.Build(kTabs, &callback);
    window.pm.SendNotify(window.Find(L"btn"), L"later", 0, 0, true);
    window.pm.SendNotify(window.Find(L"check"), L"gone", 0, 0, true);
    window.pm.SendNotify(nullptr, L"nosender", 0, 0, true);
    // With the last argument true SendNotify() returns before anything is delivered, so the log
    // stays empty until messages are pumped.
    EXPECT_TRUE(log.empty());
    CControlUI* check = window.Find(L"check");
    // Removing the control while its notification still waits must drop that notification alone.
    // The one without a sender isn't tied to a control and still arrives, after the one from btn.
    static_cast<CContainerUI*>(check->GetParent())->Remove(check);
    PumpFor(20);
    EXPECT_EQ(log, (std::vector<std::string>{"page later:btn", "page nosender:-"}));
}

TEST(Notify, AQueuedNotificationWhoseSenderAnEarlierOneDeletedIsNotDelivered)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    window.Build(kTabs);
    // The first queued notification's handler deletes the sender of the next two.
    struct Deleter : INotifyUI {
        CContainerUI* parent = nullptr;
        CControlUI* victim = nullptr;
        void Notify(TNotifyUI& msg) override
        {
            if (msg.sType == L"first" && victim != nullptr) {
                parent->Remove(victim);
                victim = nullptr;
            }
        }
    } deleter;
    deleter.victim = window.Find(L"check");
    deleter.parent = static_cast<CContainerUI*>(deleter.victim->GetParent());
    NotifyRecorder recorder(&log);
    window.pm.AddNotifier(&deleter);
    window.pm.AddNotifier(&recorder);
    window.pm.SendNotify(window.Find(L"btn"), L"first", 0, 0, true);
    window.pm.SendNotify(window.Find(L"check"), L"second", 0, 0, true);
    window.pm.SendNotify(window.Find(L"check"), L"third", 0, 0, true);
    window.pm.SendNotify(window.Find(L"OpA"), L"fourth", 0, 0, true);
    PumpFor(20);
    EXPECT_EQ(window.Find(L"check"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:btn", "fourth:OpA"}));
}

TEST(Notify, AQueuedNotificationsHandlerThatPumpsMessagesKeepsTheOrder)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    window.Build(kTabs);
    // A handler that runs a nested message loop (as a modal dialog does) while later
    // notifications are still queued.
    struct Pumper : INotifyUI {
        std::vector<std::string>* log;
        void Notify(TNotifyUI& msg) override
        {
            log->push_back(Narrow(msg.sType));
            if (msg.sType == L"a")
                PumpFor(20);
        }
    } pumper;
    pumper.log = &log;
    window.pm.AddNotifier(&pumper);
    for (const wchar_t* type : {L"a", L"b", L"c"})
        window.pm.SendNotify(window.Find(L"btn"), type, 0, 0, true);
    PumpFor(40);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Notify, ANotifierDeletingTheSenderStopsTheNotificationAndAPageNotifierGoesWithItsTree)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    PageCallback callback(window.pm, &log);
    window.Build(kTabs, &callback);
    // Registered between the page and the last recorder, so the page hears the click first, then
    // the button is removed, and the recorder must not be called with a sender that is gone.
    struct Deleter : INotifyUI {
        void Notify(TNotifyUI& msg) override
        {
            if (msg.sType == L"click")
                static_cast<CContainerUI*>(msg.pSender->GetParent())->Remove(msg.pSender);
        }
    } deleter;
    NotifyRecorder last(&log, "last ");
    window.pm.AddNotifier(&deleter);
    window.pm.AddNotifier(&last);
    window.Layout();
    log.clear();
    window.Click(window.Find(L"btn"));
    EXPECT_EQ(window.Find(L"btn"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"page click:btn"}));
    // The page was a notifier: once its tree is gone it is not called any more.
    CControlUI* page = window.Find(L"page");
    static_cast<CContainerUI*>(page->GetParent())->Remove(page);
    log.clear();
    window.pm.SendNotify(nullptr, L"after");
    EXPECT_EQ(log, (std::vector<std::string>{"last after:-"}));
}

TEST(Notify, RichEditWithoutWantReturnSendsReturnOnEnter)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    NotifyRecorder recorder(&log);
    window.pm.AddNotifier(&recorder);
    window.Build(LR"(<VerticalLayout>
                       <RichEdit name="Keysearch" height="30" wantreturn="false"/><RichEdit name="notes"/>
                     </VerticalLayout>)");
    window.Layout();
    log.clear();
    window.Click(window.Find(L"Keysearch"));
    window.Type(L"王者");
    // Key() sends no WM_CHAR, so what Enter does comes from the key messages alone: here a
    // "return" notification and unchanged text, in the notes field a line break and no
    // notification.
    window.Key(VK_RETURN);
    EXPECT_EQ(window.Find(L"Keysearch")->GetText(), L"王者");
    window.Click(window.Find(L"notes"));
    window.Type(L"a");
    window.Key(VK_RETURN);
    window.Type(L"b");
    EXPECT_EQ(window.Find(L"notes")->GetText(), L"a\nb");
    std::vector<std::string> returns;
    // Clicks and typing may log other entries, so only those beginning with "return" are kept for
    // the comparison.
    for (const std::string& entry : log)
        if (entry.rfind("return", 0) == 0)
            returns.push_back(entry);
    EXPECT_EQ(returns, (std::vector<std::string>{"return:Keysearch"}));
}
