#include "GuardedCall.h"

#include "MachineTexts.h"
#include "TrayNotifier.h"
#include "support/StandinStateRoot.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(GuardedCall, AFaultEndsOnlyTheGuardedCall)
{
    int reached = 0;
    EXPECT_FALSE(RunGuarded(
        [](void* context) {
            *static_cast<int*>(context) = 1;
            // A page that may not be touched (Wine maps the lowest addresses).
            int* volatile nowhere = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_NOACCESS));
            *nowhere = 2;
            *static_cast<int*>(context) = 3;
        },
        &reached));
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(RunGuarded([](void* context) { *static_cast<int*>(context) = 4; }, &reached));
    EXPECT_EQ(reached, 4);
    // A guard inside a guard: the inner fault stays inside.
    EXPECT_TRUE(RunGuarded(
        [](void* context) {
            *static_cast<bool*>(context) = RunGuarded([](void*) { RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr); },
                                                      nullptr);
        },
        &reached));
}

TEST(MachineTexts, TheDeviceHelperGivesTheMacAndTheEncodedOsText)
{
    StandinStateRoot state("machine");
    CreateDirectoryA(state.Folder("harlo").c_str(), nullptr);
    WriteFileBytes(state.File("harlo", "pc.ini"), "[pc]\nmac=00-1A-2B-3C-4D-5E\nos=Windows 7 SP1\n");
    const MachineTexts texts = ReadMachineTexts();
    EXPECT_STREQ(texts.mac, "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(texts.os, "Windows%207%20SP1");
}

TEST(MachineTexts, AFaultInsideGetHDiskMacLeavesTheDash)
{
    StandinStateRoot state("machine fault");
    state.WriteScript("harlo", "[results]\nGetHDiskMac=fault\n");
    const MachineTexts texts = ReadMachineTexts();
    EXPECT_STREQ(texts.mac, "-");
    EXPECT_FALSE(texts.os.empty());
}

TEST(TrayNotifier, TheIconsCycleFromTheSecond)
{
    const int expected[] = {102, 103, 101, 102, 103, 101};
    for (int tick = 1; tick <= 6; ++tick)
        EXPECT_EQ(TrayIconForTick(tick), expected[tick - 1]) << tick;
}

}  // namespace
