#include "DialogBuilderCallback.h"

#include "AdvertiseListUI.h"
#include "AppTileUI.h"

#include <wchar.h>

using namespace UiLib;

CControlUI* CDialogBuilderCallback::CreateControl(LPCTSTR className)
{
    if (className == nullptr)
        return nullptr;
    if (_wcsicmp(className, L"InnerTab") == 0)
        return new CTabLayoutUI;
    if (_wcsicmp(className, L"AppTile") == 0) {
        CAppTileUI* tiles = new CAppTileUI;
        CButtonUI* addMore = new CButtonUI;
        addMore->SetVisible(false);
        addMore->SetFloat(true);
        addMore->SetFixedWidth(118);
        addMore->SetFixedHeight(88);
        addMore->SetName(L"AddMoreApp");
        addMore->SetBkColor(0xFF000000);
        tiles->SetAddMoreButton(addMore);
        return tiles;
    }
    if (_wcsicmp(className, L"AdvertiseList") == 0)
        return new CAdvertiseListUI;
    if (_wcsicmp(className, L"KeysearchRichEdit") == 0) {
        CRichEditUI* edit = new CRichEditUI;
        edit->SetWantReturn(false);
        return edit;
    }
    return nullptr;
}
