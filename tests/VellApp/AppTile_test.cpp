// The tile container and its database without a display: rows kept across containers, saves
// from many threads, names that SQL or paths could trip over, the deleted tile that must stay
// deleted, and damaged databases.
#include "ApkItem.h"
#include "AppTileUI.h"
#include "CppSQLite3.h"
#include "PageTestSupport.h"
#include "TextHelpers.h"
#include "support/DebugOutputCapture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One tile reduced to the values the cases compare. The same type is filled from the live
// container and from the SQLite table, so both can be checked against one expected list.
struct Row {
    std::wstring name, icon, apk;
    int status;
    int size;
    bool operator==(const Row& o) const
    {
        return name == o.name && icon == o.icon && apk == o.apk && status == o.status && size == o.size;
    }
};

// googletest finds this by argument-dependent lookup and calls it when a comparison of rows fails.
// The icon takes part in the comparison but not in the printed text.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << testing::PrintToString(r.name) << " " << testing::PrintToString(r.apk) << " " << r.status << " " << r.size;
}

class AppTileTest : public PageTest {
public:
    void SetUp() override
    {
        PageTest::SetUp();
        bridge = std::make_shared<RecordingBridge>();
    }

    void TearDown() override
    {
        // The release comes first: a worker still held in the bridge would keep its tile, and with
        // it a reference to the bridge, and the wait below would not see the count drop to 1, the
        // fixture's own reference.
        bridge->Release();
        delete tiles;
        tiles = nullptr;
        // Tiles whose workers outlived their container are deleted on this thread.
        PumpUntil([&] { return bridge.use_count() == 1; });
    }

    // Stands for a restart of the program: the old container is deleted before the new one opens
    // the same folder. Tile pointers taken from the old container must not be used after this
    // call. The fixture keeps ownership of the returned pointer.
    CAppTileUI* Container()
    {
        delete tiles;
        AppTileSetup setup;
        setup.folder = Folder();
        setup.bridge = bridge;
        setup.downloadEngine = false;
        tiles = new CAppTileUI(setup);
        return tiles;
    }

    // Ends in a backslash, so cases append names directly, as in Folder() + L"apkdownloads\\".
    std::wstring Folder() const { return WideFromAnsi(dir.Path()) + L"\\"; }
    std::string DbPath() const { return dir.File("VellApp.db"); }

    std::vector<Row> Tiles() const
    {
        std::vector<Row> rows;
        for (int i = 0; i < tiles->GetCount(); ++i) {
            // The cast is unchecked and relies on the container holding nothing but CApkItem
            // objects.
            auto* item = static_cast<CApkItem*>(tiles->GetItemAt(i));
            rows.push_back({item->GetApkName().GetData(), item->GetIconImage().GetData(), item->GetApkSource().GetData(),
                            item->GetState(), item->GetTotalSizeMB()});
        }
        return rows;
    }

    // The table as SQLite holds it, texts back in UTF-16 through the ANSI code page.
    std::vector<Row> Rows() const
    {
        // Reads through a connection of its own, so it sees what has really been written to the
        // file and not what the container remembers.
        std::vector<Row> rows;
        CppSQLite3DB db;
        char utf8[1024];
        // SQLite takes file names in UTF-8, while the path of the temporary folder is in the ANSI
        // code page.
        AnsiToUtf8(DbPath().c_str(), utf8);
        db.OpenDatabase(utf8);
        CppSQLite3Query q = db.RunQuery("SELECT Name, Icon, Apk, Status, ApkSizeDesc FROM ApkItem ORDER BY Name");
        for (; !q.AtEnd(); q.Advance()) {
            // Goes from UTF-8 through ANSI to UTF-16, so a name comes back whole only if the ANSI
            // code page has its characters. Each text has to fit the 1024-byte buffer.
            auto text = [](const char* value) {
                char ansi[1024];
                Utf8ToAnsi(value, ansi);
                return WideFromAnsi(ansi);
            };
            rows.push_back({text(q.TextAt(0)), text(q.TextAt(1)), text(q.TextAt(2)), q.IntAt(3), q.IntAt(4)});
        }
        return rows;
    }

    // Changes the database behind the container's back. Opening creates a missing file, which the
    // damage cases depend on: they build their tables after the old file was deleted.
    void Table(const char* sql) const
    {
        CppSQLite3DB db;
        char utf8[1024];
        AnsiToUtf8(DbPath().c_str(), utf8);
        db.OpenDatabase(utf8);
        db.RunStatement(sql);
    }

    // Declared first and therefore destroyed last, after the other members of the fixture have
    // gone.
    TempDir dir{"apptile"};
    std::shared_ptr<RecordingBridge> bridge;
    // Owned by the fixture: Container() deletes and replaces it, TearDown() deletes the last one.
    CAppTileUI* tiles = nullptr;
};

TEST_F(AppTileTest, TilesComeBackFromTheDatabaseInANewContainer)
{
    Container();
    EXPECT_EQ(tiles->LoadItems(), 0);
    const std::wstring downloads = Folder() + L"apkdownloads\\";
    struct Tile {
        const wchar_t* name;
        const wchar_t* source;
        int state;
        int size;
    };
    // The names carry quotes, a path that climbs two folders, colons, characters outside ASCII and
    // a complete SQL statement. Each has to come back letter for letter, with its state and size.
    const Tile made[] = {
        {L"Plain", L"http://host/plain.apk", kNotDownloaded, 3},
        {L"Tom's \"Farm\"", L"http://host/farm.apk", kPaused, 12},
        {L"..\\..\\evil", L"http://host/evil.apk", kDownloadError, 1},
        {L"C:x:y", L"ftp://host/c.apk", kNotDownloaded, 0},
        {L"\u690d\u7269\u5927\u6218\u50f5\u5c38", L"http://host/pvz.apk", kPaused, 45},
        {L"Robert'); DROP TABLE ApkItem;--", L"http://host/x.apk", kNotDownloaded, 7},
    };
    std::vector<Row> expected;
    for (const Tile& t : made) {
        CApkItem* item = tiles->AddItem(t.name, L"icon.png", CAppTileUI::kIconAsIs, t.source, t.size);
        ASSERT_NE(item, nullptr);
        // Here the state is set with true and saved by an explicit call; the changes made with
        // false further down are saved by the state change itself.
        item->SetState(t.state, true);
        tiles->SaveItem(item);
        expected.push_back({t.name, L"icon.png", t.source, t.state, t.size});
    }
    // A downloaded tile keeps its local file as its source; one saved while it starts comes
    // back downloaded.
    WriteFileBytes(dir.File("apkdownloads\\local.apk"), "apk");
    CApkItem* local = tiles->AddItem(L"Local", L"icon.png", CAppTileUI::kIconAsIs, (downloads + L"local.apk").c_str(), 2);
    local->SetState(kDownloaded, true);
    // Set before the start, so the worker stays inside the bridge and the tile is still starting
    // when its row is counted. The table then has seven rows: the six above and this one.
    bridge->hold = true;
    local->SetState(kStarting, false);  // saves -1 as -2
    expected.push_back({L"Local", L"icon.png", downloads + L"local.apk", kDownloaded, 2});
    EXPECT_EQ(Rows().size(), expected.size());

    bridge->Release();
    // The worker has to finish while the old container still exists, because the next line deletes
    // that container and the condition reads through the pointer to its tile.
    ASSERT_TRUE(PumpUntil([&] { return local->GetState() == kDownloaded && !local->WorkerRunning(); }));
    Container();
    EXPECT_EQ(tiles->LoadItems(), static_cast<int>(expected.size()));
    std::vector<Row> loaded = Tiles();
    // Both lists are sorted by name, so the comparison does not depend on the order in which tiles
    // are loaded.
    std::sort(loaded.begin(), loaded.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    std::sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    EXPECT_EQ(loaded, expected);
    EXPECT_TRUE(DirExists(dir.File("apkicons")));
    // Taken as a file name inside apkdownloads, ..\..\evil would lead to evil.apk one level above
    // the temporary folder. That is the place checked here.
    EXPECT_FALSE(FileExists(dir.Path() + "\\..\\evil.apk"));
}

TEST_F(AppTileTest, IconsAndSourcesAreResolvedByTheirKind)
{
    Container();
    tiles->LoadItems();
    const std::wstring folder = Folder();
    // The folder has to exist before the two files can be written into it.
    CreateDirectoryA(dir.File("picked").c_str(), nullptr);
    WriteFileBytes(dir.File("picked\\logo.png"), "png");
    WriteFileBytes(dir.File("picked\\local.apk"), "apk");
    const std::wstring picked = folder + L"picked\\";
    struct Case {
        std::wstring icon;
        int mode;
        std::wstring source;
        std::wstring wantIcon;
        std::wstring wantSource;
    };
    const Case cases[] = {
        // A stored icon that exists stays; one that is gone is looked for in the icon folder.
        {picked + L"logo.png", CAppTileUI::kIconStored, L"http://host/a.apk", picked + L"logo.png", L"http://host/a.apk"},
        {L"C:\\gone\\logo.png", CAppTileUI::kIconStored, L"x ftp://host/b.apk", folder + L"apkicons\\logo.png",
         L"x ftp://host/b.apk"},
        // An advert's icon is copied into the icon folder.
        {picked + L"logo.png", CAppTileUI::kIconCopy, picked + L"local.apk", folder + L"apkicons\\logo.png",
         picked + L"local.apk"},
        // An address stays as it is, for the logo download.
        {L"http://host/logo.png", CAppTileUI::kIconAsIs, L"C:\\gone\\c.apk", L"http://host/logo.png",
         folder + L"apkdownloads\\c.apk"},
        {L"http://host/logo.png", CAppTileUI::kIconStored, L"d.apk", L"http://host/logo.png",
         folder + L"apkdownloads\\d.apk"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter goes up inside this call, so the number printed by a failed check is one
        // more than the number in the tile's name: Tile0 reports 1.
        CApkItem* item = tiles->AddItem((L"Tile" + std::to_wstring(n++)).c_str(), c.icon.c_str(), c.mode,
                                        c.source.c_str(), 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::wstring(item->GetIconImage()), c.wantIcon) << n;
        EXPECT_EQ(std::wstring(item->GetApkSource()), c.wantSource) << n;
    }
    // Only the copying case can have put these bytes here. The case before it expects the same
    // path although nothing had been copied yet, so that path is given without the file being
    // there.
    EXPECT_EQ(ReadFileBytes(dir.File("apkicons\\logo.png")), "png");
    // An empty name, an empty source and a null name each give null and add nothing, so the count
    // stays at the five tiles of the table above.
    EXPECT_EQ(tiles->AddItem(L"", L"", 0, L"http://host/x.apk", 1), nullptr);
    EXPECT_EQ(tiles->AddItem(L"NoSource", L"", 0, L"", 1), nullptr);
    EXPECT_EQ(tiles->AddItem(nullptr, L"", 0, L"http://host/x.apk", 1), nullptr);
    EXPECT_EQ(tiles->GetCount(), 5);
}

TEST_F(AppTileTest, ASecondSaveUpdatesTheRowAndNamesDifferingInCaseAreTwoRows)
{
    Container();
    tiles->LoadItems();
    CApkItem* item = tiles->AddItem(L"Game", L"a.png", CAppTileUI::kIconAsIs, L"http://host/g.apk", 1);
    // The first of three saves of this tile: this one makes the row, the state change and the last
    // call update it. The row must end with the paused state and size 9, still as one row.
    tiles->SaveItem(item);
    item->SetState(kPaused, false);  // saved by its state change
    item->SetTotalSizeMB(9);
    tiles->SaveItem(item);
    CApkItem* other = tiles->AddItem(L"GAME", L"b.png", CAppTileUI::kIconAsIs, L"http://host/h.apk", 2);
    tiles->SaveItem(other);
    EXPECT_EQ(tiles->FindItemByName(L"Game"), item);
    EXPECT_EQ(tiles->FindItemByName(L"GAME"), other);
    // The lookup is exact about case, so a third spelling matches neither tile.
    EXPECT_EQ(tiles->FindItemByName(L"game"), nullptr);
    // Rows() sorts by name in byte order, where capital letters come before small ones, so GAME
    // precedes Game.
    EXPECT_EQ(Rows(), (std::vector<Row>{{L"GAME", L"b.png", L"http://host/h.apk", kNotDownloaded, 2},
                                        {L"Game", L"a.png", L"http://host/g.apk", kPaused, 9}}));
}

TEST_F(AppTileTest, EightThreadsSavingAtOnceLoseNothing)
{
    Container();
    tiles->LoadItems();
    std::vector<CApkItem*> items;
    // Tiles are added on the test's own thread; only the saving below runs in parallel. The size
    // differs from tile to tile, so a value written to the wrong row would show.
    for (int i = 0; i < 8; ++i) {
        items.push_back(tiles->AddItem((L"Game" + std::to_wstring(i)).c_str(), L"i.png", CAppTileUI::kIconAsIs,
                                       L"http://host/g.apk", i));
    }
    std::vector<std::thread> savers;
    for (CApkItem* item : items) {
        // The tile pointer is captured by value, because the loop variable moves on while the
        // thread runs. Each thread saves its own tile 20 times, 160 saves in all against one
        // database.
        savers.emplace_back([&, item] {
            for (int round = 0; round < 20; ++round)
                tiles->SaveItem(item);
        });
    }
    // The threads must have ended before the table is read, and a std::thread destroyed without a
    // join would end the process.
    for (std::thread& t : savers)
        t.join();
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    // The names end in one digit, 0 to 7, so the text order of the rows equals the order of the
    // index.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rows[i], (Row{L"Game" + std::to_wstring(i), L"i.png", L"http://host/g.apk", kNotDownloaded, i}));
}

TEST_F(AppTileTest, StoredStartsAndPhoneInstallsComeBackDownloaded)
{
    // The first container is here for its table, which the INSERT statements below need.
    Container();
    tiles->LoadItems();
    const std::wstring apk = Folder() + L"apkdownloads\\g.apk";
    WriteFileBytes(dir.File("apkdownloads\\g.apk"), "apk");
    // Written straight into the table, since saving a starting tile through the container stores
    // -2 instead of -1.
    Table(("INSERT INTO ApkItem VALUES ('Starting', '', '" + Ansi(apk) + "', -1, 1)").c_str());
    Table(("INSERT INTO ApkItem VALUES ('Phone', '', '" + Ansi(apk) + "', 0, 1)").c_str());
    Table("INSERT INTO ApkItem VALUES ('', '', 'http://host/x.apk', -6, 1)");
    Table("INSERT INTO ApkItem VALUES ('NoSource', '', NULL, -6, 1)");
    // A fresh container has to read the four rows: two become tiles, the one with an empty name
    // and the one with a NULL source do not.
    Container();
    EXPECT_EQ(tiles->LoadItems(), 2) << "rows without a name or a source make no tile";
    for (const Row& row : Tiles())
        EXPECT_EQ(row.status, kDownloaded) << testing::PrintToString(row.name);
}

// Deleting a tile while its start in the emulator or its phone install runs: whichever ends
// last, the tile and its row stay deleted.
TEST_F(AppTileTest, ADeletedTileStaysDeletedWhateverWorkerEndsAfterTheDelete)
{
    for (int busy : {kStarting, kInstallingToPhone}) {
        Container();
        tiles->LoadItems();
        const std::wstring apk = Folder() + L"apkdownloads\\g.apk";
        WriteFileBytes(dir.File("apkdownloads\\g.apk"), "apk");
        CApkItem* item = tiles->AddItem(L"Busy", L"", CAppTileUI::kIconAsIs, apk.c_str(), 1);
        item->SetState(kDownloaded, false);
        // Holding the bridge before the state change keeps the worker from finishing before the
        // delete below.
        bridge->hold = true;
        // Taken before the worker starts, so the wait looks for one more entry than before and not
        // for a fixed number.
        const int entered = bridge->Entered();
        item->SetState(busy, false);
        ASSERT_TRUE(PumpUntil([&] { return bridge->Entered() > entered; })) << "the worker is inside the bridge";
        ASSERT_EQ(Rows().size(), 1u);

        // What "DeleteApk" does, with the worker still held in the bridge.
        item->SetHot(true);
        tiles->SetItemsHoverLock(true);
        tiles->RemoveHotItem();  // the layout lets go of it; the worker keeps it alive
        // The pointer is still valid after the removal only because the held worker keeps the tile
        // alive.
        item->SetState(kDeleted, false);
        tiles->SaveItem(item);
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(tiles->GetCount(), 0);
        // Proves that the delete really happened during the work and not after it.
        EXPECT_TRUE(item->WorkerRunning());

        // From here on the tile may be deleted at any moment, so the code below no longer touches
        // item.
        bridge->Release();
        // The worker's own end (back to -2, saved) changes nothing any more.
        // The test's, the container's and, until it is deleted, the tile's.
        ASSERT_TRUE(PumpUntil([&] { return bridge.use_count() == 2; })) << "the tile went with its worker";
        EXPECT_TRUE(Rows().empty()) << busy;
        // A new container reads the file again, so a row written late by the worker would come
        // back as a tile here.
        Container();
        EXPECT_EQ(tiles->LoadItems(), 0) << busy;
        // The next round starts with a bridge that was never released. The container made just
        // above keeps the old one until Container() replaces it.
        bridge = std::make_shared<RecordingBridge>();
    }
}

TEST_F(AppTileTest, ADamagedDatabaseGivesAnEmptyAreaAndTheNextSaveWorks)
{
    // One way to spoil the file and the way to prove that the old data was set aside and not
    // thrown away. Both functions get the fixture to reach its paths and helpers.
    struct Damage {
        const char* name;
        std::function<void(AppTileTest&)> make;
        std::function<bool(AppTileTest&)> kept;  // the damaged data is still somewhere
    };
    auto fileKept = [](AppTileTest& t) { return FileExists(t.DbPath() + ".damaged"); };
    const Damage damages[] = {
        {"not a database", [](AppTileTest& t) { WriteFileBytes(t.DbPath(), std::string(4096, 'x')); }, fileKept},
        {"truncated",
         [](AppTileTest& t) {
             t.Table("CREATE TABLE ApkItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Apk VARCHAR, Status INT, "
                     "ApkSizeDesc INT)");
             // 200 rows with 300 bytes of icon text each make more than 60,000 bytes. Cutting the
             // file to a third leaves the SQLite header in place but loses pages the table needs.
             for (int i = 0; i < 200; ++i)
                 t.Table(("INSERT INTO ApkItem VALUES ('Game" + std::to_string(i) + "', '" + std::string(300, 'i') +
                          "', 'http://host/g.apk', -6, 1)")
                             .c_str());
             const std::string bytes = ReadFileBytes(t.DbPath());
             WriteFileBytes(t.DbPath(), bytes.substr(0, bytes.size() / 3));
         },
         fileKept},
        {"other columns",
         [](AppTileTest& t) {
             // This file is a sound SQLite database and only its table does not fit, so the table
             // is expected under another name in the same file and no .damaged file is looked for.
             t.Table("CREATE TABLE ApkItem (Title TEXT, Url TEXT)");
             t.Table("INSERT INTO ApkItem VALUES ('Game', 'http://host/g.apk')");
         },
         [](AppTileTest& t) {
             CppSQLite3DB db;
             char utf8[1024];
             AnsiToUtf8(t.DbPath().c_str(), utf8);
             db.OpenDatabase(utf8);
             return db.QueryInt("SELECT count(*) FROM ApkItem_unreadable") == 1;
         }},
    };
    for (const Damage& d : damages) {
        // The container goes before the files it worked on. The pointer is cleared because
        // Container() deletes it again.
        delete tiles;
        tiles = nullptr;
        DeleteFileA(DbPath().c_str());
        // A copy left by the previous kind of damage would make the check for a kept file pass
        // without reason.
        DeleteFileA((DbPath() + ".damaged").c_str());
        d.make(*this);
        Container();
        {
            // The inner block limits the capture to the load, so output from the later saves is
            // not searched.
            DebugOutputCapture traces;
            EXPECT_EQ(tiles->LoadItems(), 0) << d.name;
            bool told = false;
            for (const std::string& line : traces.Lines())
                told |= line.find("starting with no tiles") != std::string::npos;
            EXPECT_TRUE(told) << d.name << ": a trace tells what happened";
        }
        CApkItem* item = tiles->AddItem(L"After", L"", CAppTileUI::kIconAsIs, L"http://host/a.apk", 1);
        tiles->SaveItem(item);
        EXPECT_EQ(Rows(), (std::vector<Row>{{L"After", L"", L"http://host/a.apk", kNotDownloaded, 1}})) << d.name;
        EXPECT_TRUE(d.kept(*this)) << d.name;
        // Loading once more shows that the replaced database is readable and has only the tile
        // saved after the damage.
        Container();
        EXPECT_EQ(tiles->LoadItems(), 1) << d.name;
    }
}

}  // namespace
