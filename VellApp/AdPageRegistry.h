// AdPageRegistry: every page that shows recommendations, in the order the pages were made,
// as {today row, advert list}. Appended on the UI thread before the list fetch starts and
// never changed afterwards; it owns nothing it points to. Each record carries its list's
// liveness token, so a worker checks (on the UI thread) that the page still exists.
#pragma once

#include <UiLib/UiLib.h>

#include <memory>
#include <vector>

class CAdvertiseListUI;

struct AdPageRecord {
    UiLib::CControlUI* todayRow = nullptr;
    CAdvertiseListUI* list = nullptr;
    std::weak_ptr<void> alive;  // the list's; empty without a list

    // A complete record whose page has not been destroyed (call on the UI thread).
    bool Usable() const { return todayRow != nullptr && list != nullptr && !alive.expired(); }
};

AdPageRecord MakeAdPageRecord(UiLib::CControlUI* todayRow, CAdvertiseListUI* list);
void AppendAdPage(const AdPageRecord& record);
std::vector<AdPageRecord> AdPages();
