// CMenuUI: the container of a menu's elements (the <Menu> element of a menu skin). It gives
// its elements their look: row height, text colours, hot background and font.
#pragma once

#include "UiLibExport.h"
#include "VerticalLayoutUI.h"

namespace UiLib {

class CMenuWnd;

class UILIB_API CMenuUI : public CVerticalLayoutUI {
public:
    CMenuUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    CMenuWnd* GetMenuWnd() const;
    void SetMenuWnd(CMenuWnd* menu);

    int GetItemHeight() const;
    void SetItemHeight(int height);
    DWORD GetItemTextColor() const;
    void SetItemTextColor(DWORD color);
    DWORD GetItemHotTextColor() const;
    void SetItemHotTextColor(DWORD color);
    DWORD GetItemHotBkColor() const;
    void SetItemHotBkColor(DWORD color);
    int GetItemFont() const;
    void SetItemFont(int id);
    RECT GetItemTextPadding() const;
    void SetItemTextPadding(RECT padding);

    // The size the menu needs for its elements.
    SIZE EstimateMenuSize();

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

private:
    CMenuWnd* menu_ = nullptr;  // not owned
    int itemHeight_ = 28;
    DWORD itemTextColor_ = 0xFF333333;
    DWORD itemHotTextColor_ = 0xFF000000;
    DWORD itemHotBkColor_ = 0xFFE5F3FF;
    int itemFont_ = -1;
    RECT itemTextPadding_ = {12, 0, 16, 0};
};

}  // namespace UiLib
