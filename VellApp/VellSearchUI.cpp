#include "VellSearchUI.h"

#include "AdPageRegistry.h"
#include "AdvertiseListUI.h"
#include "AdvertiseRow.h"
#include "DialogBuilderCallback.h"
#include "PageProcess.h"

using namespace UiLib;

CVellSearchUI::CVellSearchUI(CPaintManagerUI& manager)
{
    EnterProgramFolder();
    CDialogBuilderCallback callback;
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(L".\\VellApp\\Search.xml", nullptr, &callback, &manager, nullptr))
        Add(root);
    CControlUI* todayRow = FindSubControl(L"AdItem");
    CControlUI* found = FindSubControl(L"AdList");
    CAdvertiseListUI* list = found != nullptr ? static_cast<CAdvertiseListUI*>(found->GetInterface(L"AdvertiseList")) : nullptr;
    if (list != nullptr) {
        list->SetManager(&manager, list->GetParent(), true);
        if (list->LoadAdvertiseItems() > 0)
            CopyAdRow(todayRow, list->GetItemAt(list->GetCount() - 1));
    }
    AppendAdPage(MakeAdPageRecord(todayRow, list));
}
