#include "UiLib/ContainerUI.h"

#include "AttributeParse.h"
#include "LayoutMath.h"
#include "RenderEngine.h"
#include "UiLib/PaintManagerUI.h"
#include "UiLib/ScrollBarUI.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

namespace {

constexpr int kWheelStep = 30;  // pixels per notch of the mouse wheel

// Match callback for FindSubControl; data carries the wanted name. Returning the control ends the
// search, and null lets it go on.
CControlUI* CALLBACK FindByName(CControlUI* control, LPVOID data)
{
    return control->GetName() == static_cast<LPCTSTR>(data) ? control : nullptr;
}

}  // namespace

CContainerUI::CContainerUI() = default;

// The container owns its children and both bars. This body runs before the base destructor, so the
// children are gone by the time the container announces its own end.
CContainerUI::~CContainerUI()
{
    // Children first: each one's destructor tells the manager it goes.
    while (!items_.empty()) {
        CControlUI* child = items_.back();
        // Taken off the list before the delete, so code run by the child's destructor finds no
        // pointer to a half-destroyed control here.
        items_.pop_back();
        delete child;
    }
    delete verticalScrollBar_;
    delete horizontalScrollBar_;
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

// The result is an untyped pointer, so each cast fixes which base the address belongs to; a caller
// must cast back to exactly the type it asked for by name. Unknown names and null go to the base
// class.
LPVOID CContainerUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"IContainer") == 0)
        return static_cast<IContainerUI*>(this);
    if (name != nullptr && wcscmp(name, L"Container") == 0)
        return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const
{
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index] : nullptr;
}

// Linear search by address. Gives -1 for a control that is not a direct child, which includes the
// scroll bars.
int CContainerUI::GetItemIndex(CControlUI* control) const
{
    const auto it = std::find(items_.begin(), items_.end(), control);
    return it != items_.end() ? static_cast<int>(it - items_.begin()) : -1;
}

// Moves an existing child; index is its final position. With A B C D, moving A to 2 first leaves B
// C D and then gives B C A D. The highest valid index is the current count minus one, which after
// the erase is the end of the list.
bool CContainerUI::SetItemIndex(CControlUI* control, int index)
{
    const int old = GetItemIndex(control);
    if (old < 0 || index < 0 || index >= static_cast<int>(items_.size()))
        return false;
    items_.erase(items_.begin() + old);
    items_.insert(items_.begin() + index, control);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(items_.size()); }

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, static_cast<int>(items_.size())); }

// On success the container owns the control and will delete it; on false ownership stays with the
// caller. An index equal to the count appends. A control already in the list is refused, since a
// second entry would be deleted twice.
bool CContainerUI::AddAt(CControlUI* control, int index)
{
    if (control == nullptr || index < 0 || index > static_cast<int>(items_.size()) || GetItemIndex(control) >= 0)
        return false;
    items_.insert(items_.begin() + index, control);
    // Without a manager the child only learns its parent and is not initialised. That is made up
    // for when the container gets its own manager, because SetManager passes the init flag down.
    if (manager_ != nullptr)
        control->SetManager(manager_, this, true);
    else
        control->SetManager(control->GetManager(), this, false);
    // Brings the child in line with the container's effective visibility, so adding to a hidden
    // container hides it without touching the child's own flag.
    control->SetInternVisible(IsVisible());
    NeedUpdate();
    return true;
}

// For a control that is not a child the index is -1, which RemoveAt rejects.
bool CContainerUI::Remove(CControlUI* control) { return RemoveAt(GetItemIndex(control)); }

// Removes and also deletes the child, so no pointer to it may be used after a true result.
bool CContainerUI::RemoveAt(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return false;
    CControlUI* child = items_[index];
    items_.erase(items_.begin() + index);
    NeedUpdate();
    Invalidate();
    delete child;
    return true;
}

void CContainerUI::RemoveAll()
{
    // The list is emptied by the swap before the first delete, so code triggered by a child's
    // destructor sees a container with no children rather than dangling pointers.
    std::vector<CControlUI*> children;
    children.swap(items_);
    for (CControlUI* child : children)
        delete child;
    // With the content gone, an old scroll offset would apply to whatever is added next.
    if (verticalScrollBar_ != nullptr)
        verticalScrollBar_->SetScrollPos(0);
    if (horizontalScrollBar_ != nullptr)
        horizontalScrollBar_->SetScrollPos(0);
    NeedUpdate();
    Invalidate();
}

// Searches depth first below this container, which is itself not tested. A nested container is
// tested before its own children, so of two equal names on one branch the outer one wins.
CControlUI* CContainerUI::FindSubControl(LPCTSTR name)
{
    if (name == nullptr)
        return nullptr;
    for (CControlUI* child : items_) {
        // The cast only fits the untyped callback parameter; FindByName reads the name as
        // constant.
        CControlUI* found = child->FindControl(FindByName, const_cast<LPTSTR>(name), UIFIND_ALL | UIFIND_ME_FIRST);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// The wheel moves the vertical bar if that is shown and enabled, otherwise the horizontal one. A
// wheel event used here stops here, even when the bar is already at its end; with no usable bar it
// goes to the base class and from there to the parent.
void CContainerUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        if (verticalScrollBar_ != nullptr && verticalScrollBar_->IsVisible() && verticalScrollBar_->IsEnabled()) {
            SIZE pos = GetScrollPos();
            // From position 100, one line up asks for 70 and anything else for 130.
            pos.cy += LOWORD(event.wParam) == SB_LINEUP ? -kWheelStep : kWheelStep;
            SetScrollPos(pos);
            return;
        }
        if (horizontalScrollBar_ != nullptr && horizontalScrollBar_->IsVisible() &&
            horizontalScrollBar_->IsEnabled()) {
            SIZE pos = GetScrollPos();
            pos.cx += LOWORD(event.wParam) == SB_LINEUP ? -kWheelStep : kWheelStep;
            SetScrollPos(pos);
            return;
        }
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    CControlUI::SetVisible(visible);
    // Children receive the combined state, not the argument: showing a container whose own parent
    // is hidden must leave them hidden. The base call has to come first, as IsVisible reads the
    // flag it sets.
    for (CControlUI* child : items_)
        child->SetInternVisible(IsVisible());
}

// Carries a change of visibility down the tree, one level per call, since nested containers
// override this too. A child hidden by its own flag stays hidden when the container reappears.
void CContainerUI::SetInternVisible(bool visible)
{
    CControlUI::SetInternVisible(visible);
    for (CControlUI* child : items_)
        child->SetInternVisible(IsVisible());
}

// Affects the container and its bars only; children keep their own mouse setting.
void CContainerUI::SetMouseEnabled(bool enable)
{
    if (verticalScrollBar_ != nullptr)
        verticalScrollBar_->SetMouseEnabled(enable);
    if (horizontalScrollBar_ != nullptr)
        horizontalScrollBar_->SetMouseEnabled(enable);
    CControlUI::SetMouseEnabled(enable);
}

// Attaches the subtree before the container itself, so with init set the children are initialised
// before their parent. While they are, the container's own manager_ still holds the previous
// value.
void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    for (CControlUI* child : items_)
        child->SetManager(manager, this, init);
    if (verticalScrollBar_ != nullptr)
        verticalScrollBar_->SetManager(manager, this, init);
    if (horizontalScrollBar_ != nullptr)
        horizontalScrollBar_->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

// A container that fails the visible or enabled filter cuts off its whole subtree. With
// UIFIND_HITTEST, data must point to a POINT, and a point outside the container finds nothing, not
// even a floating child that reaches beyond it.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible())
        return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled())
        return nullptr;
    const bool hitTest = (flags & UIFIND_HITTEST) != 0;
    if (hitTest && !::PtInRect(&rcItem_, *static_cast<POINT*>(data)))
        return nullptr;
    // With child mouse input off, the container answers for everything inside it, scroll bars
    // included.
    if (hitTest && !mouseChildEnabled_)
        return CControlUI::FindControl(proc, data, flags);
    // This flag puts the container ahead of its children. Without it the container is tested last,
    // so a hit test yields the deepest control under the point.
    if ((flags & UIFIND_ME_FIRST) != 0) {
        CControlUI* self = CControlUI::FindControl(proc, data, flags);
        if (self != nullptr)
            return self;
    }
    if (hitTest) {
        // The bars are painted over the children, so they get the point first.
        for (CScrollBarUI* bar : {verticalScrollBar_, horizontalScrollBar_}) {
            CControlUI* hit = bar != nullptr ? bar->FindControl(proc, data, flags) : nullptr;
            if (hit != nullptr)
                return hit;
        }
        // Later children paint over earlier ones, so they are tested first; children that
        // do not float are cut to the inner rectangle.
        const RECT inner = GetInnerRect();
        const POINT pt = *static_cast<POINT*>(data);
        for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
            CControlUI* child = items_[i];
            if (!child->IsFloat() && !::PtInRect(&inner, pt))
                continue;
            CControlUI* hit = child->FindControl(proc, data, flags);
            if (hit != nullptr)
                return hit;
        }
    } else {
        for (CControlUI* child : items_) {
            CControlUI* found = child->FindControl(proc, data, flags);
            if (found != nullptr)
                return found;
        }
    }
    // Only if the container was not tested above, so the callback sees it once at most.
    if ((flags & UIFIND_ME_FIRST) == 0)
        return CControlUI::FindControl(proc, data, flags);
    return nullptr;
}

RECT CContainerUI::GetInset() const { return rcInset_; }

void CContainerUI::SetInset(RECT inset)
{
    rcInset_ = inset;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return childPadding_; }

void CContainerUI::SetChildPadding(int padding)
{
    childPadding_ = padding < 0 ? 0 : padding;
    NeedUpdate();
}

bool CContainerUI::IsMouseChildEnabled() const { return mouseChildEnabled_; }

void CContainerUI::SetMouseChildEnabled(bool enable) { mouseChildEnabled_ = enable; }

// The area left for children: the rectangle less the inset and less each visible bar. For
// 0,0,200,100 with an inset of 10 on all sides and a visible vertical bar 16 wide, it is
// 10,10,174,90. If the insets exceed the space, it collapses to zero size instead of turning
// inside out.
RECT CContainerUI::GetInnerRect() const
{
    RECT rc = rcItem_;
    rc.left += rcInset_.left;
    rc.top += rcInset_.top;
    rc.right -= rcInset_.right;
    rc.bottom -= rcInset_.bottom;
    if (verticalScrollBar_ != nullptr && verticalScrollBar_->IsVisible())
        rc.right -= verticalScrollBar_->GetFixedWidth();
    if (horizontalScrollBar_ != nullptr && horizontalScrollBar_->IsVisible())
        rc.bottom -= horizontalScrollBar_->GetFixedHeight();
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

// Base layout: each non-floating child gets the same inner rectangle, so several of them lie on
// top of each other. The base call comes first because GetInnerRect works from the stored
// rectangle.
void CContainerUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    const RECT inner = GetInnerRect();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        CControlUI* child = items_[i];
        // A hidden child keeps its old rectangle until a layout finds it visible.
        if (!child->IsVisible())
            continue;
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT pad = child->GetPadding();
        RECT place = {inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
        // A fixed size can only shrink the place, and 0 means fill. With 10 to 290 available, a
        // fixed width of 100 ends at 110, while 400 still ends at 290.
        if (child->GetFixedWidth() > 0 && place.left + child->GetFixedWidth() < place.right)
            place.right = place.left + child->GetFixedWidth();
        if (child->GetFixedHeight() > 0 && place.top + child->GetFixedHeight() < place.bottom)
            place.bottom = place.top + child->GetFixedHeight();
        child->SetPos(place, false);
    }
    // Required sizes of 0 give both bars a range of 0, so this layout offers nothing to scroll;
    // the bars are still put in place.
    ProcessScrollBar(rcItem_, 0, 0);
}

std::vector<CControlUI*> CContainerUI::GetFlowChildren() const
{
    std::vector<CControlUI*> flow;
    for (CControlUI* child : items_)
        if (child->IsVisible() && !child->IsFloat())
            flow.push_back(child);
    return flow;
}

void CContainerUI::SizeFlow(bool vertical, const std::function<int(SIZE room)>& measure)
{
    CScrollBarUI* bar = vertical ? verticalScrollBar_ : horizontalScrollBar_;
    const SIZE whole = {rcItem_.right - rcItem_.left - rcInset_.left - rcInset_.right,
                        rcItem_.bottom - rcItem_.top - rcInset_.top - rcInset_.bottom};
    bool barShown = bar != nullptr && bar->IsVisible();
    int needed = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SIZE room = whole;
        if (barShown && vertical)
            room.cx -= bar->GetFixedWidth();
        else if (barShown)
            room.cy -= bar->GetFixedHeight();
        needed = measure(room);
        const bool want = bar != nullptr && needed > (vertical ? whole.cy : whole.cx);
        if (bar == nullptr || want == barShown)
            break;
        barShown = want;
    }
    ShowScrollBar(bar, barShown);
    ProcessScrollBar(rcItem_, vertical ? 0 : needed, vertical ? needed : 0);
}

void CContainerUI::PlaceFloatingChildren()
{
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (items_[i]->IsVisible() && items_[i]->IsFloat())
            SetFloatPos(i);
}

void CContainerUI::LayOutLine(bool horizontal)
{
    const std::vector<CControlUI*> flow = GetFlowChildren();
    const int gaps = flow.empty() ? 0 : childPadding_ * static_cast<int>(flow.size() - 1);
    std::vector<int> lengths;
    SizeFlow(!horizontal, [&](SIZE room) {
        std::vector<LayoutSlot> slots;
        for (CControlUI* child : flow) {
            const RECT pad = child->GetPadding();
            const SIZE estimate = child->EstimateSize(room);
            LayoutSlot slot;
            slot.fixed = horizontal ? estimate.cx : estimate.cy;
            slot.min = horizontal ? child->GetMinWidth() : child->GetMinHeight();
            slot.max = horizontal ? child->GetMaxWidth() : child->GetMaxHeight();
            slot.margin = horizontal ? pad.left + pad.right : pad.top + pad.bottom;
            slots.push_back(slot);
        }
        lengths = ShareLength(slots, horizontal ? room.cx : room.cy, gaps);
        int needed = gaps;
        for (size_t i = 0; i < slots.size(); ++i)
            needed += lengths[i] + slots[i].margin;
        return needed;
    });

    const RECT inner = GetInnerRect();
    const SIZE scroll = GetScrollPos();
    int along = horizontal ? inner.left - scroll.cx : inner.top - scroll.cy;
    for (size_t i = 0; i < flow.size(); ++i) {
        CControlUI* child = flow[i];
        const RECT pad = child->GetPadding();
        int across = horizontal ? inner.bottom - inner.top - pad.top - pad.bottom
                                : inner.right - inner.left - pad.left - pad.right;
        const int fixed = horizontal ? child->GetFixedHeight() : child->GetFixedWidth();
        if (fixed > 0 && fixed < across)
            across = fixed;
        across = horizontal ? std::max(child->GetMinHeight(), std::min(across, child->GetMaxHeight()))
                            : std::max(child->GetMinWidth(), std::min(across, child->GetMaxWidth()));
        const RECT place = horizontal ? RECT{along + pad.left, inner.top + pad.top, along + pad.left + lengths[i],
                                             inner.top + pad.top + across}
                                      : RECT{inner.left + pad.left, along + pad.top, inner.left + pad.left + across,
                                             along + pad.top + lengths[i]};
        child->SetPos(place, false);
        along += lengths[i] + (horizontal ? pad.left + pad.right : pad.top + pad.bottom) + childPadding_;
    }
    PlaceFloatingChildren();
}

// A floating child is placed from the container's outer corner, ignoring inset and bars. With the
// container at left 50, an offset of 20 and a width of 100, it spans 70 to 170; a width of 0
// stretches it to the container's right edge.
void CContainerUI::SetFloatPos(int index)
{
    CControlUI* child = GetItemAt(index);
    if (child == nullptr)
        return;
    const SIZE xy = child->GetFixedXY();
    RECT rc;
    rc.left = rcItem_.left + xy.cx;
    rc.top = rcItem_.top + xy.cy;
    rc.right = child->GetFixedWidth() > 0 ? rc.left + child->GetFixedWidth() : rcItem_.right;
    rc.bottom = child->GetFixedHeight() > 0 ? rc.top + child->GetFixedHeight() : rcItem_.bottom;
    // Tells the child's SetPos that the layout is moving it. Otherwise it would store this
    // rectangle as its new fixed place, and a size of 0, meaning up to the edge, would freeze at
    // today's number.
    child->layoutPlacing_ = true;
    child->SetPos(rc, false);
    child->layoutPlacing_ = false;
}

// Sets the flag directly, because SetVisible would request another layout and this is meant to be
// usable during one.
void CContainerUI::ShowScrollBar(CScrollBarUI* bar, bool show)
{
    if (bar != nullptr)
        bar->visible_ = show;
}

// Sets ranges and positions for bars whose visibility was decided beforehand; it does not show or
// hide them. A view 200 high with a 16 high horizontal bar leaves 184, so a required height of 500
// gives a vertical range of 316. A hidden bar gets range 0.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired)
{
    rc.left += rcInset_.left;
    rc.top += rcInset_.top;
    rc.right -= rcInset_.right;
    rc.bottom -= rcInset_.bottom;
    const bool vShown = verticalScrollBar_ != nullptr && verticalScrollBar_->IsVisible();
    const bool hShown = horizontalScrollBar_ != nullptr && horizontalScrollBar_->IsVisible();
    const int vWidth = vShown ? verticalScrollBar_->GetFixedWidth() : 0;
    const int hHeight = hShown ? horizontalScrollBar_->GetFixedHeight() : 0;
    if (verticalScrollBar_ != nullptr) {
        const int view = rc.bottom - rc.top - hHeight;
        verticalScrollBar_->SetScrollRange(vShown && cyRequired > view ? cyRequired - view : 0);
        // Each bar stops short of the other, which leaves the corner free when both are shown.
        if (vShown)
            verticalScrollBar_->SetPos({rc.right - vWidth, rc.top, rc.right, rc.bottom - hHeight}, false);
    }
    if (horizontalScrollBar_ != nullptr) {
        const int view = rc.right - rc.left - vWidth;
        horizontalScrollBar_->SetScrollRange(hShown && cxRequired > view ? cxRequired - view : 0);
        if (hShown)
            horizontalScrollBar_->SetPos({rc.left, rc.bottom - hHeight, rc.right - vWidth, rc.bottom}, false);
    }
}

// Paints from back to front: background, normal children, floating children, bars and finally the
// border, so that children cannot cover it.
void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &rcItem_))
        return;
    ClipScope clip(hDC, rcTemp);
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    if (!items_.empty()) {
        const RECT inner = GetInnerRect();
        RECT innerPaint;
        if (::IntersectRect(&innerPaint, &rcTemp, &inner)) {
            // Holds normal children to the inner rectangle. The scope closes with this block, so
            // floating children can also draw over the inset.
            ClipScope innerClip(hDC, innerPaint);
            for (CControlUI* child : items_) {
                RECT test;
                if (child->IsVisible() && !child->IsFloat() && ::IntersectRect(&test, &innerPaint, &child->GetPos()))
                    child->DoPaint(hDC, innerPaint);
            }
        }
        for (CControlUI* child : items_) {
            RECT test;
            if (child->IsVisible() && child->IsFloat() && ::IntersectRect(&test, &rcTemp, &child->GetPos()))
                child->DoPaint(hDC, rcTemp);
        }
    }
    for (CScrollBarUI* bar : {verticalScrollBar_, horizontalScrollBar_}) {
        RECT test;
        if (bar != nullptr && bar->IsVisible() && ::IntersectRect(&test, &rcTemp, &bar->GetPos()))
            bar->DoPaint(hDC, rcTemp);
    }
    PaintBorder(hDC);
}

void CContainerUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"inset") == 0) {
        SetInset(ParseRect(value));
    } else if (wcscmp(name, L"childpadding") == 0) {
        SetChildPadding(_wtoi(value));
    } else if (wcscmp(name, L"mousechild") == 0) {
        SetMouseChildEnabled(ParseBool(value));
    } else if (wcscmp(name, L"vscrollbar") == 0) {
        // EnableScrollBar sets both bars at once, so the present state of the other one is passed
        // back to keep it.
        EnableScrollBar(ParseBool(value), horizontalScrollBar_ != nullptr);
    } else if (wcscmp(name, L"hscrollbar") == 0) {
        EnableScrollBar(verticalScrollBar_ != nullptr, ParseBool(value));
    } else if (wcscmp(name, L"vscrollbarstyle") == 0) {
        // Creates the bar if needed; without this the next line could meet a null pointer.
        EnableScrollBar(true, horizontalScrollBar_ != nullptr);
        verticalScrollBar_->ApplyAttributeList(value);
    } else if (wcscmp(name, L"hscrollbarstyle") == 0) {
        EnableScrollBar(verticalScrollBar_ != nullptr, true);
        horizontalScrollBar_->ApplyAttributeList(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// A missing or hidden bar counts as position 0, whatever it holds.
SIZE CContainerUI::GetScrollPos() const
{
    SIZE pos = {0, 0};
    if (verticalScrollBar_ != nullptr && verticalScrollBar_->IsVisible())
        pos.cy = verticalScrollBar_->GetScrollPos();
    if (horizontalScrollBar_ != nullptr && horizontalScrollBar_->IsVisible())
        pos.cx = horizontalScrollBar_->GetScrollPos();
    return pos;
}

SIZE CContainerUI::GetScrollRange() const
{
    SIZE range = {0, 0};
    if (verticalScrollBar_ != nullptr && verticalScrollBar_->IsVisible())
        range.cy = verticalScrollBar_->GetScrollRange();
    if (horizontalScrollBar_ != nullptr && horizontalScrollBar_->IsVisible())
        range.cx = horizontalScrollBar_->GetScrollRange();
    return range;
}

// Reads the position back after setting it, since a bar need not accept the requested value. If
// nothing changed, there is no layout and no repaint.
void CContainerUI::SetScrollPos(SIZE pos)
{
    const SIZE old = GetScrollPos();
    if (verticalScrollBar_ != nullptr && verticalScrollBar_->IsVisible())
        verticalScrollBar_->SetScrollPos(pos.cy);
    if (horizontalScrollBar_ != nullptr && horizontalScrollBar_->IsVisible())
        horizontalScrollBar_->SetScrollPos(pos.cx);
    const SIZE now = GetScrollPos();
    if (now.cx == old.cx && now.cy == old.cy)
        return;
    // The layout moves the children without repainting each one; a single Invalidate then covers
    // the container.
    SetPos(rcItem_, false);
    Invalidate();
}

// The step comes from the bar, or from the wheel constant if there is none. In that case
// SetScrollPos has nothing to move, so the call has no effect.
void CContainerUI::LineUp()
{
    SIZE pos = GetScrollPos();
    pos.cy -= verticalScrollBar_ != nullptr ? verticalScrollBar_->GetLineSize() : kWheelStep;
    SetScrollPos(pos);
}

void CContainerUI::LineDown()
{
    SIZE pos = GetScrollPos();
    pos.cy += verticalScrollBar_ != nullptr ? verticalScrollBar_->GetLineSize() : kWheelStep;
    SetScrollPos(pos);
}

// A page is the height of the inner rectangle: with 300 visible, position 500 becomes 200.
void CContainerUI::PageUp()
{
    SIZE pos = GetScrollPos();
    pos.cy -= GetInnerRect().bottom - GetInnerRect().top;
    SetScrollPos(pos);
}

void CContainerUI::PageDown()
{
    SIZE pos = GetScrollPos();
    pos.cy += GetInnerRect().bottom - GetInnerRect().top;
    SetScrollPos(pos);
}

void CContainerUI::LineLeft()
{
    SIZE pos = GetScrollPos();
    pos.cx -= horizontalScrollBar_ != nullptr ? horizontalScrollBar_->GetLineSize() : kWheelStep;
    SetScrollPos(pos);
}

void CContainerUI::LineRight()
{
    SIZE pos = GetScrollPos();
    pos.cx += horizontalScrollBar_ != nullptr ? horizontalScrollBar_->GetLineSize() : kWheelStep;
    SetScrollPos(pos);
}

// Makes each bar exist or not as asked; one already in the wanted state is left alone with its
// position and style. Switching a bar off deletes it, so pointers from the getters below end
// there.
void CContainerUI::EnableScrollBar(bool enableVertical, bool enableHorizontal)
{
    if (enableVertical && verticalScrollBar_ == nullptr) {
        verticalScrollBar_ = new CScrollBarUI;
        verticalScrollBar_->SetOwner(this);
        verticalScrollBar_->visible_ = false;  // shown by the layout when the content overflows
        // Before the container has a manager the bar is only linked to its parent; SetManager
        // hands over the manager later.
        verticalScrollBar_->SetManager(manager_, this, manager_ != nullptr);
    } else if (!enableVertical && verticalScrollBar_ != nullptr) {
        delete verticalScrollBar_;
        verticalScrollBar_ = nullptr;
    }
    if (enableHorizontal && horizontalScrollBar_ == nullptr) {
        horizontalScrollBar_ = new CScrollBarUI;
        horizontalScrollBar_->SetHorizontal(true);
        horizontalScrollBar_->SetOwner(this);
        horizontalScrollBar_->visible_ = false;
        horizontalScrollBar_->SetManager(manager_, this, manager_ != nullptr);
    } else if (!enableHorizontal && horizontalScrollBar_ != nullptr) {
        delete horizontalScrollBar_;
        horizontalScrollBar_ = nullptr;
    }
    NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return verticalScrollBar_; }

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return horizontalScrollBar_; }

}  // namespace UiLib
