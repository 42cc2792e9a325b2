// CRichEditUI: the multi-line edit. With want-return on (the default) Enter starts a new line;
// with it off, Enter sends the notification "return" from the edit.
#pragma once

#include "EditUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CRichEditUI : public CEditUI {
public:
    CRichEditUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    void SetWantReturn(bool want = true);
    bool IsWantReturn() const;

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void OnReturn() override;
};

}  // namespace UiLib
