// CTabLayoutUI: pages on top of each other, one of them shown. The selected page fills the
// inner rectangle, with its own fixed height when it has one; the others are hidden.
#pragma once

#include "ContainerUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CTabLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    int GetCurSel() const;  // -1 when there is no page
    // Shows page index and lays it out at once when the tab already has a place.
    virtual bool SelectItem(int index);
    bool SelectItem(CControlUI* page);

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    RECT PageRect(CControlUI* page) const;

    int curSel_ = -1;
    int initialSel_ = 0;  // selectedid from the skin, used when pages are added
};

}  // namespace UiLib
