#include "ApkMenu.h"

#include "AppTileUI.h"

using namespace UiLib;

LRESULT CMenuWndEx::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE && owner_ != nullptr)
        owner_->CloseApkMenu();
    if (uMsg == WM_KILLFOCUS)
        return 0;  // the menu stays open without the focus
    return CMenuWnd::HandleMessage(uMsg, wParam, lParam);
}

void CMenuWndEx::OnFinalMessage(HWND hWnd)
{
    if (owner_ != nullptr)
        owner_->OnApkMenuEnded(this);
    CMenuWnd::OnFinalMessage(hWnd);  // frees the menu
}

CMenuElementUIEx::~CMenuElementUIEx() = default;

LPVOID CMenuElementUIEx::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"MenuElementEx") == 0)
        return this;
    return CMenuElementUI::GetInterface(name);
}

void CMenuElementUIEx::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_KEYDOWN) {
        if (menu_ != nullptr && menu_->Owner() != nullptr)
            menu_->Owner()->DoEvent(event);
        return;
    }
    CMenuElementUI::DoEvent(event);
}

CMenuWndEx* ShowApkMenu(CPaintManagerUI* mainManager, CAppTileUI* owner)
{
    CMenuWndEx* menu = new CMenuWndEx;
    menu->SetOwner(owner);
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    menu->Init(nullptr, L".\\VellApp\\ApkMenu.xml", cursor, mainManager, nullptr,
               eMenuAlignment_Left | eMenuAlignment_Top);
    struct Item {
        const wchar_t* name;
        const wchar_t* text;
    };
    static const Item kItems[] = {
        {L"RunApk", L"  立即启动"}, {L"DeleteApk", L"  卸载"}, {L"InstallToSmartphone", L"  安装到手机"}};
    if (CMenuUI* items = menu->GetMenuUI()) {
        for (const Item& item : kItems) {
            CMenuElementUIEx* element = new CMenuElementUIEx;
            element->SetOwner(menu);
            element->SetName(item.name);
            element->SetText(item.text);
            items->Add(element);
        }
    }
    menu->ResizeMenu();
    return menu;
}
