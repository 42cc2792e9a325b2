// CVellSearchUI: the search page (skin .\VellApp\Search.xml): the search box and a copy of
// the recommendations. It registers no notifier; its clicks reach the app page's handler
// through the shared paint manager, so without the app page its buttons do nothing.
#pragma once

#include <UiLib/UiLib.h>

class CVellSearchUI : public UiLib::CContainerUI {
public:
    explicit CVellSearchUI(UiLib::CPaintManagerUI& manager);
};
