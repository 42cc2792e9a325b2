// The exports of VellAppUI.dll that the main window calls while its skin is built. Each page
// constructor runs on the UI thread, so the first one starts the page's dispatcher there.
#include "PageFactories.h"
#include "UiDispatcher.h"

#include <UiLib/UiLib.h>

using namespace UiLib;

namespace {

CControlUI* NewPage(const wchar_t* name)
{
    PageDispatcher().Start();
    CContainerUI* page = new CContainerUI;
    page->SetName(name);
    return page;
}

}  // namespace

extern "C" CControlUI* new_CVellAppUI(CPaintManagerUI&) { return NewPage(L"VellAppPage"); }

extern "C" CControlUI* new_CVellSearchUI(CPaintManagerUI&) { return NewPage(L"VellSearchPage"); }

static_assert(sizeof(&new_CVellAppUI) == sizeof(PageFactoryFn), "the factories have the callers' type");
