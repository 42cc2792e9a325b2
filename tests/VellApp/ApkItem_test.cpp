// The app item without a display: its click and state rules, the look of each state, the
// progress arithmetic and its workers' lifetime. Items come from the real template through a
// tile container on a fresh folder, with a recording bridge.
#include "ApkIcon.h"
#include "ApkItem.h"
#include "AppTileUI.h"
#include "PageTestSupport.h"
#include "support/FakeWebService.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace {

class ApkItemTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        bridge = std::make_shared<RecordingBridge>();
        AppTileSetup setup;
        setup.folder = WideFromAnsi(dir.Path()) + L"\\";
        setup.bridge = bridge;
        setup.downloadEngine = false;
        tiles = new CAppTileUI(setup);
        // A download that runs until it is paused: 4 MB at 64 KB/s.
        FakeAnswer slow = FakeAnswer::Text(std::string(4 << 20, 'x'));
        slow.rateBytesPerSecond = 64 << 10;
        web.Route("", "/slow.apk", {slow});
    }

    void TearDown() override
    {
        bridge->Release();
        for (int i = 0; i < tiles->GetCount(); ++i) {
            auto* item = static_cast<CApkItem*>(tiles->GetItemAt(i));
            if (item->GetState() == kDownloading)
                item->SetState(kPaused, true);
        }
        EXPECT_TRUE(PumpUntil([&] {
            for (int i = 0; i < tiles->GetCount(); ++i) {
                if (static_cast<CApkItem*>(tiles->GetItemAt(i))->WorkerRunning())
                    return false;
            }
            return true;
        }));
        delete tiles;
    }

    CApkItem* Tile(const wchar_t* name = L"Game")
    {
        CApkItem* item = tiles->AddItem(name, L"", CAppTileUI::kIconAsIs, WideFromAnsi(web.Url("/slow.apk")).c_str(), 4);
        EXPECT_NE(item, nullptr);
        return item;
    }

    // Brings a fresh tile into a state the way the program does.
    void Into(CApkItem* item, int state)
    {
        if (state == kStarting || state == kInstallingToPhone) {
            bridge->hold = true;
            item->SetState(kDownloaded, true);
            item->SetState(state, true);
        } else if (state != kNotDownloaded) {
            item->SetState(state, true);
        }
        ASSERT_EQ(item->GetState(), state);
    }

    TempDir dir{"apkitem"};
    FakeWebService web;
    std::shared_ptr<RecordingBridge> bridge;
    CAppTileUI* tiles = nullptr;
};

TEST_F(ApkItemTest, AClickOnAHighlightedTileFollowsTheClickTable)
{
    struct Case {
        int state;
        bool hot;
        int after;
    };
    const Case cases[] = {
        {kNotDownloaded, true, kDownloading}, {kDownloading, true, kPaused},   {kDownloadError, true, kPaused},
        {kPaused, true, kDownloading},        {kDownloaded, true, kStarting},   {kStarting, true, kStarting},
        {kInstallingToPhone, true, kInstallingToPhone}, {kDeleted, true, kDeleted},
        {kNotDownloaded, false, kNotDownloaded}, {kDownloaded, false, kDownloaded}, {kPaused, false, kPaused},
    };
    for (const Case& c : cases) {
        CApkItem* item = Tile((L"Game" + std::to_wstring(&c - cases)).c_str());
        Into(item, c.state);
        if (c.hot)
            item->SetHot(true);
        item->OnButtonClick();
        EXPECT_EQ(item->GetState(), c.after) << "from " << c.state << (c.hot ? " hot" : " not hot");
    }
}

TEST_F(ApkItemTest, StartAndPhoneInstallBeginOnlyFromADownloadedTile)
{
    CApkItem* downloading = Tile(L"Downloading");
    Into(downloading, kDownloading);
    downloading->SetState(kStarting, false);
    downloading->SetState(kInstallingToPhone, false);
    EXPECT_EQ(downloading->GetState(), kDownloading);

    RecordingSuperviser owner;
    CApkItem* ready = Tile(L"Ready");
    Into(ready, kDownloaded);
    ready->SetSuperviser(&owner);
    bridge->phoneResult = 0;
    ready->SetState(kInstallingToPhone, false);
    ASSERT_TRUE(PumpUntil([&] { return ready->GetState() == kDownloaded; }));
    EXPECT_EQ(owner.phoneFailures, 1);
    EXPECT_EQ(owner.stateChanges, 2);  // to 0 and back to -2
    EXPECT_FALSE(bridge->Calls().empty());
    EXPECT_EQ(bridge->Calls().back().rfind("Phone ", 0), 0u);
    ready->SetSuperviser(tiles);
}

TEST_F(ApkItemTest, ADeletedTileNeverChangesAgain)
{
    CApkItem* item = Tile();
    Into(item, kDeleted);
    for (int state : {kNotDownloaded, kDownloading, kDownloadError, kPaused, kDownloaded, kStarting, kInstallingToPhone}) {
        item->SetState(state, false);
        EXPECT_EQ(item->GetState(), kDeleted);
    }
    item->SetHot(true);
    item->OnButtonClick();
    EXPECT_EQ(item->GetState(), kDeleted);
    EXPECT_TRUE(bridge->Calls().empty());
}

TEST_F(ApkItemTest, ASilentChangeStartsItsWorkerButTellsNoStateChange)
{
    RecordingSuperviser owner;
    CApkItem* item = Tile();
    item->SetSuperviser(&owner);
    item->SetState(kDownloading, true);
    EXPECT_EQ(owner.downloadStarts, 1);
    EXPECT_EQ(owner.stateChanges, 0);
    EXPECT_TRUE(item->WorkerRunning());
    item->SetState(kDownloading, false);  // the same state: nobody is told, nothing starts
    EXPECT_EQ(owner.downloadStarts, 1);
    EXPECT_EQ(owner.stateChanges, 0);
    item->SetState(kPaused, false);
    ASSERT_TRUE(PumpUntil([&] { return !item->WorkerRunning(); }));
    EXPECT_EQ(owner.downloadEnds, 1);
    EXPECT_EQ(item->GetState(), kPaused);
    item->SetSuperviser(tiles);
}

TEST_F(ApkItemTest, EachStateHasItsLook)
{
    const std::wstring highlight = L"file='.\\VellApp\\Images\\UI_highlight.png' fade='160'";
    const std::wstring downloading = L"file='.\\VellApp\\Images\\Download_ing.png' fade='160'";
    struct Look {
        int state;
        bool hot;
        std::wstring fore;
        std::wstring text;
        bool pause, resume, start;
    };
    const Look looks[] = {
        {kNotDownloaded, true, highlight, L"", false, false, false},
        {kNotDownloaded, false, L"", L"", false, false, false},
        {kDownloading, true, downloading, L"", true, false, false},
        {kDownloading, false, downloading, L"", false, false, false},
        {kDownloadError, true, highlight, L"下载异常", false, false, false},
        {kDownloadError, false, highlight, L"下载异常", false, false, false},
        {kPaused, true, highlight, L"已暂停", false, true, false},
        {kPaused, false, highlight, L"已暂停", false, false, false},
        {kDownloaded, true, highlight, L"", false, false, true},
        {kDownloaded, false, L"", L"", false, false, false},
        {kStarting, true, highlight, L"正在启动", false, false, false},
        {kStarting, false, highlight, L"正在启动", false, false, false},
        {kInstallingToPhone, true, highlight, L"正在安装到手机", false, false, false},
        {kInstallingToPhone, false, highlight, L"正在安装到手机", false, false, false},
    };
    for (const Look& look : looks) {
        CApkItem* item = Tile((L"Look" + std::to_wstring(&look - looks)).c_str());
        Into(item, look.state);
        item->SetHot(look.hot);
        CApkIcon* icon = item->Icon();
        ASSERT_NE(icon, nullptr);
        const std::string what = std::to_string(look.state) + (look.hot ? " hot" : " not hot");
        EXPECT_EQ(std::wstring(icon->GetForeImage()), look.fore) << what;
        EXPECT_EQ(std::wstring(icon->GetText()), look.text) << what;
        EXPECT_EQ(icon->PauseGlyph(), look.pause) << what;
        EXPECT_EQ(icon->ResumeGlyph(), look.resume) << what;
        EXPECT_EQ(icon->StartGlyph(), look.start) << what;
        // A tile that starts or installs keeps the icon's look it had when hovered.
        const bool busy = look.state == kStarting || look.state == kInstallingToPhone;
        EXPECT_EQ(icon->IsMouseEnabled(), look.hot && !busy) << what;
        EXPECT_EQ(item->Button()->IsVisible(), look.hot) << what;
        EXPECT_EQ(item->GetBkColor(), look.hot ? 0xFFE7E9EBu : 0xFFFFFFFFu) << what;
    }
}

TEST_F(ApkItemTest, ProgressShowsTheRingAndThePercent)
{
    CApkItem* item = Tile();
    EXPECT_EQ(item->UpdateProgress(90), -1) << "not downloading";
    EXPECT_EQ(item->Icon()->GetSweep(), 0.0f);
    Into(item, kDownloading);
    CApkIcon* icon = item->Icon();

    struct Step {
        int degrees;
        float sweep;
        const wchar_t* text;
    };
    const Step steps[] = {{0, 0.0f, L"0%"},       {180, 180.0f, L"50%"}, {359, 359.0f, L"99%"},
                          {360, 360.0f, L"100%"}, {400, 400.0f, L"100%"}, {36, 36.0f, L"10%"}};
    for (const Step& s : steps) {
        EXPECT_EQ(item->UpdateProgress(s.degrees), 0);
        EXPECT_EQ(icon->GetSweep(), s.sweep);
        EXPECT_EQ(std::wstring(icon->GetText()), s.text) << s.degrees;
    }
    // A move onto the tile clears the ring and the text until the next report.
    item->SetHot(true);
    EXPECT_EQ(icon->GetSweep(), 0.0f);
    EXPECT_EQ(std::wstring(icon->GetText()), L"");

    EXPECT_EQ(item->OnProgress(0, 0, 0, 0), 0);
    EXPECT_EQ(icon->GetSweep(), 0.0f);
    item->SetTotalSizeMB(12);
    EXPECT_EQ(item->GetExpectedSize(), 12058624.0);
    EXPECT_EQ(item->GetTotalSizeMB(), 12);
    EXPECT_EQ(item->GetTotalSizeMB(), 12);
    item->resumeOffset = 6029312;  // half of it already in the file
    EXPECT_EQ(item->OnProgress(0, 3014656, 0, 0), 0);
    EXPECT_EQ(icon->GetSweep(), 270.0f);
    EXPECT_EQ(std::wstring(icon->GetText()), L"75%");
    item->resumeOffset = 0;

    item->SetState(kPaused, false);
    EXPECT_EQ(item->UpdateProgress(90), -1);
    EXPECT_EQ(item->OnProgress(0, 0, 0, 0), -1) << "a paused transfer stops even before its first byte";
    EXPECT_EQ(icon->GetSweep(), 0.0f);
}

TEST_F(ApkItemTest, ExpectedSizeInWholeMebibytes)
{
    CApkItem* item = Tile();
    struct Size {
        int mb;
        double bytes;
        int back;
    };
    const Size sizes[] = {{0, -524288.0, 0}, {1, 524288.0, 1}, {12, 12058624.0, 12}, {2047, 2145910784.0, 2047}};
    for (const Size& s : sizes) {
        item->SetTotalSizeMB(s.mb);
        EXPECT_EQ(item->GetExpectedSize(), s.bytes) << s.mb;
        EXPECT_EQ(item->GetTotalSizeMB(), s.back) << s.mb;
    }
    // With no size, a progress report asks the server for it (HEAD) and keeps the answer.
    item->SetApkSource(WideFromAnsi(web.Url("/slow.apk")).c_str());
    item->SetTotalSizeMB(0);
    Into(item, kDownloading);
    EXPECT_EQ(item->UpdateProgress(-5), 0);
    EXPECT_EQ(item->GetTotalSizeMB(), 4);
}

}  // namespace
