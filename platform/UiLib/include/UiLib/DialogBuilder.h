// CDialogBuilder: builds a tree of controls from a skin (see docs/skin-dialect.md). The parsed
// markup is kept, so Create(callback, manager, parent) builds a new, independent tree from it
// as often as needed. Elements of classes the library does not know go to the callback; when it
// makes nothing, the element and its subtree are skipped.
#pragma once

#include "DuiString.h"
#include "Markup.h"
#include "StringOrId.h"
#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class CControlUI;
class CPaintManagerUI;

class IDialogBuilderCallback {
public:
    // Gets the element's tag as written; gives a new control or NULL.
    virtual CControlUI* CreateControl(LPCTSTR className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

class UILIB_API CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // Loads the skin (a file name found through the manager's resources or the resource
    // folder, or a resource id of the given type in the instance module) and builds it. A
    // <Window> root applies its size, caption, fonts and defaults to the manager. NULL when the
    // skin does not load; GetLastErrorMessage then names file and line.
    CControlUI* Create(STRINGorID xml, LPCTSTR type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds a new tree from the markup loaded before.
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);

    CMarkup* GetMarkup();
    CDuiString GetLastErrorMessage() const;

private:
    CControlUI* Parse(CMarkupNode parentNode, CControlUI* parent, CPaintManagerUI* manager);
    void ParseDeclaration(CMarkupNode node, CPaintManagerUI* manager);
    bool LoadMarkup(STRINGorID xml, LPCTSTR type, CPaintManagerUI* manager);

    CMarkup markup_;
    IDialogBuilderCallback* callback_ = nullptr;  // not owned, only during a build
    CDuiString error_;
};

}  // namespace UiLib
