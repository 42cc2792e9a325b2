// CEditUI: a text field drawn by the library itself (no child window), so key messages reach
// the window's own HandleMessage first. It keeps a caret and a selection, takes characters
// from WM_CHAR (IME results included), and supports the usual editing keys, the clipboard, a
// password mode and a maximum length. Enter sends "return". The multi-line form (CRichEditUI)
// keeps line breaks.
#pragma once

#include "LabelUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool IsTabStop() const override;

    void SetText(LPCTSTR text) override;  // puts the caret at the end
    void SetMaxChar(int count);           // 0: no limit
    int GetMaxChar() const;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    void SetPasswordMode(bool password);
    bool IsPasswordMode() const;
    void SetPasswordChar(TCHAR ch);
    TCHAR GetPasswordChar() const;
    void SetPromptText(LPCTSTR text);  // shown greyed while the edit is empty
    LPCTSTR GetPromptText() const;

    // Selection as character positions; start == end is the caret.
    void SetSel(int start, int end);
    void SelectAll();
    int GetSelStart() const;
    int GetSelEnd() const;
    void ReplaceSel(LPCTSTR text);  // the typed-text path: respects read-only and the limit

    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    bool IsMultiLine() const { return multiLine_; }
    // Enter was pressed; the single-line edit sends "return".
    virtual void OnReturn();

    CDuiString DisplayText() const;
    int LineHeight(HDC hDC) const;
    // Character position nearest to a point in client coordinates.
    int PositionFromPoint(POINT pt);
    POINT PointFromPosition(HDC hDC, int pos) const;  // top-left of the caret, client coordinates
    void EnsureCaretVisible();
    void UpdateCaret();
    void DeleteSelection();
    void MoveCaret(int pos, bool extend);
    int LineStart(int pos) const;
    int LineEnd(int pos) const;
    bool HandleKey(TEventUI& event);

    int caret_ = 0;
    int anchor_ = 0;
    int maxChar_ = 0;
    bool readOnly_ = false;
    bool password_ = false;
    TCHAR passwordChar_ = L'*';
    bool multiLine_ = false;
    bool wantReturn_ = false;
    bool selecting_ = false;
    bool caretShown_ = false;
    int scrollX_ = 0;
    int scrollY_ = 0;
    CDuiString promptText_;
    DWORD promptColor_ = 0xFFA0A0A0;
    DWORD selectionColor_ = 0xFF3399FF;
    CDuiString normalImage_, hotImage_, focusedImage_, disabledImage_;
    bool hot_ = false;
};

}  // namespace UiLib
