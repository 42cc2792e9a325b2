/*
 * Tells the owner once that a dialog has closed. CloseDialog posts before it closes the window;
 * when destruction then reaches OnDestroy, closedPosted_ stops a second post.
 */
#include "MaskedDialog.h"

#include "WindowMessages.h"

LRESULT CMaskedDialog::OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    PostDialogClosed();
    return WindowImplBase::OnDestroy(msg, wParam, lParam, handled);
}

void CMaskedDialog::PostDialogClosed()
{
    if (closedPosted_)
        return;
    closedPosted_ = true;
    ::PostMessageW(owner_, WM_DIALOG_CLOSED, 1, 0);
}

void CMaskedDialog::CloseDialog()
{
    PostDialogClosed();
    Close(1);
}
