/*
 * Turns skin XML into a tree of controls. Create loads the markup from a resource or a file,
 * applies the window attributes when the root is a Window, and hands over to Parse, which makes a
 * control for a known tag, sets its attributes and calls itself for the children before adding the
 * control to its parent. The markup and the last error stay in the builder, so the Create without
 * a source can build from markup that is already loaded.
 */
#include "UiLib/DialogBuilder.h"

#include "AttributeParse.h"
#include "UiLib/ButtonUI.h"
#include "UiLib/ContainerUI.h"
#include "UiLib/ControlUI.h"
#include "UiLib/EditUI.h"
#include "UiLib/HorizontalLayoutUI.h"
#include "UiLib/LabelUI.h"
#include "UiLib/ListContainerElementUI.h"
#include "UiLib/ListUI.h"
#include "UiLib/MenuElementUI.h"
#include "UiLib/MenuUI.h"
#include "UiLib/OptionUI.h"
#include "UiLib/PaintManagerUI.h"
#include "UiLib/ProgressUI.h"
#include "UiLib/RichEditUI.h"
#include "UiLib/SliderUI.h"
#include "UiLib/TabLayoutUI.h"
#include "UiLib/TileLayoutUI.h"
#include "UiLib/VerticalLayoutUI.h"

#include "ResourcePath.h"

#include <wchar.h>

namespace UiLib {

namespace {

// The classes of the skin dialect; tags compare exactly.
CControlUI* CreateBuiltIn(LPCTSTR tag)
{
    struct Entry {
        LPCTSTR tag;
        CControlUI* (*make)();
    };
    // Pairs a tag with a lambda that captures nothing and so converts to the plain function
    // pointer in make. The casts give the lambdas the one return type this pointer needs.
    static const Entry kClasses[] = {
        {L"Control", [] { return static_cast<CControlUI*>(new CControlUI); }},
        {L"Container", [] { return static_cast<CControlUI*>(new CContainerUI); }},
        {L"VerticalLayout", [] { return static_cast<CControlUI*>(new CVerticalLayoutUI); }},
        {L"HorizontalLayout", [] { return static_cast<CControlUI*>(new CHorizontalLayoutUI); }},
        {L"TileLayout", [] { return static_cast<CControlUI*>(new CTileLayoutUI); }},
        {L"TabLayout", [] { return static_cast<CControlUI*>(new CTabLayoutUI); }},
        {L"List", [] { return static_cast<CControlUI*>(new CListUI); }},
        {L"ListContainerElement", [] { return static_cast<CControlUI*>(new CListContainerElementUI); }},
        {L"Label", [] { return static_cast<CControlUI*>(new CLabelUI); }},
        {L"Button", [] { return static_cast<CControlUI*>(new CButtonUI); }},
        {L"Option", [] { return static_cast<CControlUI*>(new COptionUI); }},
        {L"Edit", [] { return static_cast<CControlUI*>(new CEditUI); }},
        {L"RichEdit", [] { return static_cast<CControlUI*>(new CRichEditUI); }},
        {L"Progress", [] { return static_cast<CControlUI*>(new CProgressUI); }},
        {L"Slider", [] { return static_cast<CControlUI*>(new CSliderUI); }},
        {L"Menu", [] { return static_cast<CControlUI*>(new CMenuUI); }},
        {L"MenuElement", [] { return static_cast<CControlUI*>(new CMenuElementUI); }},
    };
    for (const Entry& entry : kClasses)
        if (wcscmp(entry.tag, tag) == 0)
            return entry.make();
    return nullptr;
}

// These two elements carry settings for the manager and make no control, so Parse treats them
// apart from other tags.
bool IsDeclaration(LPCTSTR tag) { return wcscmp(tag, L"Font") == 0 || wcscmp(tag, L"Default") == 0; }

}  // namespace

CDialogBuilder::CDialogBuilder() = default;

CDialogBuilder::~CDialogBuilder() = default;

CMarkup* CDialogBuilder::GetMarkup() { return &markup_; }

CDuiString CDialogBuilder::GetLastErrorMessage() const { return error_; }

// Fills markup_ from a resource id or a path, and returns false with error_ set when reading or
// parsing fails. Both sources end up in bytes, so they share one parse call. The text in where
// names the source in messages.
bool CDialogBuilder::LoadMarkup(STRINGorID xml, LPCTSTR type, CPaintManagerUI* manager)
{
    std::vector<BYTE> bytes;
    CDuiString where;
    if (xml.IsId()) {
        // A skin held as a resource of the instance module.
        HINSTANCE instance = CPaintManagerUI::GetInstance();
        // An id travels in the pointer itself, so the pointer value is the number and must not be
        // followed as a string. For id 101 the messages begin with "resource 101".
        const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(xml.m_lpstr));
        where.Format(L"resource %u", id);
        // A null result is passed on from step to step, so the one check of data covers a missing
        // resource as well as a failed load.
        HRSRC found = ::FindResourceW(instance, xml.m_lpstr, type != nullptr ? type : L"XML");
        HGLOBAL loaded = found != nullptr ? ::LoadResource(instance, found) : nullptr;
        const BYTE* data = loaded != nullptr ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
        if (data == nullptr) {
            error_ = where + L": not found";
            return false;
        }
        bytes.assign(data, data + ::SizeofResource(instance, found));
    } else {
        // With a manager, its ReadResource does the lookup; without one the path is resolved here.
        // The assignment sits inside the argument so that where holds the resolved path if the
        // read fails.
        const bool read = manager != nullptr ? manager->ReadResource(xml.m_lpstr, bytes, where)
                                             : ReadWholeFile(where = ResolveResourcePath(xml.m_lpstr), bytes);
        if (!read) {
            error_ = where + L": cannot be read";
            return false;
        }
    }
    if (!markup_.LoadFromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), XMLFILE_ENCODING_UTF8, where)) {
        error_ = markup_.GetLastErrorMessage();
        return false;
    }
    return true;
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCTSTR type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
    error_.Empty();
    // IsId has to be asked first: for an id, m_lpstr is a number, and reading its first character
    // would touch an invalid address.
    if (!xml.IsId() && (xml.m_lpstr == nullptr || xml.m_lpstr[0] == 0)) {
        error_ = L"no skin file named";
        return nullptr;
    }
    if (!LoadMarkup(xml, type, manager))
        return nullptr;
    return Create(callback, manager, parent);
}

// Builds from the markup already held. With a parent, the top controls are added to it and the
// first one kept is returned; without one, the caller gets the root of a tree that stands alone.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent)
{
    if (!markup_.IsValid()) {
        // A message left by a failed load says more than the general text, so it is kept.
        if (error_.IsEmpty())
            error_ = markup_.GetLastErrorMessage().IsEmpty() ? CDuiString(L"no skin loaded")
                                                             : markup_.GetLastErrorMessage();
        return nullptr;
    }
    // Parse reads the callback from this member instead of passing it down the recursion. It is
    // cleared after the build, so no pointer to the caller's object is kept.
    callback_ = callback;
    CMarkupNode root = markup_.GetRoot();
    CControlUI* result = nullptr;
    if (wcscmp(root.GetName(), L"Window") == 0) {
        // The window's own skin is built first: a skin built into it later leaves its size.
        const bool windowSkin = manager != nullptr && manager->GetInitSize().cx == 0 && manager->GetInitSize().cy == 0;
        // An initial size of 0 by 0 means that no skin has set up this window yet. Once a Window
        // element with a non-zero size was read, a later skin for the same manager skips this
        // block.
        if (windowSkin) {
            const int count = root.GetAttributeCount();
            for (int i = 0; i < count; ++i) {
                LPCTSTR name = root.GetAttributeName(i);
                LPCTSTR value = root.GetAttributeValue(i);
                if (wcscmp(name, L"size") == 0) {
                    const SIZE size = ParseSize(value);
                    manager->SetInitSize(size.cx, size.cy);
                } else if (wcscmp(name, L"caption") == 0) {
                    manager->SetCaptionRect(ParseRect(value));
                } else if (wcscmp(name, L"mininfo") == 0) {
                    const SIZE size = ParseSize(value);
                    manager->SetMinInfo(size.cx, size.cy);
                } else if (wcscmp(name, L"maxinfo") == 0) {
                    const SIZE size = ParseSize(value);
                    manager->SetMaxInfo(size.cx, size.cy);
                }
            }
        }
        // The Window element makes no control itself, so Parse gets it as the parent node and
        // starts with its children.
        result = Parse(root, parent, manager);
    } else {
        // A skin without a <Window>: the root element is the control.
        CMarkupNode none;
        result = Parse(none, parent, manager);
    }
    callback_ = nullptr;
    // Parse sets no message, so a build that yields nothing gets one here, be it for unknown tags
    // or for a parent that refuses the control.
    if (result == nullptr && error_.IsEmpty())
        error_ = markup_.GetSource() + L": no control in the skin";
    return result;
}

void CDialogBuilder::ParseDeclaration(CMarkupNode node, CPaintManagerUI* manager)
{
    if (manager == nullptr)
        return;
    if (wcscmp(node.GetName(), L"Font") == 0) {
        LPCTSTR idText = node.GetAttributeValue(L"id");
        // A font without an id gets -1: it can still become the default font but is not stored
        // under a number.
        const int id = idText != nullptr ? _wtoi(idText) : -1;
        LPCTSTR name = node.GetAttributeValue(L"name");
        LPCTSTR size = node.GetAttributeValue(L"size");
        const bool bold = ParseBool(node.GetAttributeValue(L"bold"));
        const bool underline = ParseBool(node.GetAttributeValue(L"underline"));
        const bool italic = ParseBool(node.GetAttributeValue(L"italic"));
        const int pixels = size != nullptr ? _wtoi(size) : 12;
        // A font needs a name, while a missing size falls back to 12.
        if (name == nullptr)
            return;
        // The two steps are independent, so one element can set the default font and also be
        // stored under its id.
        if (ParseBool(node.GetAttributeValue(L"default")))
            manager->SetDefaultFont(name, pixels, bold, underline, italic);
        // The first declaration of an id wins, so skins built into a window keep its fonts.
        if (id >= 0 && !manager->HasFont(id))
            manager->AddFont(id, name, pixels, bold, underline, italic);
    } else if (wcscmp(node.GetName(), L"Default") == 0) {
        // Parse looks these lists up by tag, so name is the tag whose controls get the attributes
        // in value. Elements are read in document order, so a Default has to stand before the
        // controls it is meant for.
        LPCTSTR name = node.GetAttributeValue(L"name");
        LPCTSTR value = node.GetAttributeValue(L"value");
        if (name != nullptr && value != nullptr)
            manager->AddDefaultAttributeList(name, value);
    }
}

// Builds the elements below parentNode in document order and returns the first control that was
// kept, or null. parent receives the controls and is null when the tree stands alone.
CControlUI* CDialogBuilder::Parse(CMarkupNode parentNode, CControlUI* parent, CPaintManagerUI* manager)
{
    // parentNode invalid: parse the root element alone.
    CMarkupNode node = parentNode.IsValid() ? parentNode.GetChild() : markup_.GetRoot();
    CControlUI* first = nullptr;
    // For the root element the step yields an invalid node, which ends the loop after one round.
    for (; node.IsValid(); node = parentNode.IsValid() ? node.GetSibling() : CMarkupNode()) {
        LPCTSTR tag = node.GetName();
        if (IsDeclaration(tag)) {
            ParseDeclaration(node, manager);
            continue;
        }
        CControlUI* control = CreateBuiltIn(tag);
        // Built-in classes come first, so the callback can add new tags but cannot replace a
        // built-in one.
        if (control == nullptr && callback_ != nullptr)
            control = callback_->CreateControl(tag);
        if (control == nullptr)
            continue;  // unknown class: the element and its subtree are skipped

        // The manager is set before the attributes, so a setter that needs it, for a font say,
        // finds it in place.
        if (manager != nullptr)
            control->SetManager(manager, nullptr, false);
        if (manager != nullptr) {
            // The defaults go in before the element's own attributes, so a value written on the
            // element overrides the one for its class.
            LPCTSTR defaults = manager->GetDefaultAttributeList(tag);
            if (defaults != nullptr)
                control->ApplyAttributeList(defaults);
        }
        const int count = node.GetAttributeCount();
        for (int i = 0; i < count; ++i)
            control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));

        if (node.HasChildren()) {
            IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
            if (container != nullptr) {
                // The children are built before this control joins its parent, so the subtree is
                // already in place when Add is called.
                Parse(node, control, manager);
            } else {
                // Children of a control that holds none: only declarations count.
                for (CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling())
                    if (IsDeclaration(child.GetName()))
                        ParseDeclaration(child, manager);
            }
        }

        if (parent != nullptr) {
            IContainerUI* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
            // A control that the parent refuses has no owner, so it is deleted here. It also does
            // not count as the first one, and the loop goes on with the next element.
            if (container == nullptr || !container->Add(control)) {
                delete control;
                continue;
            }
        }
        if (first == nullptr)
            first = control;
        if (parent == nullptr)
            break;  // a tree has one root
    }
    return first;
}

}  // namespace UiLib
