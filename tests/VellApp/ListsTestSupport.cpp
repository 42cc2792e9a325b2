#include "ListsTestSupport.h"

#include "AdvertiseRow.h"
#include "UiDispatcher.h"

#include <process.h>

#include <thread>

using namespace UiLib;

namespace {

std::wstring GetEnv(const wchar_t* name)
{
    wchar_t value[1024] = L"";
    GetEnvironmentVariableW(name, value, 1024);
    return value;
}

const wchar_t kPageSkin[] =
    L"<VerticalLayout name=\"page\">"
    L"<ListContainerElement name=\"AdItem\" height=\"92\">"
    L"<Control name=\"AdIcon\" bkimage=\"skin-icon.png\"/><Label name=\"AdName\" text=\"skin name\"/>"
    L"<Label name=\"AdTypeAndSize\"/><Label name=\"AdDescription\"/><Button name=\"AdInstall\"/>"
    L"<Button name=\"AdDetail\"/></ListContainerElement>"
    L"<AdvertiseList name=\"AdList\"/></VerticalLayout>";

}  // namespace

ListsTest::ListsTest()
{
    oldTmp_ = GetEnv(L"TMP");
    oldTemp_ = GetEnv(L"TEMP");
    std::wstring tmp = WideFromAnsi(temp_.Path()) + L"\\";
    SetEnvironmentVariableW(L"TMP", tmp.c_str());
    SetEnvironmentVariableW(L"TEMP", tmp.c_str());
    DeleteFileA(DatabasePath().c_str());
    CPaintManagerUI::SetResourcePath((WideFromAnsi(ProgramFolder()) + L"\\skin").c_str());
}

ListsTest::~ListsTest()
{
    SetEnvironmentVariableW(L"TMP", oldTmp_.c_str());
    SetEnvironmentVariableW(L"TEMP", oldTemp_.c_str());
}

CControlUI* ListCallback::CreateControl(LPCTSTR className)
{
    if (_wcsicmp(className, L"AdvertiseList") == 0)
        return new CAdvertiseListUI;
    return nullptr;
}

TestPages::TestPages(int count)
{
    CContainerUI* root = static_cast<CContainerUI*>(window_.Build(L"<HorizontalLayout/>"));
    for (int i = 0; i < count; ++i) {
        CDialogBuilder builder;
        builder.GetMarkup()->Load(kPageSkin);
        TestPage page;
        page.root = static_cast<CContainerUI*>(builder.Create(&callback_, &window_.pm, root));
        page.todayRow = page.root->FindSubControl(L"AdItem");
        page.list = static_cast<CAdvertiseListUI*>(page.root->FindSubControl(L"AdList"));
        pages_.push_back(page);
    }
}

void TestPages::RemovePage(size_t i)
{
    TestPage& page = pages_.at(i);
    static_cast<CContainerUI*>(window_.pm.GetRoot())->Remove(page.root);
    page = TestPage();
}

int RunFetch(const TestPage& own, const std::vector<AdPageRecord>& pages, DWORD ms,
             const std::function<void()>& whileRunning)
{
    CUiDispatcher ui;
    ui.Start();
    FetchListsTask task;
    task.page = own.Record();
    task.iconFolder = own.list->IconCacheFolder();
    task.ui = [&ui](const std::function<void()>& f) { return ui.Send(f); };
    std::atomic<bool> done{false};
    int result = -2;
    std::thread fetch([&] {
        result = FetchLists(task, pages);
        done = true;
    });
    if (whileRunning)
        whileRunning();
    PumpUntil([&] { return done.load(); }, ms);
    if (!done) {
        fetch.detach();
        return -2;
    }
    fetch.join();
    return result;
}

std::wstring RowText(CControlUI* row, const wchar_t* name)
{
    CControlUI* c = FindRowControl(row, name);
    return c != nullptr ? std::wstring(c->GetText()) : L"<none>";
}

std::wstring RowIcon(CControlUI* row)
{
    CControlUI* c = FindRowControl(row, L"AdIcon");
    return c != nullptr ? std::wstring(c->GetBkImage()) : L"<none>";
}

std::wstring RowInstallText(CControlUI* row)
{
    CControlUI* c = FindRowControl(row, L"AdInstall");
    return c != nullptr ? std::wstring(c->GetUserData()) : L"<none>";
}

std::wstring RowDetail(CControlUI* row)
{
    CControlUI* c = FindRowControl(row, L"AdDetail");
    return c != nullptr ? std::wstring(c->GetToolTip()) : L"<none>";
}

std::string Utf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}
