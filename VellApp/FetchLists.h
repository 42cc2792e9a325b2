// The recommended-list fetch: on "mainui_init_end" the app page asks the web service for the
// today recommendation ("pc/getRectGame", an object) and the favourites ("pc/getCurrentHot",
// an array of objects), keeps each answer as the cache file "today" or "favorite" in its icon
// cache folder, fills its today row and appends the favourites to its list, downloads the
// icons of what it filled, and mirrors all of it into every other registered page.
//
// Network and file work runs on the fetch's own thread; every control is read and changed on
// the UI thread through ui (a synchronous call: the UI thread never waits for the fetch), and
// only while the page it belongs to still exists, so a window closed mid-fetch is left alone.
#pragma once

#include "AdPageRegistry.h"
#include "AppJson.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Runs the closure on the UI thread and returns once it has run; false when it could not run.
using UiCall = std::function<bool(const std::function<void()>&)>;

constexpr int kIconTries = 3;
constexpr DWORD kIconRetryPauseMs = 1000;
// Of a longer favourites answer only the first objects are used (the list shows four).
constexpr size_t kMaxFavourites = 100;

// What the fetch thread receives and owns.
struct FetchListsTask {
    AdPageRecord page;        // the app page's today row and list
    std::wstring iconFolder;  // its list's icon cache folder
    std::vector<AdPageRecord> pages;  // AdPageRegistry when the fetch started
    UiCall ui;
};

// Thread procedure; frees its FetchListsTask. 0 when done, -1 when an exception ended it.
DWORD WINAPI FetchListsThreadProc(LPVOID task);
// The fetch itself against the given registry.
int FetchLists(const FetchListsTask& task, const std::vector<AdPageRecord>& pages);

void EnsureCacheFolder(const std::wstring& folder);
// The today object of the file (set 1); false when it does not parse, is no object or a
// value does not fit.
bool ReadTodayFile(const char* path, AppFields& today);
// The favourites of the file: every object element whose values fit, at most kMaxFavourites;
// none when the file does not parse or is no array.
std::vector<AppFields> ReadFavoriteFile(const char* path);
// Downloads the icon whose URL the row's "AdIcon" shows into a new file of folder (ANSI), up
// to three tries a second apart, and shows the file; after three failures the row keeps its
// URL. A URL whose tail is no plain extension is not downloaded at all.
void DownloadAdIcon(const AdPageRecord& page, UiLib::CControlUI* row, const std::string& folder, const UiCall& ui);
