/*
 * An edit box that keeps, measures and draws its own text instead of using a native edit window.
 * The selection lies between anchor_, where it began, and caret_, its moving end; when the two are
 * equal nothing is selected. DoEvent turns input into calls of MoveCaret, SetSel and ReplaceSel,
 * which change this state and then call EnsureCaretVisible, UpdateCaret and Invalidate. That order
 * counts, because the first one sets the scroll offsets by which the caret is placed.
 */
#include "UiLib/EditUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"
#include "UiLib/PaintManagerUI.h"

#include <imm.h>

#include <algorithm>
#include <vector>
#include <wchar.h>

namespace UiLib {

namespace {

// A memory DC with a font selected, for measuring text.
class MeasureDc {
public:
    // The screen DC is just the model for the memory DC and is given back at once. If no memory DC
    // can be made, Get returns null and the destructor has nothing to undo.
    explicit MeasureDc(HFONT font)
    {
        HDC screen = ::GetDC(nullptr);
        dc_ = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        if (dc_ != nullptr)
            old_ = ::SelectObject(dc_, font);
    }
    ~MeasureDc()
    {
        // The font comes from outside, so it is selected out again before the DC is deleted.
        if (dc_ != nullptr) {
            ::SelectObject(dc_, old_);
            ::DeleteDC(dc_);
        }
    }
    // A copy would delete the same DC a second time.
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Width of the first n characters of text, for every n from 0 to length.
std::vector<int> Extents(HDC dc, LPCTSTR text, int length)
{
    // There is one entry more than there are characters, and x[0] is 0: characters 7, 5 and 6
    // pixels wide give 0, 7, 12, 18. Without text or a DC the zeros are returned.
    std::vector<int> x(length + 1, 0);
    if (length <= 0 || dc == nullptr)
        return x;
    SIZE size;
    int fit = 0;
    // One call measures all the prefixes, and INT_MAX means no limit on the width. The loop below
    // measures them one by one if this call fails.
    if (::GetTextExtentExPointW(dc, text, length, INT_MAX, &fit, x.data() + 1, &size))
        return x;
    for (int i = 1; i <= length; ++i) {
        ::GetTextExtentPoint32W(dc, text, i, &size);
        x[i] = size.cx;
    }
    return x;
}

// Punctuation counts as part of a word; just space, tab and line feed divide words.
bool IsWordChar(wchar_t c) { return c != L' ' && c != L'\t' && c != L'\n'; }

bool CopyToClipboard(HWND owner, const CDuiString& text)
{
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    // One character more than the length, for the closing zero that this clipboard format needs.
    const size_t bytes = (text.GetLength() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool done = false;
    if (memory != nullptr) {
        void* target = ::GlobalLock(memory);
        memcpy(target, text.GetData(), bytes);
        ::GlobalUnlock(memory);
        // Once this succeeds the system owns the memory and it must not be freed here. After a
        // failure it still belongs to this function.
        done = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!done)
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return done;
}

// Gives an empty string when the clipboard cannot be opened or holds no text. The characters are
// copied before the unlock, because the handle stays with the clipboard.
CDuiString ReadClipboard(HWND owner)
{
    CDuiString text;
    if (!::OpenClipboard(owner))
        return text;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (data != nullptr) {
        const wchar_t* p = static_cast<const wchar_t*>(::GlobalLock(data));
        if (p != nullptr) {
            text = p;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

}  // namespace

CEditUI::CEditUI()
{
    textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
    rcTextPadding_ = {4, 3, 4, 3};
    bkColor_ = 0xFFFFFFFF;
}

CEditUI::~CEditUI()
{
    // The system caret is not tied to this object and would outlive it.
    if (caretShown_)
        ::DestroyCaret();
}

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }

LPVOID CEditUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"Edit") == 0)
        return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(name);
}

bool CEditUI::IsTabStop() const { return IsEnabled() && IsVisible(); }

// Replaces the whole text, drops the selection and puts the caret at the end. It does not look at
// readOnly_, so the program can fill an edit that the user cannot change.
void CEditUI::SetText(LPCTSTR text)
{
    CDuiString value(text);
    if (!multiLine_) {
        // One line: line breaks become spaces.
        value.Replace(L"\r\n", L" ");
        // Pairs were replaced before this, so a Windows line break gives one space and leaves no
        // carriage return behind.
        value.Replace(L"\n", L" ");
    } else {
        value.Replace(L"\r\n", L"\n");
    }
    // A limit of 0 means none. The cut comes after the conversion, so a line break pair counts as
    // one character.
    if (maxChar_ > 0 && value.GetLength() > maxChar_)
        value = value.Left(maxChar_);
    text_ = value;
    caret_ = anchor_ = text_.GetLength();
    scrollX_ = scrollY_ = 0;
    EnsureCaretVisible();
    UpdateCaret();
    Invalidate();
}

// The limit works on later changes; text that is already longer stays as it is.
void CEditUI::SetMaxChar(int count) { maxChar_ = std::max(0, count); }
int CEditUI::GetMaxChar() const { return maxChar_; }
void CEditUI::SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
bool CEditUI::IsReadOnly() const { return readOnly_; }

void CEditUI::SetPasswordMode(bool password)
{
    password_ = password;
    Invalidate();
}

bool CEditUI::IsPasswordMode() const { return password_; }
void CEditUI::SetPasswordChar(TCHAR ch) { passwordChar_ = ch; Invalidate(); }
TCHAR CEditUI::GetPasswordChar() const { return passwordChar_; }
void CEditUI::SetPromptText(LPCTSTR text) { promptText_ = text; Invalidate(); }
LPCTSTR CEditUI::GetPromptText() const { return promptText_; }

// Makes start the anchor and end the caret, where a negative end means the end of the text. Both
// are clamped: with 5 characters, SetSel(2, 99) selects from 2 to 5. An end before the start is
// allowed and leaves the caret on the left.
void CEditUI::SetSel(int start, int end)
{
    const int length = text_.GetLength();
    anchor_ = std::max(0, std::min(start, length));
    caret_ = end < 0 ? length : std::max(0, std::min(end, length));
    EnsureCaretVisible();
    UpdateCaret();
    Invalidate();
}

void CEditUI::SelectAll() { SetSel(0, -1); }

// The caret can lie on either side of the anchor, so the smaller of the two is the start.
int CEditUI::GetSelStart() const { return std::min(caret_, anchor_); }

int CEditUI::GetSelEnd() const { return std::max(caret_, anchor_); }

// Removes the selected text and leaves the caret at the gap. Scrolling, caret and repainting are
// left to the caller, as is the check of readOnly_.
void CEditUI::DeleteSelection()
{
    const int start = GetSelStart();
    const int end = GetSelEnd();
    if (start == end)
        return;
    text_ = text_.Left(start) + text_.Mid(end);
    caret_ = anchor_ = start;
}

// Puts text in place of the selection, or at the caret if there is none. Typing, pasting and the
// Return key of a multi-line edit all end here, so the line break rules and the length limit are
// applied to them in one place.
void CEditUI::ReplaceSel(LPCTSTR text)
{
    if (readOnly_)
        return;
    CDuiString insert(text);
    if (!multiLine_) {
        insert.Replace(L"\r\n", L" ");
        insert.Replace(L"\n", L" ");
    } else {
        insert.Replace(L"\r\n", L"\n");
    }
    // Carriage returns that were not part of a pair are dropped, so a line feed is the one line
    // break that goes in.
    insert.Replace(L"\r", L"");
    DeleteSelection();
    if (maxChar_ > 0) {
        // The room is counted after the selection is gone, so a full edit can still have text
        // replaced: with a limit of 10, 10 characters and 3 of them selected, the first 3 of 5
        // pasted characters go in.
        const int room = maxChar_ - text_.GetLength();
        if (room <= 0) {
            insert.Empty();
        } else if (insert.GetLength() > room) {
            insert = insert.Left(room);
        }
    }
    text_ = text_.Left(caret_) + insert + text_.Mid(caret_);
    caret_ = anchor_ = caret_ + insert.GetLength();
    EnsureCaretVisible();
    UpdateCaret();
    Invalidate();
}

// Gives the text as it is measured and drawn. The mask has one character for one character of
// text_, given a mask character other than zero, and it keeps the line breaks. Positions in text_
// therefore fit the result too, and the measuring and painting code relies on that.
CDuiString CEditUI::DisplayText() const
{
    if (!password_)
        return text_;
    CDuiString masked;
    for (int i = 0; i < text_.GetLength(); ++i)
        masked += text_[i] == L'\n' ? L'\n' : passwordChar_;
    return masked;
}

int CEditUI::LineHeight(HDC hDC) const
{
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hDC, &tm);
    // PositionFromPoint divides by this height, so it must not be 0, which it would be if the
    // metrics could not be read.
    return std::max(1, static_cast<int>(tm.tmHeight));
}

// Gives the first position of the line that holds pos. In "ab", line feed, "cd", position 4 leads
// to 3 and position 2 leads to 0.
int CEditUI::LineStart(int pos) const
{
    while (pos > 0 && text_[pos - 1] != L'\n')
        --pos;
    return pos;
}

// Gives the position of the line feed that ends the line, or the text length on the last line. In
// the same text, position 0 leads to 2.
int CEditUI::LineEnd(int pos) const
{
    const int length = text_.GetLength();
    while (pos < length && text_[pos] != L'\n')
        ++pos;
    return pos;
}

// Gives the upper left corner of the caret at pos, in the coordinates of rcItem_ and with
// scrolling taken off. hDC must already have the edit's font selected, since line height and width
// are measured with it.
POINT CEditUI::PointFromPosition(HDC hDC, int pos) const
{
    RECT rc = rcItem_;
    rc.left += rcTextPadding_.left;
    rc.top += rcTextPadding_.top;
    rc.right -= rcTextPadding_.right;
    rc.bottom -= rcTextPadding_.bottom;
    const CDuiString shown = DisplayText();
    const int lineHeight = LineHeight(hDC);
    const int start = LineStart(pos);
    // The line number is the count of line feeds before the start of the line.
    int line = 0;
    for (int i = 0; i < start; ++i)
        if (text_[i] == L'\n')
            ++line;
    SIZE size = {0, 0};
    // Measures the shown text and not text_, so in password mode the caret stands behind the mask
    // characters.
    if (pos > start)
        ::GetTextExtentPoint32W(hDC, shown.GetData() + start, pos - start, &size);
    POINT pt;
    pt.x = rc.left + size.cx - scrollX_;
    // Several lines run down from the top, while a single line is centred: in an area 20 high, a
    // line of 14 starts 3 below the top.
    if (multiLine_)
        pt.y = rc.top + line * lineHeight - scrollY_;
    else
        pt.y = rc.top + (rc.bottom - rc.top - lineHeight) / 2;
    return pt;
}

// The reverse of PointFromPosition: picks the line from the height of the point, then the gap
// between characters nearest to it. Without a manager there is no font to measure with, and the
// caret position is returned.
int CEditUI::PositionFromPoint(POINT pt)
{
    if (manager_ == nullptr)
        return caret_;
    MeasureDc dc(manager_->GetFont(font_));
    RECT rc = rcItem_;
    rc.left += rcTextPadding_.left;
    rc.top += rcTextPadding_.top;
    const CDuiString shown = DisplayText();
    const int lineHeight = LineHeight(dc.Get());
    int start = 0;
    if (multiLine_) {
        // A point above the text gives a negative line, which is raised to 0. For a point below
        // the text, the loop stops at the last line.
        const int line = std::max(0, static_cast<int>((pt.y - rc.top + scrollY_) / lineHeight));
        for (int l = 0; l < line; ++l) {
            const int end = LineEnd(start);
            if (end >= text_.GetLength())
                break;
            start = end + 1;
        }
    }
    const int end = LineEnd(start);
    const std::vector<int> x = Extents(dc.Get(), shown.GetData() + start, end - start);
    const int target = pt.x - rc.left + scrollX_;
    // The middle of a character decides. If it runs from 7 to 12 the middle is 9, so a target of 8
    // gives the position before it and 9 the one after it. A point past the last middle gives the
    // end of the line.
    for (int i = 0; i < end - start; ++i)
        if (target < (x[i] + x[i + 1]) / 2)
            return start + i;
    return end;
}

// Scrolls by the least amount that brings the caret back into the text area, and not at all when
// it is already there.
void CEditUI::EnsureCaretVisible()
{
    if (manager_ == nullptr)
        return;
    MeasureDc dc(manager_->GetFont(font_));
    const int width = rcItem_.right - rcItem_.left - rcTextPadding_.left - rcTextPadding_.right;
    const int height = rcItem_.bottom - rcItem_.top - rcTextPadding_.top - rcTextPadding_.bottom;
    // Before the first layout the area has no width to scroll in; SetPos calls this again once it
    // has.
    if (width <= 0)
        return;
    const POINT pt = PointFromPosition(dc.Get(), caret_);
    // PointFromPosition has taken the scroll offset off, so it is added back. x is then the
    // distance from the start of the line, whatever the present offset.
    const int x = pt.x - (rcItem_.left + rcTextPadding_.left) + scrollX_;
    // One pixel is kept for the caret itself: with a width of 100 and the caret at 130, the offset
    // becomes 31 and the caret shows at 99.
    if (x - scrollX_ > width - 1)
        scrollX_ = x - width + 1;
    if (x - scrollX_ < 0)
        scrollX_ = x;
    if (multiLine_) {
        const int lineHeight = LineHeight(dc.Get());
        const int y = pt.y - (rcItem_.top + rcTextPadding_.top) + scrollY_;
        // The lower edge is checked before the upper one, so when a line is taller than the area
        // its top is what stays visible.
        if (y + lineHeight - scrollY_ > height)
            scrollY_ = y + lineHeight - height;
        if (y - scrollY_ < 0)
            scrollY_ = y;
    }
}

// Brings the system caret in line with the state of the edit by creating, moving or destroying it.
// Windows keeps one caret for a message queue, so the edit holds it just while it has the focus
// and its window has the keyboard focus too.
void CEditUI::UpdateCaret()
{
    HWND hwnd = GetManagerWindow();
    if (hwnd == nullptr)
        return;
    const bool want = focused_ && IsVisible() && IsEnabled() && ::GetFocus() == hwnd;
    if (!want) {
        // The flag records that this edit made the caret, so an edit without one does not destroy
        // the caret of another control.
        if (caretShown_) {
            ::DestroyCaret();
            caretShown_ = false;
        }
        return;
    }
    MeasureDc dc(manager_->GetFont(font_));
    const int lineHeight = LineHeight(dc.Get());
    if (!caretShown_) {
        ::CreateCaret(hwnd, nullptr, 1, lineHeight);
        caretShown_ = true;
        ::ShowCaret(hwnd);
    }
    const POINT pt = PointFromPosition(dc.Get(), caret_);
    ::SetCaretPos(pt.x, pt.y);
    // The IME's composition window follows the caret.
    HIMC imc = ::ImmGetContext(hwnd);
    if (imc != nullptr) {
        COMPOSITIONFORM form = {};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = pt;
        ::ImmSetCompositionWindow(imc, &form);
        ::ImmReleaseContext(hwnd, imc);
    }
}

// Clamps pos, so callers can pass caret_ - 1 or caret_ + 1 without looking at the ends of the
// text. With extend the anchor stays and the selection follows the caret; without it the selection
// is dropped.
void CEditUI::MoveCaret(int pos, bool extend)
{
    caret_ = std::max(0, std::min(pos, text_.GetLength()));
    if (!extend)
        anchor_ = caret_;
    EnsureCaretVisible();
    UpdateCaret();
    Invalidate();
}

// The receiver can destroy the edit during this call, so the code that follows it up to the end of
// DoEvent must not use any member.
void CEditUI::OnReturn()
{
    if (manager_ != nullptr)
        manager_->SendNotify(this, L"return");
}

// Returns true when the key is used up, even if it changed nothing; DoEvent passes the others on
// to the label.
bool CEditUI::HandleKey(TEventUI& event)
{
    // The top bit of the state marks a key that is held down and makes the value negative.
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const int length = text_.GetLength();
    switch (event.wParam) {
    case VK_LEFT:
        // Without Shift, an arrow key drops a selection and goes to its edge, not one character
        // beyond.
        if (!shift && caret_ != anchor_)
            MoveCaret(GetSelStart(), false);
        else if (ctrl) {
            // Goes back over blanks and then over the word: from the end of "one two " the caret
            // passes 7 and stops at 4.
            int p = caret_;
            while (p > 0 && !IsWordChar(text_[p - 1]))
                --p;
            while (p > 0 && IsWordChar(text_[p - 1]))
                --p;
            MoveCaret(p, shift);
        } else
            MoveCaret(caret_ - 1, shift);
        return true;
    case VK_RIGHT:
        if (!shift && caret_ != anchor_)
            MoveCaret(GetSelEnd(), false);
        else if (ctrl) {
            // Takes the word first and then the blanks, so the caret lands at the start of the
            // next word: in "one two" it goes from 0 to 4.
            int p = caret_;
            while (p < length && IsWordChar(text_[p]))
                ++p;
            while (p < length && !IsWordChar(text_[p]))
                ++p;
            MoveCaret(p, shift);
        } else
            MoveCaret(caret_ + 1, shift);
        return true;
    case VK_HOME:
        MoveCaret(ctrl ? 0 : LineStart(caret_), shift);
        return true;
    case VK_END:
        MoveCaret(ctrl ? length : LineEnd(caret_), shift);
        return true;
    case VK_UP:
    case VK_DOWN: {
        if (!multiLine_ || manager_ == nullptr)
            return false;
        MeasureDc dc(manager_->GetFont(font_));
        POINT pt = PointFromPosition(dc.Get(), caret_);
        pt.y += (event.wParam == VK_UP ? -1 : 1) * LineHeight(dc.Get()) + 1;
        // On the first line Up is used up without moving the caret, and Down is treated the same
        // way on the last line.
        if (event.wParam == VK_UP && LineStart(caret_) == 0)
            return true;
        if (event.wParam == VK_DOWN && LineEnd(caret_) == length)
            return true;
        MoveCaret(PositionFromPoint(pt), shift);
        return true;
    }
    case VK_DELETE:
        if (readOnly_)
            return true;
        // With nothing selected, the character after the caret is selected first, so
        // DeleteSelection can serve both cases. At the end of the text it finds nothing to remove.
        if (caret_ == anchor_ && caret_ < length)
            anchor_ = caret_ + 1;
        DeleteSelection();
        MoveCaret(caret_, false);
        return true;
    case VK_RETURN:
        if (multiLine_ && wantReturn_)
            ReplaceSel(L"\n");
        else
            OnReturn();  // may delete this edit
        return true;
    default:
        break;
    }
    if (ctrl) {
        switch (event.wParam) {
        case 'A':
            SelectAll();
            return true;
        case 'C':
            // Copying would put the plain password on the clipboard, so copy and cut do nothing in
            // password mode. The key still counts as handled.
            if (!password_ && caret_ != anchor_)
                CopyToClipboard(GetManagerWindow(), text_.Mid(GetSelStart(), GetSelEnd() - GetSelStart()));
            return true;
        case 'X':
            if (!password_ && !readOnly_ && caret_ != anchor_) {
                CopyToClipboard(GetManagerWindow(), text_.Mid(GetSelStart(), GetSelEnd() - GetSelStart()));
                DeleteSelection();
                MoveCaret(caret_, false);
            }
            return true;
        case 'V':
            ReplaceSel(ReadClipboard(GetManagerWindow()));
            return true;
        default:
            break;
        }
    }
    return false;
}

void CEditUI::DoEvent(TEventUI& event)
{
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IsEnabled() ? IDC_IBEAM : IDC_ARROW));
        return;
    case UIEVENT_SETFOCUS:
        focused_ = true;
        UpdateCaret();
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        focused_ = false;
        // Ends a drag too, so later mouse moves do not go on selecting.
        selecting_ = false;
        UpdateCaret();
        Invalidate();
        return;
    case UIEVENT_MOUSEENTER:
        hot_ = true;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        hot_ = false;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
        if (!IsEnabled())
            return;
        // Starts a drag: until the button goes up, mouse moves extend the selection from the
        // anchor set here. With Shift held the old anchor stays, so the click extends the present
        // selection.
        selecting_ = true;
        MoveCaret(PositionFromPoint(event.ptMouse), (event.wKeyState & MK_SHIFT) != 0);
        return;
    case UIEVENT_DBLCLICK: {
        if (!IsEnabled())
            return;
        int start = PositionFromPoint(event.ptMouse);
        // Both ends start at the clicked position and move out to the borders of the word. Between
        // two blanks they stay together and nothing is selected.
        int end = start;
        while (start > 0 && IsWordChar(text_[start - 1]))
            --start;
        while (end < text_.GetLength() && IsWordChar(text_[end]))
            ++end;
        SetSel(start, end);
        return;
    }
    case UIEVENT_MOUSEMOVE:
        if (selecting_)
            MoveCaret(PositionFromPoint(event.ptMouse), true);
        return;
    case UIEVENT_BUTTONUP:
        selecting_ = false;
        return;
    case UIEVENT_KEYDOWN:
        // A disabled edit handles no keys itself and leaves them to the label, like the keys that
        // HandleKey declines.
        if (IsEnabled() && HandleKey(event))
            return;
        break;
    case UIEVENT_CHAR:
        if (!IsEnabled())
            return;
        if (event.chKey == L'\b') {
            if (!readOnly_) {
                // Mirrors the Delete key: with nothing selected, the character before the caret is
                // selected and then removed.
                if (caret_ == anchor_ && caret_ > 0)
                    anchor_ = caret_ - 1;
                DeleteSelection();
                MoveCaret(caret_, false);
            }
            return;
        }
        // Codes below the space are control characters and 0x7F is the delete code, so none of
        // them goes in as text.
        if (event.chKey >= 0x20 && event.chKey != 0x7F) {
            const TCHAR typed[2] = {event.chKey, 0};
            ReplaceSel(typed);
            return;
        }
        // Windows sends a character for some keys that were already dealt with, such as 22 for
        // Ctrl+V, and these must not have a second effect.
        if (event.chKey == L'\r' || event.chKey < 0x20)
            return;  // handled as keys
        break;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// A new size can leave the caret outside the area, so the scroll offsets are adjusted before the
// caret is placed.
void CEditUI::SetPos(RECT rc, bool needInvalidate)
{
    CLabelUI::SetPos(rc, needInvalidate);
    EnsureCaretVisible();
    UpdateCaret();
}

// Handles the names that belong to the edit and passes the others to the label. An empty
// passwordchar falls back to an asterisk, so the mask always gets a visible character from here.
void CEditUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"password") == 0)
        SetPasswordMode(ParseBool(value));
    else if (wcscmp(name, L"passwordchar") == 0)
        SetPasswordChar(value[0] != 0 ? value[0] : L'*');
    else if (wcscmp(name, L"maxchar") == 0)
        SetMaxChar(_wtoi(value));
    else if (wcscmp(name, L"readonly") == 0)
        SetReadOnly(ParseBool(value));
    else if (wcscmp(name, L"prompttext") == 0)
        SetPromptText(value);
    else if (wcscmp(name, L"prompttextcolor") == 0)
        promptColor_ = ParseColor(value);
    else if (wcscmp(name, L"selectioncolor") == 0)
        selectionColor_ = ParseColor(value);
    else if (wcscmp(name, L"normalimage") == 0)
        normalImage_ = value;
    else if (wcscmp(name, L"hotimage") == 0)
        hotImage_ = value;
    else if (wcscmp(name, L"focusedimage") == 0)
        focusedImage_ = value;
    else if (wcscmp(name, L"disabledimage") == 0)
        disabledImage_ = value;
    else
        CLabelUI::SetAttribute(name, value);
}

// Picks one image, with disabled before focused and focused before hot. A state without its own
// image falls through to the next: a disabled edit that has just a hot image shows it under the
// mouse, and otherwise the normal one.
void CEditUI::PaintStatusImage(HDC hDC)
{
    const CDuiString* image = &normalImage_;
    if (!IsEnabled() && !disabledImage_.IsEmpty())
        image = &disabledImage_;
    else if (focused_ && !focusedImage_.IsEmpty())
        image = &focusedImage_;
    else if (hot_ && !hotImage_.IsEmpty())
        image = &hotImage_;
    if (!image->IsEmpty())
        DrawImage(hDC, *image);
}

void CEditUI::PaintText(HDC hDC)
{
    if (manager_ == nullptr)
        return;
    RECT rc = rcItem_;
    rc.left += rcTextPadding_.left;
    rc.top += rcTextPadding_.top;
    rc.right -= rcTextPadding_.right;
    rc.bottom -= rcTextPadding_.bottom;
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    ClipScope clip(hDC, rc);  // also gives the font back when done
    ::SelectObject(hDC, manager_->GetFont(font_));
    if (text_.IsEmpty()) {
        if (!promptText_.IsEmpty() && !focused_)
            Render::DrawText(hDC, manager_, rc, promptText_, promptText_.GetLength(), promptColor_, font_,
                             multiLine_ ? DT_NOPREFIX | DT_WORDBREAK : textStyle_);
        return;
    }
    DWORD color = textColor_ != 0 ? textColor_ : manager_->GetDefaultFontColor();
    if (!IsEnabled())
        color = disabledTextColor_ != 0 ? disabledTextColor_ : manager_->GetDefaultDisabledColor();
    const CDuiString shown = DisplayText();
    const int lineHeight = LineHeight(hDC);
    const int selStart = GetSelStart();
    const int selEnd = GetSelEnd();
    int start = 0;
    // The comparison lets through a start equal to the length, so the empty line after a final
    // line feed gets its turn. The check at the end of the loop stops it once the text is used up.
    for (int line = 0; start <= shown.GetLength(); ++line) {
        const int end = multiLine_ ? LineEnd(start) : shown.GetLength();
        const POINT pt = PointFromPosition(hDC, start);
        const RECT lineRect = {pt.x, pt.y, rc.right + scrollX_ + 1, pt.y + lineHeight};
        // Lines wholly above or below the text area are not drawn, though the loop still walks
        // over them to find the next start.
        if (lineRect.bottom > rc.top && lineRect.top < rc.bottom) {
            const DWORD lineStyle = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;
            Render::DrawText(hDC, manager_, lineRect, shown.GetData() + start, end - start, color, font_, lineStyle);
            // The selected part again, in white on the selection colour.
            const int a = std::max(selStart, start);
            // Cuts the selection to this line: 3 to 12 on a line from 5 to 9 gives 5 to 9. On a
            // line outside the selection, a is not below b and nothing more is drawn.
            const int b = std::min(selEnd, end);
            if (focused_ && a < b) {
                const POINT pa = PointFromPosition(hDC, a);
                const POINT pb = PointFromPosition(hDC, b);
                const RECT sel = {pa.x, pt.y, pb.x, pt.y + lineHeight};
                Render::DrawColor(hDC, sel, selectionColor_);
                // The whole line is drawn again but clipped to the selection, so the letters stay
                // exactly where the first pass put them.
                ClipScope selClip(hDC, sel);
                Render::DrawText(hDC, manager_, lineRect, shown.GetData() + start, end - start, 0xFFFFFFFF, font_,
                                 lineStyle);
            }
        }
        if (end >= shown.GetLength())
            break;
        start = end + 1;
    }
}

}  // namespace UiLib
