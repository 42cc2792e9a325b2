// CDialogBuilderCallback: makes the page skins' own controls (class names compared without
// regard to case): "InnerTab" (a tab layout), "AppTile" (the tile container, with its hidden
// floating "AddMoreApp" button), "AdvertiseList" (an advert list) and "KeysearchRichEdit" (the
// search edit, Enter sends "return"). Any other class is UiLib's.
#pragma once

#include <UiLib/UiLib.h>

class CDialogBuilderCallback : public UiLib::IDialogBuilderCallback {
public:
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;
};
