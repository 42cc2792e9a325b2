// The emulator page of the main window in the test program: the emulator item and what the
// workers' messages do to it, and the environment check's rows.
#include "EngineInstall.h"
#include "MainWindowFixture.h"
#include "WindowMessages.h"

#include <gtest/gtest.h>

using namespace UiLib;

namespace {

class EnginePageTest : public MainWindowTest {
protected:
    // The main window on its emulator tab, where the item's controls can be seen.
    void OpenPage()
    {
        Open();
        main->SelectTab(1, L"OpEngineMgr");
    }
    CControlUI* Item() const { return main->Controls().listEngineDown->GetItemAt(0); }
    CControlUI* InItem(const wchar_t* name) const
    {
        CContainerUI* item = static_cast<CContainerUI*>(Item()->GetInterface(L"Container"));
        return item != nullptr ? item->FindSubControl(name) : nullptr;
    }
    std::wstring Text(const wchar_t* name) const { return InItem(name)->GetText().GetData(); }
    bool Shown(const wchar_t* name) const { return InItem(name)->IsVisible(); }
    int ProgressValue() const { return static_cast<CProgressUI*>(InItem(L"ProgressEngItem")->GetInterface(L"Progress"))->GetValue(); }
    std::string StoredVersion() const
    {
        char value[100] = {};
        GetPrivateProfileStringA("SimulatorVersion", "value", "", value, sizeof value, SettingsPath().c_str());
        return value;
    }
    void Click(const wchar_t* name) { main->PaintManager().SendNotify(InItem(name), L"click"); }

    // A task the item runs, as a click would have made it (no worker behind it).
    EngineDownloadTask* Running()
    {
        EngineDownloadTask* task = new EngineDownloadTask;
        task->item = Item();
        Item()->SetTag(reinterpret_cast<UINT_PTR>(task));
        InItem(L"BtnProgressX")->SetText(L"安装中");
        InItem(L"BtnProgressX")->SetEnabled(false);
        return task;
    }
    void Progress(EngineDownloadTask* task, double done, double total, int speed)
    {
        task->done = done;
        task->total = total;
        task->speed = speed;
        SendMessageW(Window(), WM_CURL_PROC_PROGRESS, reinterpret_cast<WPARAM>(task), 0);
    }
    std::wstring RowText(int row, const wchar_t* name) const
    {
        CControlUI* r = main->Controls().lsEngineCheck->GetItemAt(row);
        CContainerUI* c = r != nullptr ? static_cast<CContainerUI*>(r->GetInterface(L"Container")) : nullptr;
        CControlUI* control = c != nullptr ? c->FindSubControl(name) : nullptr;
        return control != nullptr ? control->GetText().GetData() : L"<none>";
    }
};

TEST_F(EnginePageTest, TheItemShowsTheStoredVersionAndLeadsToTheApps)
{
    WriteSettings("[SimulatorVersion]\r\nvalue=1.5\r\n");
    OpenPage();
    ASSERT_EQ(main->Controls().listEngineDown->GetCount(), 1);
    EXPECT_EQ(Text(L"LaSimulatorVersion"), L"模拟器版本: 1.5");
    EXPECT_EQ(Text(L"BtnProgressX"), L"我的应用");
    EXPECT_FALSE(Shown(L"ProgressEngItem"));
    EXPECT_FALSE(Shown(L"BtnSimulaUpdate"));
    EXPECT_FALSE(Shown(L"LaProgressTime"));
    Click(L"BtnProgressX");
    EXPECT_EQ(CurrentTab(), 2);
    EXPECT_TRUE(IsSelected(L"OpMyApp"));
    EXPECT_EQ(Item()->GetTag(), 0u) << "no download started";
}

TEST_F(EnginePageTest, AnOfferShowsTheUpgradeButton)
{
    OpenPage();
    SendMessageW(Window(), WM_ENGINE_VERSION, 1, reinterpret_cast<LPARAM>("1.6"));
    EXPECT_TRUE(Shown(L"BtnSimulaUpdate"));
    EXPECT_EQ(main->EngineVersion(), "1.6");
    EXPECT_EQ(Text(L"BtnProgressX"), L"我的应用");
    EXPECT_EQ(Item()->GetTag(), 0u);
}

// Forced: the upgrade starts without a click. Here the download engine is missing (the tests'
// folder has none), so it ends failed: the item is usable again and the version stays.
TEST_F(EnginePageTest, AForcedUpgradeStartsAtOnceAndAFailureKeepsTheVersion)
{
    WriteSettings("[SimulatorVersion]\r\nvalue=1.5\r\n");
    OpenPage();
    SendMessageW(Window(), WM_ENGINE_VERSION, 0, reinterpret_cast<LPARAM>("2.0"));
    EXPECT_EQ(Text(L"BtnProgressX"), L"安装中");
    EXPECT_FALSE(InItem(L"BtnProgressX")->IsEnabled());
    EXPECT_TRUE(Shown(L"ProgressEngItem"));
    EXPECT_FALSE(Shown(L"BtnSimulaUpdate"));
    EXPECT_NE(Item()->GetTag(), 0u);

    EXPECT_TRUE(PumpUntil([&] { return Item()->GetTag() == 0; }, 20000)) << "the install did not end";
    EXPECT_EQ(Text(L"BtnProgressX"), L"我的应用");
    EXPECT_TRUE(InItem(L"BtnProgressX")->IsEnabled());
    EXPECT_FALSE(Shown(L"ProgressEngItem"));
    EXPECT_EQ(Text(L"LaSimulatorVersion"), L"模拟器版本: 1.5");
    EXPECT_EQ(StoredVersion(), "1.5");
}

TEST_F(EnginePageTest, AUsersUpgradeClickReadsUpgrading)
{
    OpenPage();
    SendMessageW(Window(), WM_ENGINE_VERSION, 1, reinterpret_cast<LPARAM>("1.6"));
    Click(L"BtnSimulaUpdate");
    EXPECT_EQ(Text(L"BtnProgressX"), L"升级中");
    EXPECT_FALSE(InItem(L"BtnProgressX")->IsEnabled());
    EXPECT_FALSE(Shown(L"BtnSimulaUpdate"));
    EXPECT_TRUE(PumpUntil([&] { return Item()->GetTag() == 0; }, 20000));
}

struct ProgressCase {
    const char* name;
    double done, total;
    int speed;
    const wchar_t* button;  // NULL: unchanged ("安装中")
    int value;
    const wchar_t* timeLeft;  // NULL: hidden
};

TEST_F(EnginePageTest, ProgressTexts)
{
    OpenPage();
    const ProgressCase cases[] = {
        {"nothing yet", 0, 1000, 100, nullptr, 0, nullptr},
        {"no total", 500, 0, 100, nullptr, 0, nullptr},
        {"negative", -5, 1000, 100, nullptr, 0, nullptr},
        {"a quarter", 250, 1000, 10, L"已安装 25.00 %", 25, L"大概还需要 1 分钟"},
        {"hours", 1, 7300001, 1000, L"已安装 0.00 %", 0, L"大概还需要 2 小时"},
        {"seconds", 600, 1000, 1000, L"已安装 60.00 %", 60, L"大概还需要 5 秒"},
        {"no speed", 500, 1000, 0, L"已安装 50.00 %", 50, L"正在计算剩余时间"},
        {"huge", 1e15, 1e18, 1, L"已安装 0.10 %", 0, L"大概还需要 596523 小时"},
        {"whole file", 1000, 1000, 5, L"我的应用", 100, nullptr},
        {"above total", 2000, 1000, 5, L"我的应用", 100, nullptr},
    };
    for (const ProgressCase& c : cases) {
        EngineDownloadTask* task = Running();
        Progress(task, c.done, c.total, c.speed);
        EXPECT_EQ(Text(L"BtnProgressX"), c.button ? c.button : L"安装中") << c.name;
        // Enabled by a running download's figures; the whole file leaves it as the click made it.
        EXPECT_EQ(InItem(L"BtnProgressX")->IsEnabled(), c.timeLeft != nullptr) << c.name;
        if (c.button != nullptr) {
            EXPECT_EQ(ProgressValue(), c.value) << c.name;
        }
        EXPECT_EQ(Shown(L"LaProgressTime"), c.timeLeft != nullptr) << c.name;
        if (c.timeLeft != nullptr) {
            EXPECT_EQ(Text(L"LaProgressTime"), c.timeLeft) << c.name;
        }
        if (c.done >= c.total && c.total > 0) {
            EXPECT_EQ(InItem(L"BtnProgressX")->GetBkColor(), 0xFF6ECE65u) << c.name;
        }
        SendMessageW(Window(), WM_ENGINE_INSTALL_DONE, reinterpret_cast<WPARAM>(task), 0);
        EXPECT_EQ(Item()->GetTag(), 0u) << c.name;
    }
}

TEST_F(EnginePageTest, TheEndStoresTheVersionOnlyWhenInstalled)
{
    WriteSettings("[SimulatorVersion]\r\nvalue=1.5\r\n");
    OpenPage();
    main->SetEngineVersion("1.6");
    for (LPARAM installed : {0, 1}) {
        EngineDownloadTask* task = Running();
        InItem(L"ProgressEngItem")->SetVisible(true);
        Progress(task, 500, 1000, 100);
        SendMessageW(Window(), WM_ENGINE_INSTALL_DONE, reinterpret_cast<WPARAM>(task), installed);
        EXPECT_EQ(Text(L"BtnProgressX"), L"我的应用") << installed;
        EXPECT_TRUE(InItem(L"BtnProgressX")->IsEnabled()) << installed;
        EXPECT_FALSE(Shown(L"ProgressEngItem")) << installed;
        EXPECT_FALSE(Shown(L"LaProgressTime")) << installed;
        EXPECT_EQ(StoredVersion(), installed ? "1.6" : "1.5");
        EXPECT_EQ(Text(L"LaSimulatorVersion"), installed ? L"模拟器版本: 1.6" : L"模拟器版本: 1.5");
    }
}

// While a download or install runs, neither button nor a forced version starts another one.
TEST_F(EnginePageTest, ClicksWhileItRunsDoNothing)
{
    OpenPage();
    EngineDownloadTask* task = Running();
    Progress(task, 250, 1000, 10);
    ASSERT_EQ(Text(L"BtnProgressX"), L"已安装 25.00 %");
    ASSERT_TRUE(InItem(L"BtnProgressX")->IsEnabled());
    InItem(L"BtnSimulaUpdate")->SetVisible(true);

    Click(L"BtnProgressX");
    Click(L"BtnSimulaUpdate");
    SendMessageW(Window(), WM_ENGINE_VERSION, 0, reinterpret_cast<LPARAM>("9.0"));
    PumpFor(200);
    EXPECT_EQ(Item()->GetTag(), reinterpret_cast<UINT_PTR>(task)) << "still the same task";
    EXPECT_EQ(Text(L"BtnProgressX"), L"已安装 25.00 %");
    EXPECT_EQ(CurrentTab(), 1);
    SendMessageW(Window(), WM_ENGINE_INSTALL_DONE, reinterpret_cast<WPARAM>(task), 0);
}

TEST_F(EnginePageTest, MessagesAboutOtherTasksLeaveTheItemAlone)
{
    OpenPage();
    EngineDownloadTask* task = Running();
    EngineDownloadTask* stranger = new EngineDownloadTask;
    stranger->item = Item();
    Progress(stranger, 500, 1000, 10);
    EXPECT_EQ(Text(L"BtnProgressX"), L"安装中");
    SendMessageW(Window(), WM_ENGINE_INSTALL_DONE, reinterpret_cast<WPARAM>(stranger), 1);
    EXPECT_EQ(Item()->GetTag(), reinterpret_cast<UINT_PTR>(task));
    EXPECT_EQ(Text(L"BtnProgressX"), L"安装中");
    SendMessageW(Window(), WM_ENGINE_INSTALL_DONE, reinterpret_cast<WPARAM>(task), 0);
    EXPECT_EQ(Text(L"BtnProgressX"), L"我的应用");
}

TEST_F(EnginePageTest, TheCheckFillsFourRowsThatEndOk)
{
    OpenPage();
    Control(L"listEngineDown")->SetVisible(false);
    Control(L"VerEnginecheck")->SetVisible(true);
    for (int run = 0; run < 2; ++run) {
        // Two checks in a row: the second starts while the first may still run.
        main->StartEnvironmentCheck();
        main->StartEnvironmentCheck();
        ASSERT_EQ(main->Controls().lsEngineCheck->GetCount(), 4);
        EXPECT_EQ(RowText(0, L"ItemSuggest"), L"正在检测");
        EXPECT_TRUE(IsShown(L"LaEngineInstr"));
        EXPECT_FALSE(IsShown(L"BtnRecheck"));
        ASSERT_TRUE(PumpUntil([&] { return RowText(3, L"ItemSuggest") == L"OK" && IsShown(L"LaUpIns"); }, 30000));
        PumpFor(2000);  // the second check's results
        ASSERT_TRUE(IsWindow(Window()));
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(RowText(row, L"ItemSuggest"), L"OK") << row;
        EXPECT_EQ(RowText(0, L"ItemName").rfind(L"内存 : ", 0), 0u) << Utf8(RowText(0, L"ItemName"));
        EXPECT_EQ(RowText(1, L"ItemName").rfind(L"系统颜色 : ", 0), 0u);
        EXPECT_NE(RowText(2, L"ItemName").find(L"Mesa"), std::wstring::npos) << Utf8(RowText(2, L"ItemName"));
        EXPECT_EQ(RowText(3, L"ItemName").rfind(L".Net Framework ", 0), 0u);
        EXPECT_FALSE(IsShown(L"LaEngineInstr"));
        EXPECT_TRUE(IsShown(L"BtnGame"));
        EXPECT_TRUE(IsShown(L"BtnRecheck"));
        EXPECT_TRUE(IsShown(L"LaDownIns"));
    }
}

}  // namespace
