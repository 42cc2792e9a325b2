// One advert row: a UiLib container holding the named controls "AdName", "AdIcon",
// "AdTypeAndSize", "AdDescription", "AdInstall", "AdDetail" (and, in list rows, "AdItemTail"),
// and the install text that its "AdInstall" button carries as user data:
// "<download URL> -+-+- <icon> -+-+- <size>", which the install from an advert reads.
// Every function skips a control the row lacks, and does nothing for a NULL row.
#pragma once

#include <UiLib/UiLib.h>

using UiLib::CControlUI;
using UiLib::CDuiString;

constexpr wchar_t kInstallSeparator[] = L" -+-+- ";
constexpr int kInstallSeparatorLength = 7;

struct AdInstallParts {
    CDuiString url;
    CDuiString icon;
    CDuiString size;
};

// Splits at the first separator and at the next one after it; missing parts are empty.
AdInstallParts SplitInstallText(const CDuiString& text);
CDuiString JoinInstallText(LPCTSTR url, LPCTSTR icon, LPCTSTR size);

// True when text holds "http://" or "ftp://" anywhere (case counts; "https://" is no URL).
bool IsUrl(LPCTSTR text);

// The named control inside row, or NULL.
CControlUI* FindRowControl(CControlUI* row, LPCTSTR name);

void SetAdRow(CControlUI* row, LPCTSTR name, LPCTSTR icon, LPCTSTR label, LPCTSTR description,
              LPCTSTR installTip, LPCTSTR installText, LPCTSTR detailTip);
// Label "<type> | <size>", install text of url, icon and size, the name as install tooltip.
void FillAdRow(CControlUI* row, LPCTSTR name, LPCTSTR icon, LPCTSTR type, LPCTSTR size, LPCTSTR description,
               LPCTSTR url, LPCTSTR detail);
// Destination first.
void CopyAdRow(CControlUI* destination, CControlUI* source);
// Replaces the icon part of the row's install text.
void UpdateAdInstallIcon(CControlUI* row, CDuiString icon);
// Shows icon in "AdIcon" and puts it into the install text; nothing when there is no "AdIcon".
void SetAdIcon(CControlUI* row, LPCTSTR icon);
// Source first.
void CopyAdIcon(CControlUI* source, CControlUI* destination);
