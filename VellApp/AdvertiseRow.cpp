#include "AdvertiseRow.h"

#include <wchar.h>

using UiLib::CContainerUI;

AdInstallParts SplitInstallText(const CDuiString& text)
{
    AdInstallParts parts;
    int first = text.Find(kInstallSeparator);
    if (first < 0) {
        parts.url = text;
        return parts;
    }
    parts.url = text.Left(first);
    int iconStart = first + kInstallSeparatorLength;
    int second = text.Find(kInstallSeparator, iconStart);
    if (second < 0) {
        parts.icon = text.Mid(iconStart);
        return parts;
    }
    parts.icon = text.Mid(iconStart, second - iconStart);
    parts.size = text.Mid(second + kInstallSeparatorLength);
    return parts;
}

CDuiString JoinInstallText(LPCTSTR url, LPCTSTR icon, LPCTSTR size)
{
    CDuiString text(url);
    text += kInstallSeparator;
    text += icon;
    text += kInstallSeparator;
    text += size;
    return text;
}

bool IsUrl(LPCTSTR text)
{
    return text != nullptr && (wcsstr(text, L"http://") != nullptr || wcsstr(text, L"ftp://") != nullptr);
}

CControlUI* FindRowControl(CControlUI* row, LPCTSTR name)
{
    if (row == nullptr)
        return nullptr;
    auto* container = static_cast<CContainerUI*>(row->GetInterface(L"Container"));
    return container != nullptr ? container->FindSubControl(name) : nullptr;
}

namespace {

void SetText(CControlUI* row, LPCTSTR name, LPCTSTR text)
{
    if (CControlUI* c = FindRowControl(row, name))
        c->SetText(text);
}

CDuiString TextOf(CControlUI* row, LPCTSTR name)
{
    CControlUI* c = FindRowControl(row, name);
    return c != nullptr ? c->GetText() : CDuiString();
}

}  // namespace

void SetAdRow(CControlUI* row, LPCTSTR name, LPCTSTR icon, LPCTSTR label, LPCTSTR description,
              LPCTSTR installTip, LPCTSTR installText, LPCTSTR detailTip)
{
    if (row == nullptr)
        return;
    SetText(row, L"AdName", name);
    if (CControlUI* c = FindRowControl(row, L"AdIcon"))
        c->SetBkImage(icon);
    SetText(row, L"AdTypeAndSize", label);
    SetText(row, L"AdDescription", description);
    if (CControlUI* c = FindRowControl(row, L"AdInstall")) {
        c->SetToolTip(installTip);
        c->SetUserData(installText);
    }
    if (CControlUI* c = FindRowControl(row, L"AdDetail"))
        c->SetToolTip(detailTip);
    row->Invalidate();
}

void FillAdRow(CControlUI* row, LPCTSTR name, LPCTSTR icon, LPCTSTR type, LPCTSTR size, LPCTSTR description,
               LPCTSTR url, LPCTSTR detail)
{
    CDuiString label(type);
    label += L" | ";
    label += size;
    SetAdRow(row, name, icon, label, description, name, JoinInstallText(url, icon, size), detail);
}

void CopyAdRow(CControlUI* destination, CControlUI* source)
{
    if (destination == nullptr || source == nullptr)
        return;
    CControlUI* icon = FindRowControl(source, L"AdIcon");
    CControlUI* install = FindRowControl(source, L"AdInstall");
    CControlUI* detail = FindRowControl(source, L"AdDetail");
    CDuiString iconText = icon != nullptr ? CDuiString(icon->GetBkImage()) : CDuiString();
    CDuiString installTip = install != nullptr ? install->GetToolTip() : CDuiString();
    CDuiString installText = install != nullptr ? install->GetUserData() : CDuiString();
    CDuiString detailTip = detail != nullptr ? detail->GetToolTip() : CDuiString();
    SetAdRow(destination, TextOf(source, L"AdName"), iconText, TextOf(source, L"AdTypeAndSize"),
             TextOf(source, L"AdDescription"), installTip, installText, detailTip);
}

void UpdateAdInstallIcon(CControlUI* row, CDuiString icon)
{
    CControlUI* install = FindRowControl(row, L"AdInstall");
    if (install == nullptr)
        return;
    AdInstallParts parts = SplitInstallText(install->GetUserData());
    install->SetUserData(JoinInstallText(parts.url, icon, parts.size));
}

void SetAdIcon(CControlUI* row, LPCTSTR icon)
{
    CControlUI* c = FindRowControl(row, L"AdIcon");
    if (c == nullptr)
        return;
    c->SetBkImage(icon);
    UpdateAdInstallIcon(row, CDuiString(icon));
}

void CopyAdIcon(CControlUI* source, CControlUI* destination)
{
    CControlUI* c = FindRowControl(source, L"AdIcon");
    if (c == nullptr)
        return;
    SetAdIcon(destination, CDuiString(c->GetBkImage()));
}
