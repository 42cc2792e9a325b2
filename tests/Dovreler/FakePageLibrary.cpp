// A recording stand-in of the page library VellAppUI.dll for the main window's tests: its two
// factories make empty pages named "TestAppPage" and "TestSearchPage"; the app page registers
// as a notifier of the main window's paint manager while the skin is built, as the real page
// does, and appends every notification it sees to the file named by DOVRELER_TEST_PAGE_LOG:
// one UTF-8 line "type<TAB>sender name<TAB>wParam text<TAB>lParam text" (the two texts only
// for "tarnwick_update_downloader"). When DOVRELER_TEST_PAGE_EVENT names an event, it is set
// on "mainui_init_end".
#include <UiLib/UiLib.h>

#include "PageFactories.h"

#include <windows.h>

#include <stdio.h>

#include <string>

using namespace UiLib;

namespace {

std::string Utf8(const wchar_t* text)
{
    if (text == nullptr)
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 1 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[1024];
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

class TestAppPage : public CContainerUI, public INotifyUI {
public:
    void Notify(TNotifyUI& msg) override
    {
        std::string line = Utf8(msg.sType) + "\t" + (msg.pSender != nullptr ? Utf8(msg.pSender->GetName()) : "");
        if (msg.sType == L"tarnwick_update_downloader")
            line += "\t" + Utf8(reinterpret_cast<const wchar_t*>(msg.wParam)) + "\t" +
                    Utf8(reinterpret_cast<const wchar_t*>(msg.lParam));
        const std::wstring log = Environment(L"DOVRELER_TEST_PAGE_LOG");
        if (!log.empty()) {
            if (FILE* f = _wfopen(log.c_str(), L"ab")) {
                fprintf(f, "%s\n", line.c_str());
                fclose(f);
            }
        }
        const std::wstring event = Environment(L"DOVRELER_TEST_PAGE_EVENT");
        if (!event.empty() && msg.sType == L"mainui_init_end") {
            if (HANDLE h = OpenEventW(EVENT_MODIFY_STATE, FALSE, event.c_str())) {
                SetEvent(h);
                CloseHandle(h);
            }
        }
    }
};

}  // namespace

extern "C" CControlUI* new_CVellAppUI(CPaintManagerUI& manager)
{
    TestAppPage* page = new TestAppPage;
    page->SetName(L"TestAppPage");
    manager.AddNotifier(page);
    return page;
}

extern "C" CControlUI* new_CVellSearchUI(CPaintManagerUI&)
{
    CContainerUI* page = new CContainerUI;
    page->SetName(L"TestSearchPage");
    return page;
}

static_assert(sizeof(&new_CVellAppUI) == sizeof(PageFactoryFn), "the factories have the callers' type");
