#include "AdPageRegistry.h"

#include "AdvertiseListUI.h"

namespace {

std::vector<AdPageRecord>& Registry()
{
    static std::vector<AdPageRecord> registry;
    return registry;
}

}  // namespace

AdPageRecord MakeAdPageRecord(UiLib::CControlUI* todayRow, CAdvertiseListUI* list)
{
    AdPageRecord record;
    record.todayRow = todayRow;
    record.list = list;
    if (list != nullptr)
        record.alive = list->Alive();
    return record;
}

void AppendAdPage(const AdPageRecord& record)
{
    Registry().push_back(record);
}

std::vector<AdPageRecord> AdPages()
{
    return Registry();
}
