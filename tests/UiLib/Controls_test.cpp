/*
 * Exercises controls together with the paint manager and window they belong to: initialization,
 * tab switching, slider input, timers, image paths and visibility. Most tests build a tree from
 * markup in a HeadlessWindow, lay it out where positions matter, and then send mouse input or call
 * the controls. Results are collected by small notifiers and control subclasses that write to
 * variables of the test. Layout must precede mouse input, since clicks are aimed at control
 * rectangles.
 */
#include "UiTestHost.h"

#include <support/TempDir.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace UiLib;

namespace {

// Counts DoInit calls in an int owned by the test, which must outlive the control.
class InitCounter : public CControlUI {
public:
    explicit InitCounter(int* count) : count_(count) {}
    void DoInit() override { ++*count_; }

private:
    int* count_;
};

}  // namespace

TEST(Controls, DoInitRunsOnceWhenTheControlMeetsAManagerWithAWindow)
{
    int inited = 0;
    HeadlessWindow window;
    window.Build(L"<VerticalLayout name='root'/>");
    CContainerUI* root = window.FindAs<CContainerUI>(L"root");
    // Built outside the tree without a manager: nothing yet.
    CContainerUI* page = new CContainerUI;
    page->Add(new InitCounter(&inited));
    EXPECT_EQ(inited, 0);
    // root already has a manager with a window, so adding the page initializes its child at once.
    root->Add(page);
    EXPECT_EQ(inited, 1);
    // Assigning the manager again and asking for initialization explicitly must not run DoInit a
    // second time.
    page->SetManager(&window.pm, root, true);
    window.pm.InitControls(page, root);
    EXPECT_EQ(inited, 1);
    // A manager without a window defers it until the tree is attached to one that has.
    CPaintManagerUI windowless;
    int later = 0;
    CContainerUI* tree = new CContainerUI;
    tree->SetManager(&windowless, nullptr, true);
    tree->Add(new InitCounter(&later));
    EXPECT_EQ(later, 0);
    // Puts the new tree in place of the old one, so root and page must not be used after this.
    window.pm.AttachDialog(tree);
    EXPECT_EQ(later, 1);
}

TEST(Controls, AButtonBoundToATabSelectsItsPageBeforeItsClick)
{
    HeadlessWindow window;
    std::vector<std::string> log;
    NotifyRecorder recorder(&log);
    window.pm.AddNotifier(&recorder);
    window.Build(LR"(<VerticalLayout><Button name="next" height="30" bindtablayoutname="pages" bindtabindex="1"/>
                     <TabLayout name="pages"><Control name="p0"/><Control name="p1"/></TabLayout></VerticalLayout>)");
    window.Layout();
    CTabLayoutUI* pages = window.FindAs<CTabLayoutUI>(L"pages");
    // Captures the selected page at the moment of the click notification, which the final state
    // alone could not show.
    struct Probe : INotifyUI {
        CTabLayoutUI* tab;
        // Stays -1 if no click arrives, which the check for 1 below would catch.
        int selAtClick = -1;
        void Notify(TNotifyUI& msg) override
        {
            if (msg.sType == L"click")
                selAtClick = tab->GetCurSel();
        }
    } probe;
    // Must be set before the click, because Notify dereferences it.
    probe.tab = pages;
    window.pm.AddNotifier(&probe);
    window.Click(window.Find(L"next"));
    EXPECT_EQ(pages->GetCurSel(), 1);
    EXPECT_EQ(probe.selAtClick, 1);
    EXPECT_TRUE(window.Find(L"p1")->IsVisible());
    EXPECT_FALSE(window.Find(L"p0")->IsVisible());
}

TEST(Controls, ASliderFollowsTheMouseAndReportsOnlyTheUsersChanges)
{
    // The 300 pixel width matters: less the 20 pixel thumb it leaves the 280 pixels of travel used
    // below.
    HeadlessWindow window(300, 100);
    std::vector<std::string> log;
    NotifyRecorder recorder(&log);
    window.pm.AddNotifier(&recorder);
    window.Build(LR"(<VerticalLayout>
                       <Slider name="s" height="20" thumbsize="20,20" min="0" max="100"/><Control/>
                     </VerticalLayout>)");
    window.Layout();
    CSliderUI* slider = window.FindAs<CSliderUI>(L"s");
    // Drops whatever building and layout logged, so that only the slider's own reports are
    // compared.
    log.clear();
    slider->SetValue(30);  // code: no notification
    EXPECT_EQ(slider->GetValue(), 30);
    EXPECT_TRUE(log.empty());
    // The track is 280 pixels of travel: the thumb's centre at x = 10 + 280 * value / 100.
    window.Press({10 + 140, 10});
    // x = 150 lies 140 pixels into the travel: 140 * 100 / 280 = 50.
    EXPECT_EQ(slider->GetValue(), 50);
    // x = 340 lies outside the 300 pixel window; the held slider still follows and stops at its
    // maximum.
    window.MoveTo({10 + 280 + 50, 10});  // past the end, still held
    EXPECT_EQ(slider->GetValue(), 100);
    window.Release({300, 10});
    // One report for the press and one for the move. Releasing changes no value and adds none.
    EXPECT_EQ(log, (std::vector<std::string>{"valuechanged:s", "valuechanged:s"}));
    slider->SetValue(500);
    EXPECT_EQ(slider->GetValue(), slider->GetMaxValue());
}

TEST(Controls, AWindowOnAWorkerThreadRunsItsOwnManagerAndTimers)
{
    // Written on the worker thread and read here only after join, so no lock is needed.
    int ticks = 0;
    bool built = false;
    std::thread worker([&] {
        HeadlessWindow window;
        built = window.Build(L"<VerticalLayout name='root'/>") != nullptr;
        struct Ticker : CControlUI {
            int* ticks;
            void DoEvent(TEventUI& event) override
            {
                if (event.Type == UIEVENT_TIMER)
                    ++*ticks;
            }
        };
        // Handed to the tree by Add below, which is why the test does not delete it.
        Ticker* ticker = new Ticker;
        ticker->ticks = &ticks;
        window.FindAs<CContainerUI>(L"root")->Add(ticker);
        // The timer fires only while this thread pumps messages, hence the loop below on the same
        // thread.
        window.pm.SetTimer(ticker, 100, 10);
        // Ends after three ticks, or gives up after 2000 ms so that a dead timer fails the test
        // instead of hanging it.
        PumpUntil([&] { return ticks >= 3; }, 2000);
    });
    worker.join();
    EXPECT_TRUE(built);
    EXPECT_GE(ticks, 3);
}

TEST(Controls, AbsoluteImagePathsAreUsedAsTheyAre)
{
    TempDir dir("absolute");
    const std::string icon = dir.File("phone icon.png");
    // A single-coloured image, so whichever part is drawn at the sampled point gives the same
    // colour. The blank in the file name is part of the test.
    WritePng(Widen(icon), 4, 4, {{{0, 0, 4, 4}, 0xFFAA3300}});
    // If the absolute path were joined to this folder, the image would not be found and the black
    // background would show.
    CPaintManagerUI::SetResourcePath(L"C:\\elsewhere");
    HeadlessWindow window(100, 100);
    window.Build(L"<Container bkcolor='#FF000000'><Control name='c' float='true' pos='0,0,40,40'/></Container>");
    window.Find(L"c")->SetBkImage(Widen(icon).c_str());
    window.Layout();
    TestCanvas canvas(100, 100);
    window.pm.PaintTo(canvas.Dc(), {0, 0, 100, 100});
    EXPECT_EQ(canvas.Pixel(20, 20), 0xAA3300u);
}

TEST(Controls, HidingAContainerHidesEveryDescendantThroughSetInternVisible)
{
    // Records each visibility value passed down, then calls the base so the control really
    // changes.
    struct Tracker : CControlUI {
        std::vector<bool>* seen;
        void SetInternVisible(bool visible) override
        {
            seen->push_back(visible);
            CControlUI::SetInternVisible(visible);
        }
    };
    HeadlessWindow window;
    window.Build(LR"(<TabLayout name="tab">
                       <VerticalLayout name="p0"><HorizontalLayout name="inner"/></VerticalLayout>
                       <Control name="p1"/>
                     </TabLayout>)");
    std::vector<bool> seen;
    Tracker* deep = new Tracker;
    deep->seen = &seen;
    window.FindAs<CContainerUI>(L"inner")->Add(deep);
    // Adding the control may already have reported a visibility; only the tab switches are to be
    // counted.
    seen.clear();
    window.FindAs<CTabLayoutUI>(L"tab")->SelectItem(1);
    // The control sits two layouts below the tab, and the change reaches it exactly once.
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FALSE(deep->IsVisible());
    window.FindAs<CTabLayoutUI>(L"tab")->SelectItem(0);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(deep->IsVisible());
}
