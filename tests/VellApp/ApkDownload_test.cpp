// An item's download against the fake web service, on both roads: the download engine
// (Downloader\xldl.dll, the stand-in) and libcurl with resume. The downloaded file is checked
// by the real bridge's manifest reader.
#include "AndroidVM.h"
#include "ApkItem.h"
#include "AppTileUI.h"
#include "PageTestSupport.h"
#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"
#include "support/TestApk.h"

#include <memory>
#include <string>

namespace {

enum class Road { Engine, Libcurl };

std::string RoadName(Road road) { return road == Road::Engine ? "engine" : "libcurl"; }

class ApkDownloadTest : public PageTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        auto bridge = std::make_shared<CAndroidVM>();
        bridge->LoadEngine();
        AppTileSetup setup;
        setup.folder = WideFromAnsi(dir.Path()) + L"\\";
        setup.bridge = bridge;
        setup.downloadEngine = GetParam() == Road::Engine;
        tiles = new CAppTileUI(setup);
        ASSERT_EQ(tiles->Engine() != nullptr, GetParam() == Road::Engine);
        TestApk apk;
        apk.package = "com.example.download";
        // Noise does not deflate: the body is large enough to pause in the middle.
        std::string noise(1 << 20, '\0');
        unsigned seed = 12345;
        for (char& c : noise) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 24);
        }
        apk.files["assets/blob.bin"] = noise;
        apkBytes = apk.Build();
        ASSERT_GT(apkBytes.size(), 1000000u);
        WriteFileBytes(dir.File("served.apk"), apkBytes);
    }

    void TearDown() override
    {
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
        }, 20000));
        delete tiles;
    }

    CApkItem* Download(const std::string& path)
    {
        CApkItem* item = tiles->AddItem(L"Game", L"", CAppTileUI::kIconAsIs, WideFromAnsi(web.Url(path)).c_str(), 2);
        EXPECT_NE(item, nullptr);
        item->SetState(kDownloading, false);
        return item;
    }

    bool Ends(CApkItem* item)
    {
        return PumpUntil([&] { return item->GetState() != kDownloading && !item->WorkerRunning(); }, 30000);
    }

    std::string LocalApk() const { return dir.File("apkdownloads\\Game.apk"); }

    StandinStateRoot standins{"apkdownload"};
    TempDir dir{"apkdownload"};
    FakeWebService web;
    CAppTileUI* tiles = nullptr;
    std::string apkBytes;
};

TEST_P(ApkDownloadTest, ACompleteApkIsDownloadedAndBecomesTheSource)
{
    web.ServeFile("/game.apk", dir.File("served.apk"));
    CApkItem* item = Download("/game.apk");
    ASSERT_TRUE(Ends(item));
    EXPECT_EQ(item->GetState(), kDownloaded);
    EXPECT_EQ(std::wstring(item->GetApkSource()), WideFromAnsi(LocalApk()));
    EXPECT_EQ(ReadFileBytes(LocalApk()), apkBytes);
    EXPECT_EQ(tiles->RunningDownloads(), 0);
}

TEST_P(ApkDownloadTest, AFileThatIsNoApkIsADownloadError)
{
    web.Answer("/game.apk", FakeAnswer::Text("<html>not an apk</html>"));
    CApkItem* item = Download("/game.apk");
    ASSERT_TRUE(Ends(item));
    EXPECT_EQ(item->GetState(), kDownloadError);
    EXPECT_EQ(std::wstring(item->GetApkSource()), WideFromAnsi(web.Url("/game.apk"))) << "the source stays the URL";
    EXPECT_EQ(tiles->RunningDownloads(), 0);
}

TEST_P(ApkDownloadTest, ANotFoundAnswerIsADownloadErrorAndWritesNothing)
{
    // A partial file from an earlier pause: the failed resume must not touch it. On the engine
    // road the 404 reaches the item as the engine's error status (1).
    WriteFileBytes(LocalApk(), "PK\x03\x04partial");
    web.Answer("/game.apk", FakeAnswer::Text("gone", 404));
    CApkItem* item = Download("/game.apk");
    ASSERT_TRUE(Ends(item));
    EXPECT_EQ(item->GetState(), kDownloadError);
    if (GetParam() == Road::Libcurl) {
        EXPECT_EQ(ReadFileBytes(LocalApk()), "PK\x03\x04partial");
        EXPECT_EQ(web.Requests("/game.apk").at(0).Header("range"), "bytes=11-");
    } else {
        // The engine starts a task afresh and keeps its own partial file beside the target.
        EXPECT_FALSE(FileExists(LocalApk()));
    }
}

TEST_P(ApkDownloadTest, APausedDownloadResumesWhereItStopped)
{
    FakeAnswer slow = FakeAnswer::File(dir.File("served.apk"));
    slow.rateBytesPerSecond = 256 << 10;
    web.Route("", "/game.apk", {slow});
    CApkItem* item = Download("/game.apk");
    const std::string partial = GetParam() == Road::Engine ? LocalApk() + ".part" : LocalApk();
    ASSERT_TRUE(PumpUntil([&] { return ReadFileBytes(partial).size() > 100000; }, 20000));
    item->SetState(kPaused, false);
    ASSERT_TRUE(Ends(item));
    ASSERT_EQ(item->GetState(), kPaused);
    const size_t kept = ReadFileBytes(partial).size();
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, apkBytes.size());

    web.Route("", "/game.apk", {FakeAnswer::File(dir.File("served.apk"))});
    item->SetHot(true);
    item->OnButtonClick();  // paused -> downloading
    ASSERT_EQ(item->GetState(), kDownloading);
    ASSERT_TRUE(Ends(item));
    EXPECT_EQ(item->GetState(), kDownloaded);
    EXPECT_EQ(ReadFileBytes(LocalApk()), apkBytes);
    const std::vector<FakeRequest> requests = web.Requests("/game.apk");
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.back().Header("range"), "bytes=" + std::to_string(kept) + "-");
}

INSTANTIATE_TEST_SUITE_P(Roads, ApkDownloadTest, ::testing::Values(Road::Engine, Road::Libcurl),
                         [](const ::testing::TestParamInfo<Road>& info) { return RoadName(info.param); });

}  // namespace
