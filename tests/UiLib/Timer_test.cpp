/*
 * Tests two kinds of timers against real time: those the paint manager keeps per control and id,
 * which arrive as events, and timer objects that run in a control's timer source and call a
 * method. Messages have to be pumped for either kind to tick. Each kind is also checked to stop
 * when its control is removed.
 */
#include "UiTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace UiLib;

namespace {

class TimerControl : public CControlUI {
public:
    std::vector<WPARAM> ticks;
    void DoEvent(TEventUI& event) override
    {
        if (event.Type == UIEVENT_TIMER) {
            ticks.push_back(event.wParam);
            // Ends the timer from inside its own tick; only this control's id 100 goes, so another
            // control with the same id still gets its tick.
            if (event.wParam == 100)  // one shot
                manager_->KillTimer(this, 100);
            return;
        }
        CControlUI::DoEvent(event);
    }
};

}  // namespace

TEST(Timers, AreKeptPerControlAndIdAndArriveAsEvent24)
{
    HeadlessWindow window;
    window.Build(L"<VerticalLayout name='root'/>");
    CContainerUI* root = window.FindAs<CContainerUI>(L"root");
    TimerControl* a = new TimerControl;
    TimerControl* b = new TimerControl;
    root->Add(a);
    root->Add(b);
    ASSERT_TRUE(window.pm.SetTimer(a, 100, 10));
    ASSERT_TRUE(window.pm.SetTimer(a, 1000, 10));
    ASSERT_TRUE(window.pm.SetTimer(b, 100, 10));
    // Four ticks of a are one from the one-shot timer and at least three from id 1000, which is
    // what the counts below expect.
    EXPECT_TRUE(PumpUntil([&] { return a->ticks.size() >= 4 && !b->ticks.empty(); }, 2000));
    EXPECT_EQ(std::count(a->ticks.begin(), a->ticks.end(), 100u), 1);
    EXPECT_GE(std::count(a->ticks.begin(), a->ticks.end(), 1000u), 3);
    EXPECT_EQ(b->ticks, std::vector<WPARAM>{100});
    EXPECT_TRUE(window.pm.KillTimer(a, 1000));
    EXPECT_FALSE(window.pm.KillTimer(a, 1000));
    a->ticks.clear();
    // A destroyed control's timers stop with it.
    window.pm.SetTimer(b, 5, 10);
    // Frees b, so its ticks can't be read any more. With a's timers gone too, a's list must stay
    // empty.
    root->Remove(b);
    PumpFor(60);
    EXPECT_TRUE(a->ticks.empty());
}

namespace {

struct Flyer {
    CControlUI* picture = nullptr;
    int ticks = 0;
    void OnFlyTimer(TDuiTimer<Flyer>* timer)
    {
        ++ticks;
        RECT rc = picture->GetPos();
        OffsetRect(&rc, -static_cast<int>(timer->GetWParam()), -static_cast<int>(timer->GetLParam()));
        picture->SetPos(rc);
    }
};

}  // namespace

TEST(Timers, ATimerOfATimerSourceRunsItsTicksAndIsFreedAtTheEnd)
{
    HeadlessWindow window(1040, 767);
    window.Build(LR"(<VerticalLayout name="root"><HorizontalLayout name="HoLayContent"/>
                     <Label name="LaActivPng" float="true" pos="677,244,727,294"/></VerticalLayout>)");
    window.Layout();
    Flyer flyer;
    flyer.picture = window.Find(L"LaActivPng");
    // A tick every 25 ms for 1000 ms gives 40 ticks.
    TDuiTimer<Flyer>* timer = new TDuiTimer<Flyer>(&flyer, &Flyer::OnFlyTimer, 25, 1000);
    EXPECT_EQ(timer->GetTotalTicks(), 40u);
    // Each tick moves the picture by 360 / 40 = 9 to the left and 200 / 40 = 5 up, so 40 ticks
    // take it from (677, 244) to (317, 44).
    timer->SetParam((677 - 317) / 40, (244 - 44) / 40);
    CDuiTimerSource& source = window.Find(L"HoLayContent")->GetTimerSource();
    source.Add(timer);
    source.Start();
    EXPECT_TRUE(timer->IsRunning());
    // The source drops the finished timer, so the test doesn't touch the timer pointer after this
    // wait.
    EXPECT_TRUE(PumpUntil([&] { return source.GetCount() == 0; }, 5000));
    EXPECT_EQ(flyer.ticks, 40);
    EXPECT_EQ(flyer.picture->GetPos().left, 317);
    EXPECT_EQ(flyer.picture->GetPos().top, 44);
    window.pm.NeedUpdate();
    window.Layout();
    // A new layout must not put the floating label back to the position from the skin.
    EXPECT_EQ(flyer.picture->GetPos().left, 317);
}

TEST(Timers, DestroyingTheSourceControlStopsItsTimers)
{
    HeadlessWindow window;
    window.Build(L"<VerticalLayout name='root'><Control name='owner'/></VerticalLayout>");
    Flyer flyer;
    // The root is moved and not the owner, so the picture outlives the removal below.
    flyer.picture = window.Find(L"root");
    CControlUI* owner = window.Find(L"owner");
    owner->GetTimerSource().Add(new TDuiTimer<Flyer>(&flyer, &Flyer::OnFlyTimer, 10));
    owner->GetTimerSource().Start();
    EXPECT_TRUE(PumpUntil([&] { return flyer.ticks >= 2; }, 2000));
    static_cast<CContainerUI*>(window.Find(L"root"))->Remove(owner);
    const int ticks = flyer.ticks;
    PumpFor(60);
    EXPECT_EQ(flyer.ticks, ticks);
}
