// CAdvertiseListUI: the list of recommended apps on the app page and the search page (skin
// class "AdvertiseList", name "AdList"). Rows are built from the parsed row template
// VellApp\AdvertiseItem.xml; the first four rows ever added are shown, later ones hidden. The
// list caches rows in table AdvertiseItem of VellApp.db (its own connection) and keeps the
// folder of the downloaded advert icons and of the list cache files.
//
// UI thread only. Workers that fill the list hold its liveness token (Alive()), which expires
// when the list is destroyed, and touch the list only on the UI thread while it has not.
#pragma once

#include "CppSQLite3.h"

#include <UiLib/UiLib.h>

#include <memory>

using UiLib::CControlUI;
using UiLib::CDuiString;

constexpr int kAdRowHeight = 92;
constexpr int kAdVisibleRows = 4;
constexpr int kAdCachedRows = 6;

class CAdvertiseItemBuilderCallback : public UiLib::IDialogBuilderCallback {
public:
    // Rows consist of UiLib's own controls only.
    CControlUI* CreateControl(LPCTSTR) override { return nullptr; }
};

class CAdvertiseListUI : public UiLib::CListUI {
public:
    CAdvertiseListUI();
    ~CAdvertiseListUI() override;

    LPCTSTR GetClass() const override { return L"AdvertiseListUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    void AddAdvertiseItem(LPCTSTR name, LPCTSTR icon, LPCTSTR type, LPCTSTR size, LPCTSTR description,
                          LPCTSTR url, LPCTSTR detail);
    // Adds up to six cached rows; the list's row count afterwards.
    int LoadAdvertiseItems();
    // Replaces the cached rows by the first six rows of the list; the number stored.
    int SaveAdvertiseItems();
    void ClearAdvertiseItems();

    LPCTSTR IconCacheFolder() const { return iconFolder_; }
    std::weak_ptr<void> Alive() const { return alive_; }

private:
    UiLib::CDialogBuilder rowTemplate_;
    CAdvertiseItemBuilderCallback rowCallback_;
    wchar_t iconFolder_[MAX_PATH] = L"";
    CppSQLite3DB db_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Copies the icon of each row of source into the row of the same index of destination.
void CopyListIcons(CAdvertiseListUI* source, CAdvertiseListUI* destination);
