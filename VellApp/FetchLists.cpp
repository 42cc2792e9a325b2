#include "FetchLists.h"

#include "AdvertiseListUI.h"
#include "AdvertiseRow.h"
#include "HttpTransfer.h"
#include "IconTarget.h"
#include "ServiceAddress.h"
#include "TextHelpers.h"

#include <memory>

namespace {

void Trace(const wchar_t* step)
{
    std::wstring text = std::wstring(L"VellAppUI  FetchListsThreadProc ") + step + L"\n";
    OutputDebugStringW(text.c_str());
}

// Runs f on the UI thread while the page exists; false when it did not run.
template <typename F> bool OnPage(const UiCall& ui, const AdPageRecord& page, F f)
{
    bool ran = false;
    ui([&] {
        if (page.Usable()) {
            f();
            ran = true;
        }
    });
    return ran;
}

std::string Ansi(const std::wstring& text)
{
    char ansi[MAX_PATH] = "";
    WideToAnsi(text.c_str(), ansi);
    return ansi;
}

// Icons are fetched from addresses only; a row showing a file, or nothing, has no icon to fetch.
bool IsDownloadable(const std::wstring& url)
{
    for (const wchar_t* scheme : {L"http://", L"https://", L"ftp://"})
        if (_wcsnicmp(url.c_str(), scheme, wcslen(scheme)) == 0)
            return true;
    return false;
}

bool Download(const std::string& path, const char* servicePath)
{
    std::string url = GetServiceAddress(ServiceRole::WebService).base + "/" + servicePath;
    return DownloadToFile(url.c_str(), path.c_str(), true, nullptr) == CURLE_OK;
}

void FillToday(CControlUI* row, const AppFields& f)
{
    FillAdRow(row, f.name.c_str(), f.icon.c_str(), f.category.c_str(), f.size.c_str(), f.intro.c_str(),
              f.download.c_str(), f.jump.c_str());
}

// Appends the favourites to the page's list; the index of the first appended row, or -1 when
// the page is gone.
int AppendFavourites(const UiCall& ui, const AdPageRecord& page, const std::vector<AppFields>& favourites)
{
    int first = -1;
    OnPage(ui, page, [&] {
        first = page.list->GetCount();
        for (const AppFields& f : favourites)
            page.list->AddAdvertiseItem(f.name.c_str(), f.icon.c_str(), f.category.c_str(), f.size.c_str(),
                                        f.intro.c_str(), f.download.c_str(), f.jump.c_str());
    });
    return first;
}

}  // namespace

void EnsureCacheFolder(const std::wstring& folder)
{
    MakeDirs(Ansi(folder).c_str());
}

bool ReadTodayFile(const char* path, AppFields& today)
{
    rapidjson::Document doc;
    return ReadJsonFile(path, doc) && doc.IsObject() && ReadAdFields(doc, today, kTodayIntroUnits);
}

std::vector<AppFields> ReadFavoriteFile(const char* path)
{
    std::vector<AppFields> favourites;
    rapidjson::Document doc;
    if (!ReadJsonFile(path, doc) || !doc.IsArray())
        return favourites;
    for (rapidjson::SizeType i = 0; i < doc.Size() && favourites.size() < kMaxFavourites; ++i) {
        AppFields f;
        if (doc[i].IsObject() && ReadAdFields(doc[i], f))
            favourites.push_back(f);
    }
    return favourites;
}

void DownloadAdIcon(const AdPageRecord& page, CControlUI* row, const std::string& folder, const UiCall& ui)
{
    std::wstring url;
    bool hasIcon = false;
    OnPage(ui, page, [&] {
        if (CControlUI* icon = FindRowControl(row, L"AdIcon")) {
            url = icon->GetBkImage();
            hasIcon = true;
        }
    });
    std::string target;
    if (!hasIcon || !IsDownloadable(url) || !MakeIconTarget(folder, Ansi(url), target))
        return;
    std::string ansiUrl = Ansi(url);
    for (int attempt = 0; attempt < kIconTries; ++attempt) {
        if (DownloadToFile(ansiUrl.c_str(), target.c_str(), true, nullptr) == CURLE_OK) {
            wchar_t wide[MAX_PATH] = L"";
            AnsiToWide(target.c_str(), wide);
            OnPage(ui, page, [&] { SetAdIcon(row, wide); });
            return;
        }
        Sleep(kIconRetryPauseMs);
    }
    DeleteFileA(target.c_str());
}

int FetchLists(const FetchListsTask& task, const std::vector<AdPageRecord>& pages)
{
    const AdPageRecord& own = task.page;
    const UiCall& ui = task.ui;
    if (own.todayRow == nullptr || own.list == nullptr)
        return 0;
    EnsureCacheFolder(task.iconFolder);
    Trace(L" 今日推荐 ");
    std::string todayPath = Ansi(task.iconFolder + L"\\today");
    std::string favoritePath = Ansi(task.iconFolder + L"\\favorite");

    bool todayFilled = false;
    AppFields today;
    if (Download(todayPath, "pc/getRectGame") && ReadTodayFile(todayPath.c_str(), today))
        todayFilled = OnPage(ui, own, [&] { FillToday(own.todayRow, today); });

    Trace(L" sync add ");
    for (const AdPageRecord& other : pages) {
        if (other.todayRow == own.todayRow)
            continue;
        AppFields copy;
        if (ReadTodayFile(todayPath.c_str(), copy))
            OnPage(ui, other, [&] { FillToday(other.todayRow, copy); });
    }

    Trace(L" 大家都在玩 ");
    std::vector<AppFields> favourites;
    if (Download(favoritePath, "pc/getCurrentHot"))
        favourites = ReadFavoriteFile(favoritePath.c_str());
    int ownFirst = AppendFavourites(ui, own, favourites);
    int appended = ownFirst >= 0 ? static_cast<int>(favourites.size()) : 0;

    Trace(L" sync add ");
    std::vector<int> firstRow(pages.size(), -1);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (pages[p].todayRow == own.todayRow)
            continue;
        firstRow[p] = AppendFavourites(ui, pages[p], ReadFavoriteFile(favoritePath.c_str()));
    }

    std::string folder = Ansi(task.iconFolder);
    Trace(L"今日推荐-图标");
    if (todayFilled)
        DownloadAdIcon(own, own.todayRow, folder, ui);
    for (const AdPageRecord& other : pages) {
        Trace(L" sync update ");
        if (other.todayRow != own.todayRow)
            OnPage(ui, other, [&] {
                if (own.Usable())
                    CopyAdIcon(own.todayRow, other.todayRow);
            });
    }

    Trace(L" 大家都在玩-图标 ");
    for (int i = 0; i < appended; ++i) {
        CControlUI* row = nullptr;
        if (!OnPage(ui, own, [&] { row = own.list->GetItemAt(ownFirst + i); }) || row == nullptr)
            break;
        DownloadAdIcon(own, row, folder, ui);
        for (size_t p = 0; p < pages.size(); ++p) {
            Trace(L" sync update ");
            if (pages[p].todayRow == own.todayRow || firstRow[p] < 0)
                continue;
            OnPage(ui, pages[p], [&] {
                CControlUI* target = pages[p].list->GetItemAt(firstRow[p] + i);
                if (target != nullptr && own.Usable())
                    CopyAdIcon(row, target);
            });
        }
    }
    return 0;
}

DWORD WINAPI FetchListsThreadProc(LPVOID param)
{
    std::unique_ptr<FetchListsTask> task(static_cast<FetchListsTask*>(param));
    try {
        return static_cast<DWORD>(FetchLists(*task, task->pages));
    } catch (...) {
        Trace(L"ended by an exception");
        return static_cast<DWORD>(-1);
    }
}
