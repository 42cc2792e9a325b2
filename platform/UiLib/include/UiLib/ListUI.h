// CListUI: a vertical list of rows (list elements) with a vertical scroll bar. A press on a
// row selects it; the list paints each row's background from its item colours.
#pragma once

#include "UiLibExport.h"
#include "VerticalLayoutUI.h"

namespace UiLib {

struct TListInfoUI {
    DWORD itemBkColor = 0;
    DWORD itemHotBkColor = 0;
    DWORD itemSelectedBkColor = 0;
};

class IListOwnerUI {
public:
    virtual const TListInfoUI* GetListInfo() const = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index) = 0;
    // Rows hand the events they do not handle to their owner.
    virtual void DoEvent(TEventUI& event) = 0;

protected:
    ~IListOwnerUI() = default;
};

class IListItemUI {
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() const = 0;
    virtual void SetOwner(IListOwnerUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true) = 0;

protected:
    ~IListItemUI() = default;
};

class UILIB_API CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    const TListInfoUI* GetListInfo() const override;
    int GetCurSel() const override;
    bool SelectItem(int index) override;
    void DoEvent(TEventUI& event) override;

    void SetItemBkColor(DWORD color);
    void SetItemHotBkColor(DWORD color);
    void SetItemSelectedBkColor(DWORD color);

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

private:
    void Reindex(int from);

    TListInfoUI info_;
    int curSel_ = -1;
};

}  // namespace UiLib
