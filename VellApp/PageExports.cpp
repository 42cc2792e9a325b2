// The exports of VellAppUI.dll that the main window calls while its skin is built (new_CTarnwickUI
// is new_CVellAppUI's entry under a second name, see VellAppUI.def). A marker file beside the
// running program switches a page off: its factory then gives NULL and changes nothing. Each
// page constructor runs on the UI thread, so the first one starts the page's dispatcher there.
#include "PageFactories.h"
#include "PageProcess.h"
#include "UiDispatcher.h"
#include "VellAppUI.h"
#include "VellSearchUI.h"

#include <UiLib/UiLib.h>

using namespace UiLib;

extern "C" CControlUI* new_CVellAppUI(CPaintManagerUI& manager)
{
    if (MarkerFilePresent("flagvellappuinull"))
        return nullptr;
    UseUserDefaultLocale();
    EnterProgramFolder();  // the log file is named relative to the program folder
    ConfigurePageLogging();
    PageDispatcher().Start();
    return new CVellAppUI(manager);
}

extern "C" CControlUI* new_CVellSearchUI(CPaintManagerUI& manager)
{
    if (MarkerFilePresent("flagvellsearchuinull"))
        return nullptr;
    PageDispatcher().Start();
    return new CVellSearchUI(manager);
}

static_assert(sizeof(&new_CVellAppUI) == sizeof(PageFactoryFn), "the factories have the callers' type");
