#include "UiDispatcher.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs the test thread's message loop until `done` holds or 10 s pass.
template <typename Done>
bool PumpUntil(Done done)
{
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    MSG msg;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

class UiDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dispatcher.Start()); }
    CUiDispatcher dispatcher;
};

TEST_F(UiDispatcherTest, PostsFromWorkersRunOnTheUiThreadInTheirOrder)
{
    const DWORD ui = GetCurrentThreadId();
    constexpr int kThreads = 8;
    constexpr int kPosts = 200;
    std::vector<std::vector<int>> seen(kThreads);  // touched on the UI thread only
    std::atomic<int> wrongThread{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                EXPECT_FALSE(dispatcher.OnUiThread());
                EXPECT_TRUE(dispatcher.Post([&, t, i] {
                    if (GetCurrentThreadId() != ui)
                        ++wrongThread;
                    seen[t].push_back(i);
                }));
            }
        });
    }
    EXPECT_TRUE(PumpUntil([&] {
        size_t n = 0;
        for (const auto& s : seen)
            n += s.size();
        return n == kThreads * kPosts;
    }));
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(wrongThread, 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), size_t(kPosts));
        for (int i = 0; i < kPosts; ++i)
            EXPECT_EQ(s[i], i);
    }
}

TEST_F(UiDispatcherTest, PostNeverRunsOnTheCallingThread)
{
    bool ran = false;
    ASSERT_TRUE(dispatcher.OnUiThread());
    ASSERT_TRUE(dispatcher.Post([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(PumpUntil([&] { return ran; }));
}

TEST_F(UiDispatcherTest, AClosureOfAGoneObjectDoesNotRun)
{
    auto alive = std::make_shared<int>(0);
    int ranAlive = 0;
    int ranGone = 0;
    std::thread worker([&] {
        EXPECT_TRUE(dispatcher.Post(std::weak_ptr<void>(alive), [&] { ++ranGone; }));
    });
    worker.join();
    alive.reset();  // the object goes before the UI thread gets to the closure
    auto kept = std::make_shared<int>(0);
    ASSERT_TRUE(dispatcher.Post(std::weak_ptr<void>(kept), [&] { ++ranAlive; }));
    EXPECT_TRUE(PumpUntil([&] { return ranAlive == 1; }));
    EXPECT_EQ(ranGone, 0);
}

TEST_F(UiDispatcherTest, SendWaitsForTheUiThreadAndRunsAtOnceOnIt)
{
    const DWORD ui = GetCurrentThreadId();
    DWORD ranOn = 0;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_TRUE(dispatcher.Send([&] { ranOn = GetCurrentThreadId(); }));
        EXPECT_EQ(ranOn, ui);  // done by the time Send returns
        returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(ranOn, ui);

    bool inline_ = false;
    EXPECT_TRUE(dispatcher.Send([&] { inline_ = true; }));
    EXPECT_TRUE(inline_);
}

TEST_F(UiDispatcherTest, StopDropsQueuedClosuresAndRefusesLaterOnes)
{
    auto token = std::make_shared<int>(0);
    bool ran = false;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(dispatcher.Post([&, token] { ran = true; }));
    EXPECT_EQ(token.use_count(), 6);
    dispatcher.Stop();
    EXPECT_EQ(token.use_count(), 1) << "the queued closures were freed";
    EXPECT_FALSE(dispatcher.Running());
    EXPECT_FALSE(dispatcher.Post([&] { ran = true; }));
    std::thread worker([&] { EXPECT_FALSE(dispatcher.Send([&] { ran = true; })); });
    worker.join();
    PumpFor(200);  // nothing is left to run
    EXPECT_FALSE(ran);

    ASSERT_TRUE(dispatcher.Start());
    ASSERT_TRUE(dispatcher.Post([&] { ran = true; }));
    EXPECT_TRUE(PumpUntil([&] { return ran; }));
}

TEST_F(UiDispatcherTest, AThrowingClosureLeavesTheDispatcherWorking)
{
    bool after = false;
    ASSERT_TRUE(dispatcher.Post([] { throw std::runtime_error("bad"); }));
    ASSERT_TRUE(dispatcher.Post([&] { after = true; }));
    EXPECT_TRUE(PumpUntil([&] { return after; }));
}

}  // namespace
