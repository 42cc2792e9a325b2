// Dovreler.exe itself, started in a program folder of its own under the test run's display:
// the window, one instance at a time, what it does without its page library or with a broken
// skin, and a screenshot of each tab (written to the build folder).
#include "MainTestSupport.h"
#include "DovrelerFolder.h"
#include "support/ScreenCapture.h"
#include "WindowMessages.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The size includes the window's edges, since it is compared with GetWindowRect. The bare skin
// further down writes 1040,767 as literal text, so a new size has to be changed there as well.
constexpr int kWidth = 1040;
constexpr int kHeight = 767;

// Client points of the main window's controls (the skin's places).
constexpr POINT kTabOption[] = {{410, 45}, {510, 45}, {610, 45}, {710, 45}};
constexpr POINT kBtnHide = {954, 15};
constexpr POINT kBtnSet = {920, 15};

// A captured piece of the screen. area holds its screen coordinates, and pixels holds its rows
// from the top, (right - left) values to a row. At() does not check its index, so the point must
// lie inside area.
struct Shot {
    RECT area;
    std::vector<DWORD> pixels;

    // The colour at a client point of the window whose rectangle is window.
    DWORD At(const RECT& window, POINT client) const
    {
        // Client points are taken as offsets from the window's top-left corner, which fits a
        // window without a system frame. With the 8 pixel margin, client (20, 100) becomes column
        // 28 and row 108; at 1056 pixels a row that is index 108 * 1056 + 28 = 114076.
        const int x = window.left + client.x - area.left;
        const int y = window.top + client.y - area.top;
        return pixels[static_cast<size_t>(y) * (area.right - area.left) + x];
    }
};

// The window and a margin (its shadow), saved as build\mainwnd-<name>.png.
Shot Screenshot(HWND window, const std::string& name)
{
    RECT rc;
    GetWindowRect(window, &rc);
    Shot shot;
    // With 8 pixels on each side, a window of 1040 x 767 gives a picture of 1056 x 783.
    shot.area = {rc.left - 8, rc.top - 8, rc.right + 8, rc.bottom + 8};
    shot.pixels = CaptureScreen(shot.area);
    const std::string path = BuildProgramFolder().substr(0, BuildProgramFolder().find_last_of('\\')) +
                             "\\mainwnd-" + name + ".png";
    // A failed save is recorded without ending the test, and the caller still gets the pixels to
    // check.
    EXPECT_TRUE(SavePng(FromUtf8(path), shot.area.right - shot.area.left, shot.area.bottom - shot.area.top,
                        shot.pixels))
        << path;
    return shot;
}

::testing::AssertionResult Near(DWORD actual, DWORD expected, const char* what)
{
    // Compares the three colour bytes one by one and fails at the first that differs by more than
    // 12; the top byte is ignored. Against 0x1565A8 the lowest byte, 168, may be anything from 156
    // to 180.
    for (int shift : {0, 8, 16}) {
        const int a = (actual >> shift) & 0xFF;
        const int e = (expected >> shift) & 0xFF;
        if (a - e > 12 || e - a > 12)
            return ::testing::AssertionFailure() << what << ": 0x" << std::hex << actual << " instead of 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// Pixels in a client rectangle darker than mid grey: text drawn there.
int DarkPixels(const Shot& shot, const RECT& window, const RECT& client)
{
    int dark = 0;
    // The right and bottom edges are left out, so {20, 100, 700, 600} covers 680 x 500 pixels.
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x) {
            const DWORD c = shot.At(window, {x, y});
            // The three channels must add up to less than 300: 0x636363 (297) counts as dark,
            // 0x646464 (300) does not.
            if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 100)
                ++dark;
        }
    return dark;
}

// For a window of another process: it handles its own messages, so this thread can simply sleep. A
// screenshot taken straight after the posted click could still show the old state.
void Click(HWND window, POINT client)
{
    PostClick(window, client);
    Sleep(700);  // the other process paints
}

// EnumChildWindows callback: text is a std::wstring pointer, and the texts of the children are
// joined in the order they are visited. At most 511 characters are taken from one child; returning
// TRUE keeps the enumeration going.
BOOL CALLBACK AppendWindowText(HWND child, LPARAM text)
{
    wchar_t part[512] = {};
    GetWindowTextW(child, part, 512);
    *reinterpret_cast<std::wstring*>(text) += part;
    return TRUE;
}

class MainProgramTest : public ::testing::Test {
protected:
    // Built before the test body runs and destroyed after it, so the DOVRELER_* variables are set
    // before a program starts, and the fake services outlast the program and folder objects of the
    // body.
    MainTestPeers peers;
};

}  // namespace

TEST_F(MainProgramTest, TheWindowIsCentredWithItsClassTitleAndSize)
{
    DovrelerFolder folder("program");
    RunningProgram program(folder.Exe());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"UIMainFrame");
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Dovreler");
    RECT rc;
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.right - rc.left, kWidth);
    EXPECT_EQ(rc.bottom - rc.top, kHeight);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The halves are cut to whole pixels: a work area of 1920 x 1080 at the origin puts the window
    // at left (1920 - 1040) / 2 = 440 and top (1080 - 767) / 2 = 156.
    EXPECT_EQ(rc.left, (work.left + work.right - kWidth) / 2);
    EXPECT_EQ(rc.top, (work.top + work.bottom - kHeight) / 2);
    // The start of the recording updater, seen as a line in its log, is the sign from outside that
    // the start-up work got this far. The style is read after that.
    ASSERT_TRUE(PumpUntil([&] { return !peers.UpdaterStarts().empty(); }, 20000)) << "OnPrepare ran";
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX, 0);

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.Wait(20000), 1u) << "a normal run ends with 1";
}

TEST_F(MainProgramTest, ASecondStartShowsTheFirstAndEndsWithOne)
{
    DovrelerFolder folder("single");
    RunningProgram first(folder.Exe());
    HWND window = first.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !peers.UpdaterStarts().empty(); }, 20000)) << "OnPrepare ran";

    // Two rounds show that the first window can be brought back more than once, not just after its
    // first hiding.
    for (int round = 0; round < 2; ++round) {
        // Hidden the way the user hides it (BtnHide), then started again.
        PostClick(window, kBtnHide);
        // The window must be gone before the second start; otherwise the visibility check below
        // would hold without the second process having done anything.
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); }, 10000));
        RunningProgram second(folder.Exe());
        EXPECT_EQ(second.Wait(20000), 1u);
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 5000)) << "round " << round;
        RECT rc;
        GetWindowRect(window, &rc);
        EXPECT_EQ(rc.right - rc.left, kWidth) << "shown in its normal size";
    }
    EXPECT_EQ(FindWindowW(L"UIMainFrame", L"Dovreler"), window);
    EXPECT_EQ(peers.UpdaterStarts().size(), 1u) << "the second process started nothing";
    // Wait(0) is a mere poll: STILL_ACTIVE means the first process is still running after both
    // rounds.
    EXPECT_EQ(first.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(MainProgramTest, WithoutThePageLibraryTheWindowWorksWithoutItsPages)
{
    DovrelerFolder folder("nopages", {"VellAppUI.dll"});
    RunningProgram program(folder.Exe());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !peers.UpdaterStarts().empty(); }, 20000)) << "OnPrepare went through";
    for (POINT option : kTabOption)
        Click(window, option);
    // Sent rather than posted, so the call normally comes back after the handler has run, and the
    // poll below would notice a crash in it. The time limit keeps a hung program from blocking the
    // test.
    SendMessageTimeoutW(window, WM_APPUI_TILE_ADDED, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_EQ(program.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
    // The notifications are written by the recording page library, which this folder lacks, so
    // there is no log to read and the list is empty.
    EXPECT_THAT(peers.PageNotifications(), IsEmpty());
}

TEST_F(MainProgramTest, ASkinWithoutItsControlsStartsAllTheSame)
{
    DovrelerFolder folder("bareskin");
    // Has to be written before the program starts. The skin keeps the window size but has an empty
    // container, so lookups of named controls find nothing.
    WriteFileBytes(folder.File("skin\\DovrelerMain.xml"),
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"1040,767\"><Container/></Window>\n");
    RunningProgram program(folder.Exe());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !peers.UpdaterStarts().empty(); }, 20000)) << "OnPrepare went through";
    // Every message of the table that carries no pointer, and clicks where the controls were.
    const UINT messages[] = {WM_START_FLY_ANIMATION, WM_DIALOG_CLOSED, WM_ENGINE_ITEM_RESET, WM_NET_OFFLINE,
                             WM_NET_ONLINE, WM_SET_BOSS_KEY, WM_HOTKEY, WM_HOTKEY, WM_APPUI_ADD_MORE_APP,
                             WM_APPUI_SIMULATOR_SETTING, WM_APPUI_DOWNLOADING, WM_APPUI_DOWNLOADS_DONE,
                             WM_APPUI_TILE_ADDED, VELLAPPUI_AndroidvmCheck, RENOVEL_return};
    // SendMessageTimeoutW returns 0 when the window does not answer within 5 seconds or is gone,
    // so a non-zero result means the handler came back. Only WM_SET_BOSS_KEY gets a parameter, the
    // key F9.
    for (UINT message : messages)
        EXPECT_NE(SendMessageTimeoutW(window, message, message == WM_SET_BOSS_KEY ? VK_F9 : 0, 0, SMTO_ABORTIFHUNG,
                                      5000, nullptr),
                  0)
            << message;
    // The hide button comes last, as it could take the window away from under the other clicks.
    for (POINT point : {kTabOption[1], kTabOption[3], kBtnSet, kBtnHide})
        Click(window, point);
    EXPECT_EQ(program.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
}

struct BadSkinCase {
    const char* name;
    bool missing;
    std::string bytes;
};

void PrintTo(const BadSkinCase& c, std::ostream* os) { *os << c.name; }

std::string RealSkinCut()
{
    const std::string skin = ReadFileBytes(BuildProgramFolder() + "\\skin\\DovrelerMain.xml");
    return skin.substr(0, skin.size() / 2);
}

std::string NestedSkin(int depth)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"1040,767\">";
    for (int i = 0; i < depth; ++i)
        text += "<VerticalLayout>";
    for (int i = 0; i < depth; ++i)
        text += "</VerticalLayout>";
    return text + "</Window>";
}

std::string BinarySkin()
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 2654435761u) >> 24);
    return bytes;
}

class BadSkinTest : public MainProgramTest, public ::testing::WithParamInterface<BadSkinCase> {};

// The skin is outside text too (an update package brings it): whatever it holds, the program
// says that it cannot read it and ends, without a crash.
TEST_P(BadSkinTest, IsReportedAndTheProgramEnds)
{
    const BadSkinCase& c = GetParam();
    DovrelerFolder folder(c.name);
    if (c.missing)
        DeleteFileA(folder.File("skin\\DovrelerMain.xml").c_str());
    else
        WriteFileBytes(folder.File("skin\\DovrelerMain.xml"), c.bytes);
    RunningProgram program(folder.Exe());
    HWND box = nullptr;
    std::wstring text;
    // The box exists a moment before its text is filled in: wait for both.
    PumpUntil(
        [&] {
            box = FindWindowW(L"#32770", L"Dovreler");
            text.clear();
            if (box != nullptr)
                EnumChildWindows(box, AppendWindowText, reinterpret_cast<LPARAM>(&text));
            return text.find(L"DovrelerMain.xml") != std::wstring::npos;
        },
        30000);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(text.find(L"DovrelerMain.xml"), std::wstring::npos) << Utf8(text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.Wait(20000), 0u);
    EXPECT_EQ(FindWindowW(L"UIMainFrame", L"Dovreler"), nullptr);
    WIN32_FIND_DATAA found;
    const HANDLE dumps = FindFirstFileA(folder.File("*.dmp").c_str(), &found);
    EXPECT_EQ(dumps, INVALID_HANDLE_VALUE) << found.cFileName;
    if (dumps != INVALID_HANDLE_VALUE)
        FindClose(dumps);
}

INSTANTIATE_TEST_SUITE_P(
    Skins, BadSkinTest,
    ::testing::Values(BadSkinCase{"noskin", true, ""}, BadSkinCase{"nestedskin", false, NestedSkin(20000)},
                      BadSkinCase{"truncatedskin", false, RealSkinCut()},
                      BadSkinCase{"hugeskin", false,
                                  "<Window size=\"1040,767\"><Label text=\"" + std::string(8u << 20, 'x')},
                      BadSkinCase{"binaryskin", false, BinarySkin()}),
    [](const ::testing::TestParamInfo<BadSkinCase>& info) { return std::string(info.param.name); });

TEST_F(MainProgramTest, TheBundledOfflinePageIsHeard)
{
    // Only the program folder's own offline page, here one that calls at once.
    peers.probe.Answer("/", FakeAnswer::Text(""));
    DovrelerFolder folder("offlinecall");
    // The page calls jsCallBackPc while it loads, so no click is needed. The wait below looks for
    // the same JSON text, unchanged, as the first text of a notification.
    WriteFileBytes(folder.File("skin\\Index\\offline\\offline.html"),
                   "<html><head><meta charset=\"utf-8\"><title>offline</title></head><body>"
                   "<script>jsCallBackPc('{\"name\":\"offline\"}', 'game');</script></body></html>");
    RunningProgram program(folder.Exe());
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (const PageNotification& n : peers.PageNotifications())
                if (n.type == "tarnwick_update_downloader" && n.wParamText == "{\"name\":\"offline\"}")
                    return true;
            return false;
        },
        20000));
}

TEST_F(MainProgramTest, ScreenshotsOfEachTab)
{
    ServeSamplePage(peers.service);
    DovrelerFolder folder("screens", {"VellAppUI.dll"});
    RunningProgram program(folder.Exe());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(peers.service.WaitForRequests(1, "/", 20000));
    for (const char* game : {"xingji", "jifeng", "talou", "fangkuai"})
        EXPECT_TRUE(peers.service.WaitForRequests(1, std::string("/logo/") + game + ".png", 20000)) << game;
    Sleep(2000);  // the page and its pictures are laid out and painted
    RECT rc;
    GetWindowRect(window, &rc);

    const DWORD band = 0x1565A8;
    const char* names[] = {"tab0-games", "tab1-emulator", "tab2-apps", "tab3-phone"};
    for (int tab : {1, 2, 3, 0}) {
        Click(window, kTabOption[tab]);
        const Shot shot = Screenshot(window, names[tab]);
        for (int other = 0; other < 4; ++other) {
            const POINT corner = {kTabOption[other].x - 45, 5};
            if (other == tab)
                EXPECT_FALSE(Near(shot.At(rc, corner), band, "selected option")) << names[tab];
            else
                EXPECT_TRUE(Near(shot.At(rc, corner), band, "option")) << names[tab] << " " << other;
        }
        switch (tab) {
        case 0:  // the sample page's texts
            EXPECT_GT(DarkPixels(shot, rc, {20, 100, 700, 600}), 2000) << "the game page";
            // The games' pictures, not boxes with their names.
            EXPECT_TRUE(Near(shot.At(rc, {17, 262}), 0x1565A8, "the first game's picture"));
            EXPECT_TRUE(Near(shot.At(rc, {17, 507}), 0xE5484D, "the second game's picture"));
            break;
        case 1:
            EXPECT_TRUE(Near(shot.At(rc, {20, 700}), 0xF5F7FA, "emulator page"));
            EXPECT_GT(DarkPixels(shot, rc, {33, 114, 900, 160}), 100) << "its heading";
            break;
        case 2:
            EXPECT_TRUE(Near(shot.At(rc, {520, 400}), 0xFFFFFF, "apps page without the page library"));
            break;
        case 3:
            EXPECT_TRUE(Near(shot.At(rc, {400, 262}), 0xE6F0FA, "the computer's screen in the picture"));
            EXPECT_GT(DarkPixels(shot, rc, {300, 380, 740, 420}), 200) << "the connect text";
            break;
        }
    }

    // The settings menu, open over the window.
    Click(window, kBtnSet);
    Screenshot(window, "menu");
    HWND menu = FindWindowW(L"UiLibMenuWnd", nullptr);
    EXPECT_NE(menu, nullptr);
    EXPECT_TRUE(menu != nullptr && IsWindowVisible(menu));
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    Sleep(300);

    // After a fly animation the picture rests in the caption band, left of the tab options.
    PostMessageW(window, WM_START_FLY_ANIMATION, 0, 0);
    Sleep(1500);
    const Shot flown = Screenshot(window, "fly");
    EXPECT_FALSE(Near(flown.At(rc, {337, 64}), band, "the flown picture"));

    // The offline page.
    peers.probe.Answer("/", FakeAnswer::Text(""));
    Click(window, kTabOption[1]);
    Click(window, kTabOption[0]);
    Sleep(1500);
    const Shot offline = Screenshot(window, "tab0-offline");
    EXPECT_GT(DarkPixels(offline, rc, {20, 100, 700, 300}), 500) << "the offline page";
}
