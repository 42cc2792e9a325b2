/*
 * Sends simulated mouse and key input through a headless window and checks which controls see each
 * event, in what order, and which notifications come out. A builder callback swaps chosen element
 * names for logging or child-removing classes, so the skin text decides which controls are
 * watched. The logging controls of a window share one log, and tests clear it between steps so
 * that a check sees only what the last input caused. Layout has to run before any input, since the
 * mouse positions come from control rectangles.
 */
#include "UiTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UiLib;

namespace {

// Records the events a control handles itself and the ones passed to it by its children.
class EventLog {
public:
    void Add(const CControlUI* self, const TEventUI& event)
    {
        // An entry reads handler<type:sender, so tile1<15:icon1 means that tile1 handled an event
        // of type 15 that started at icon1.
        entries.push_back(Narrow(self->GetName()) + "<" + std::to_string(event.Type) + ":" +
                          Narrow(event.pSender->GetName()));
    }
    bool Has(const std::string& entry) const
    {
        for (const std::string& e : entries)
            if (e == entry)
                return true;
        return false;
    }
    std::vector<std::string> entries;
};

// Wraps any control class and logs its events without changing how it handles them. The log is
// borrowed, not owned, and has to be there for as long as events can arrive.
template <class Base>
class Logged : public Base {
public:
    explicit Logged(EventLog* log) : log_(log) {}
    void DoEvent(TEventUI& event) override
    {
        // The base class goes first, so if it passes the event up, the parent's entry is written
        // before this one. Both this control and the sender must survive the call, because Add
        // reads their names afterwards.
        Base::DoEvent(event);
        // Cursor and move events come along with ordinary mouse movement and would upset the tests
        // that compare the whole log.
        if (event.Type != UIEVENT_SETCURSOR && event.Type != UIEVENT_MOUSEMOVE)
            log_->Add(this, event);
    }

private:
    EventLog* log_;
};

class LoggingCallback : public IDialogBuilderCallback {
public:
    explicit LoggingCallback(EventLog* log) : log_(log) {}
    CControlUI* CreateControl(LPCTSTR className) override
    {
        if (wcscmp(className, L"Tiles") == 0)
            return new Logged<CTileLayoutUI>(log_);
        if (wcscmp(className, L"Tile") == 0)
            return new Logged<CVerticalLayoutUI>(log_);
        if (wcscmp(className, L"Icon") == 0)
            return new Logged<CButtonUI>(log_);
        // Null leaves the element to the builder's own classes. Label and VerticalLayout take this
        // way, which is why name1 and page never show up in the log.
        return nullptr;
    }

private:
    EventLog* log_;
};

const wchar_t kTileSkin[] = LR"(
    <VerticalLayout name="page">
      <Tiles name="tiles" itemsize="118,88">
        <Tile name="tile1"><Icon name="icon1" height="60"/><Label name="name1"/></Tile>
        <Tile name="tile2"><Icon name="icon2" height="60"/><Label name="name2"/></Tile>
      </Tiles>
    </VerticalLayout>)";

}  // namespace

TEST(Events, RightPressOnAnIconReachesTheTileContainerWithTheIconAsSender)
{
    HeadlessWindow window;
    EventLog log;
    LoggingCallback callback(&log);
    window.Build(kTileSkin, &callback);
    window.Layout();
    window.RightPress(CenterOf(window.Find(L"icon1")));
    EXPECT_TRUE(log.Has("icon1<15:icon1"));
    EXPECT_TRUE(log.Has("tile1<15:icon1"));
    EXPECT_TRUE(log.Has("tiles<15:icon1"));
    // A left press is the button's own: it goes no further.
    log.entries.clear();
    // The press follows a clear, so the missing tile1 entry below can't be confused with entries
    // from the right press.
    window.Press(CenterOf(window.Find(L"icon1")));
    EXPECT_TRUE(log.Has("icon1<13:icon1"));
    EXPECT_FALSE(log.Has("tile1<13:icon1"));
    // On a label the press is passed on.
    window.Release(CenterOf(window.Find(L"icon1")));
    log.entries.clear();
    // The label itself isn't logged, but its name still appears as the sender in the entry of
    // tiles, two levels up.
    window.Press(CenterOf(window.Find(L"name2")));
    EXPECT_TRUE(log.Has("tiles<13:name2"));
}

TEST(Events, EnterAndLeaveFollowTheHoverChain)
{
    HeadlessWindow window;
    EventLog log;
    LoggingCallback callback(&log);
    window.Build(kTileSkin, &callback);
    window.Layout();
    window.MoveTo(CenterOf(window.Find(L"name1")));
    // Enter events go from the outermost control inwards. The chain ends in name1, which is not a
    // logging control, so two entries remain.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tiles<11:tiles", "tile1<11:tile1"}));
    // Onto the icon: the tile stays entered.
    log.entries.clear();
    window.MoveTo(CenterOf(window.Find(L"icon1")));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"icon1<11:icon1"}));
    // To the other tile: leaves deepest first, then enters.
    log.entries.clear();
    window.MoveTo(CenterOf(window.Find(L"icon2")));
    // tiles contains both the old and the new position, so it gets neither a leave nor an enter.
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"icon1<10:icon1", "tile1<10:tile1", "tile2<11:tile2", "icon2<11:icon2"}));
    // A mouse-disabled icon gives its hits to the tile.
    window.Find(L"icon2")->SetMouseEnabled(false);
    log.entries.clear();
    // One pixel to the side makes it a real move, after which the hover chain is worked out again.
    // It now ends at tile2, so icon2 is left and nothing is entered.
    window.MoveTo({CenterOf(window.Find(L"icon2")).x + 1, CenterOf(window.Find(L"icon2")).y});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"icon2<10:icon2"}));
    EXPECT_EQ(window.pm.FindControl(CenterOf(window.Find(L"icon2")))->GetName(), L"tile2");
    log.entries.clear();
    // When the mouse leaves the window, the controls still entered are left, again deepest first.
    SendMessageW(window.GetHWND(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tile2<10:tile2", "tiles<10:tiles"}));
}

// Four attempts, one click: press and release must both fall on the same enabled button.
TEST(Events, AClickNeedsPressAndReleaseOnAnEnabledButton)
{
    HeadlessWindow window;
    std::vector<std::string> notes;
    NotifyRecorder recorder(&notes);
    window.pm.AddNotifier(&recorder);
    window.Build(LR"(<HorizontalLayout>
                       <Button name="ok" width="100"/>
                       <Button name="off" width="100" enabled="false"/>
                       <Label name="rest"/>
                     </HorizontalLayout>)");
    window.Layout();
    CControlUI* ok = window.Find(L"ok");
    window.Click(ok);
    window.Press(CenterOf(ok));
    window.MoveTo(CenterOf(window.Find(L"rest")));  // dragged off: no click
    window.Release(CenterOf(window.Find(L"rest")));
    window.Press(CenterOf(window.Find(L"rest")));  // pressed elsewhere, released on the button
    window.Release(CenterOf(ok));
    window.Click(window.Find(L"off"));
    std::vector<std::string> clicks;
    // The recorder also takes other notifications, so only entries that begin with click are kept;
    // rfind with position 0 tests the prefix.
    for (const std::string& n : notes)
        if (n.rfind("click", 0) == 0)
            clicks.push_back(n);
    EXPECT_EQ(clicks, (std::vector<std::string>{"click:ok"}));
}

TEST(Events, HitTestingPrefersLaterAndFloatingChildrenAndStopsAtHiddenOnes)
{
    HeadlessWindow window(400, 300);
    window.Build(LR"(
        <Container name="root">
          <VerticalLayout name="under"><Button name="b" height="100"/></VerticalLayout>
          <Label name="cover" float="true" pos="0,0,50,50"/>
          <Label name="hiddenCover" float="true" pos="0,60,50,110" visible="false"/>
          <Container name="nochild" float="true" pos="200,0,300,100" mousechild="false">
            <Button name="inner"/>
          </Container>
        </Container>)");
    window.Layout();
    // The floating cover comes after the layout in the skin and overlaps the button, so it wins at
    // this point.
    EXPECT_EQ(window.pm.FindControl(POINT{10, 10})->GetName(), L"cover");
    // hiddenCover spans y 60 to 110 but is invisible, so the hit falls through to b, which is 100
    // high.
    EXPECT_EQ(window.pm.FindControl(POINT{10, 70})->GetName(), L"b");
    EXPECT_EQ(window.pm.FindControl(POINT{250, 50})->GetName(), L"nochild");
    // Below the button no child is hit, so the layout itself is the answer. A point outside the
    // window gives null.
    EXPECT_EQ(window.pm.FindControl(POINT{100, 200})->GetName(), L"under");
    EXPECT_EQ(window.pm.FindControl(POINT{500, 500}), nullptr);
}

namespace {

// Removes (and so deletes) a child that passes a left press on to it.
class RemovingLayout : public CVerticalLayoutUI {
public:
    void DoEvent(TEventUI& event) override
    {
        // Only presses handed up by a direct child count. The layout's own presses go to the base
        // class, and after Remove nothing may touch the sender, hence the immediate return.
        if (event.Type == UIEVENT_BUTTONDOWN && event.pSender != this && event.pSender->GetParent() == this) {
            Remove(event.pSender);
            return;
        }
        CVerticalLayoutUI::DoEvent(event);
    }
};

class RemovingCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR className) override
    {
        return wcscmp(className, L"Remover") == 0 ? new RemovingLayout : nullptr;
    }
};

}  // namespace

TEST(Events, AContainerMayDeleteTheHoveredPressedFocusedChildInsideItsEvent)
{
    HeadlessWindow window;
    RemovingCallback callback;
    window.Build(LR"(<Remover name="root"><Label name="victim" height="30"/><Label name="rest"/></Remover>)",
                 &callback);
    window.Layout();
    CContainerUI* root = window.FindAs<CContainerUI>(L"root");
    CControlUI* victim = window.Find(L"victim");
    // The short period of 10 ms lets several ticks fall due within the later 40 ms of pumping, if
    // the timer were still alive.
    window.pm.SetTimer(victim, 7, 10);
    window.Press(CenterOf(victim));  // hovered, focused and pressed when its parent deletes it
    // From here victim points to a deleted control and must not be used. The manager has to have
    // dropped it as focus and capture, and the hover moves back to the parent.
    EXPECT_EQ(root->GetCount(), 1);
    EXPECT_EQ(window.pm.GetFocus(), nullptr);
    EXPECT_EQ(window.pm.GetCaptured(), nullptr);
    EXPECT_EQ(window.pm.GetHover(), root);
    window.Release({10, 10});
    window.MoveTo(CenterOf(window.Find(L"rest")));
    window.Key('A');
    PumpFor(40);  // the removed control's timer is gone with it
    EXPECT_EQ(window.pm.GetHover()->GetName(), L"rest");
}
