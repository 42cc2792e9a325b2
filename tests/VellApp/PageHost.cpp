#include "PageHost.h"

#include "PageTestSupport.h"
#include "WindowMessages.h"
#include "support/TempDir.h"

using namespace UiLib;

namespace {

const char kSkin[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Window size=\"760,420\">\n"
    "  <Font id=\"0\" name=\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\" size=\"12\" default=\"true\"/>\n"
    "  <VerticalLayout bkcolor=\"#FFFFFFFF\" bordercolor=\"#FF0C3F6B\" bordersize=\"1\">\n"
    "    <Label height=\"40\" bkcolor=\"#FF1565A8\" text=\"  \xE6\x88\x91\xE7\x9A\x84\xE5\xBA\x94\xE7\x94\xA8\" "
    "textcolor=\"#FFFFFFFF\"/>\n"
    "    <TabLayout name=\"InnerTab\" selectedid=\"1\">\n"
    "      <Label name=\"NoApps\" align=\"center\" text=\"no apps\"/>\n"
    "      <AppTile name=\"AppTile\" itemsize=\"118,88\" inset=\"12,12,12,12\" vscrollbar=\"true\"/>\n"
    "    </TabLayout>\n"
    "  </VerticalLayout>\n"
    "</Window>\n";

}  // namespace

PageHost::PageHost(const std::wstring& folder, const AppTileSetup& setup)
    : skinFile_(folder + L"PageHost.xml"), setup_(setup)
{
    WriteFileBytes(Ansi(skinFile_), kSkin);
}

CControlUI* PageHost::CreateControl(LPCTSTR className)
{
    if (_wcsicmp(className, L"AppTile") != 0)
        return nullptr;
    tiles_ = new CAppTileUI(setup_);
    return tiles_;
}

LRESULT PageHost::HandleCustomMessage(UINT msg, WPARAM, LPARAM, BOOL& handled)
{
    if (msg >= WM_APPUI_ADD_MORE_APP && msg <= VELLAPPUI_AndroidvmCheck)
        ++counts_[msg];
    handled = FALSE;
    return 0;
}

bool PageHost::Open()
{
    if (Create(nullptr, L"Dovreler", WS_POPUP | WS_VISIBLE, 0, 40, 40, 760, 420) == nullptr)
        return false;
    ShowWindow(true);
    UpdateWindow(m_hWnd);
    return true;
}

CTabLayoutUI* PageHost::InnerTab() const
{
    CControlUI* tab = m_PaintManager.FindControl(L"InnerTab");
    return tab != nullptr ? static_cast<CTabLayoutUI*>(tab->GetInterface(L"TabLayout")) : nullptr;
}

int PageHost::Count(UINT message) const
{
    const auto found = counts_.find(message);
    return found != counts_.end() ? found->second : 0;
}

RECT PageHost::ScreenRect() const
{
    RECT rc;
    GetWindowRect(m_hWnd, &rc);
    return rc;
}
