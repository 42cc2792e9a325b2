// CListContainerElementUI: one row of a list; a container whose children fill the row (use
// floating children or a layout inside for more). Its background follows the list's item
// colours for the normal, hot and selected row.
#pragma once

#include "ContainerUI.h"
#include "ListUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CListContainerElementUI : public CContainerUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    int GetIndex() const override;
    void SetIndex(int index) override;
    IListOwnerUI* GetOwner() const override;
    void SetOwner(IListOwnerUI* owner) override;
    bool IsSelected() const override;
    bool Select(bool select = true) override;

    void DoEvent(TEventUI& event) override;
    void PaintBkColor(HDC hDC) override;

private:
    IListOwnerUI* owner_ = nullptr;  // not owned
    int index_ = -1;
    bool selected_ = false;
    bool hot_ = false;
};

}  // namespace UiLib
