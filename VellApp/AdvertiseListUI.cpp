#include "AdvertiseListUI.h"

#include "AdvertiseRow.h"
#include "TextHelpers.h"

#include <stdio.h>
#include <stdlib.h>

using UiLib::CContainerUI;

namespace {

constexpr wchar_t kRowTemplate[] = L".\\VellApp\\AdvertiseItem.xml";
constexpr char kCreateTable[] =
    "CREATE TABLE AdvertiseItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Type VARCHAR, Size VARCHAR, "
    "Desc VARCHAR, Apk VARCHAR, Detail VARCHAR)";
// Shown for every cached row: the stored description is never read back.
constexpr wchar_t kCachedDescription[] =
    L"让你轻松体验。......超高速下载：使用各大运营商高速网络，您的网速有多块，下载就有多块，体验飞速的下载感受。";

void TraceSqlError(const char* step, const CppSQLite3Exception& e)
{
    char text[600];
    snprintf(text, sizeof text, "VellAppUI  CAdvertiseListUI::%s %s\n", step, e.ErrorText());
    OutputDebugStringA(text);
}

// A UTF-8 column as UTF-16, through the ANSI code page; empty when it does not convert.
CDuiString ColumnText(const CppSQLite3Query& q, int column)
{
    char ansi[MAX_PATH] = "";
    wchar_t wide[MAX_PATH] = L"";
    const char* utf8 = q.TextAt(column, "");
    if (Utf8ToAnsi(utf8, ansi))
        AnsiToWide(ansi, wide);
    return CDuiString(wide);
}

// A UTF-16 text as UTF-8 through the ANSI code page, for binding; empty when it does not fit.
std::string StoredText(LPCTSTR text)
{
    char ansi[MAX_PATH] = "";
    char utf8[MAX_PATH * 3] = "";
    if (WideToAnsi(text, ansi))
        AnsiToUtf8(ansi, utf8);
    return utf8;
}

}  // namespace

CAdvertiseListUI::CAdvertiseListUI()
{
    rowTemplate_.GetMarkup()->LoadFromFile(kRowTemplate, UiLib::XMLFILE_ENCODING_UTF8);

    wchar_t exe[MAX_PATH] = L"";
    wchar_t drive[_MAX_DRIVE] = L"";
    wchar_t dir[_MAX_DIR] = L"";
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    _wsplitpath_s(exe, drive, _MAX_DRIVE, dir, _MAX_DIR, nullptr, 0, nullptr, 0);

    wchar_t temp[512] = L"";
    DWORD length = GetTempPathW(512, temp);
    if (length == 0 || length > 512) {
        char text[80];
        snprintf(text, sizeof text, "GetTempPath failed with error %lu.\n", GetLastError());
        OutputDebugStringA(text);
        _snwprintf_s(iconFolder_, MAX_PATH, _TRUNCATE, L"%s\\%s\\apkicons\\advertise", drive, dir);
    } else {
        _snwprintf_s(iconFolder_, MAX_PATH, _TRUNCATE, L"%s\\Tovira\\apkicons\\advertise", temp);
    }

    wchar_t dbPath[MAX_PATH] = L"";
    _snwprintf_s(dbPath, MAX_PATH, _TRUNCATE, L"%s%sVellApp.db", drive, dir);
    char ansi[MAX_PATH] = "";
    char utf8[MAX_PATH * 3] = "";
    try {
        if (!WideToAnsi(dbPath, ansi) || !AnsiToUtf8(ansi, utf8))
            throw CppSQLite3Exception(-1, "the database path does not convert");
        db_.OpenDatabase(utf8);
    } catch (const CppSQLite3Exception& e) {
        TraceSqlError("OpenDatabase", e);
    }
}

CAdvertiseListUI::~CAdvertiseListUI()
{
    alive_.reset();
    db_.CloseDatabase();
}

LPVOID CAdvertiseListUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"AdvertiseList") == 0)
        return this;
    return CListUI::GetInterface(name);
}

void CAdvertiseListUI::AddAdvertiseItem(LPCTSTR name, LPCTSTR icon, LPCTSTR type, LPCTSTR size,
                                        LPCTSTR description, LPCTSTR url, LPCTSTR detail)
{
    CControlUI* row = rowTemplate_.Create(&rowCallback_, GetManager(), nullptr);
    if (row == nullptr)
        return;
    CDuiString shown(icon);
    if (GetFileAttributesW(icon) == INVALID_FILE_ATTRIBUTES && !IsUrl(icon)) {
        const wchar_t* slash = wcsrchr(icon, L'\\');
        shown = CDuiString(iconFolder_) + (slash != nullptr ? slash : L"");
    }
    CDuiString label(type);
    label += L" | ";
    label += size;
    SetAdRow(row, name, shown, label, description, name, JoinInstallText(url, icon, size), detail);
    if (CControlUI* tail = FindRowControl(row, L"AdItemTail"))
        tail->SetVisible(false);
    row->SetFixedHeight(kAdRowHeight);
    row->Invalidate();
    if (!Add(row)) {
        delete row;
        return;
    }
    if (GetCount() > kAdVisibleRows)
        row->SetVisible(false);
}

int CAdvertiseListUI::LoadAdvertiseItems()
{
    try {
        db_.RunStatement(kCreateTable);
    } catch (const CppSQLite3Exception& e) {
        TraceSqlError("LoadAdvertiseItems CREATE", e);
    }
    try {
        CppSQLite3Query q = db_.RunQuery("SELECT * FROM AdvertiseItem");
        int added = 0;
        while (!q.AtEnd()) {
            AddAdvertiseItem(ColumnText(q, 0), ColumnText(q, 1), ColumnText(q, 2), ColumnText(q, 3),
                             kCachedDescription, ColumnText(q, 5), ColumnText(q, 6));
            if (++added >= kAdCachedRows)
                break;
            q.Advance();
        }
    } catch (const CppSQLite3Exception& e) {
        TraceSqlError("LoadAdvertiseItems SELECT", e);
    }
    return GetCount();
}

int CAdvertiseListUI::SaveAdvertiseItems()
{
    try {
        db_.RunStatement("DELETE FROM AdvertiseItem");
    } catch (const CppSQLite3Exception& e) {
        TraceSqlError("SaveAdvertiseItems DELETE", e);
    }
    int stored = 0;
    for (int i = 0; i < GetCount() && i < kAdCachedRows; ++i) {
        CControlUI* row = GetItemAt(i);
        if (row == nullptr)
            continue;
        CControlUI* name = FindRowControl(row, L"AdName");
        CControlUI* icon = FindRowControl(row, L"AdIcon");
        CControlUI* label = FindRowControl(row, L"AdTypeAndSize");
        CControlUI* description = FindRowControl(row, L"AdDescription");
        CControlUI* install = FindRowControl(row, L"AdInstall");
        CControlUI* detail = FindRowControl(row, L"AdDetail");
        CDuiString labelText = label != nullptr ? label->GetText() : CDuiString();
        int bar = labelText.Find(L" | ");
        CDuiString type = bar >= 0 ? labelText.Left(bar) : labelText;
        CDuiString size = bar >= 0 ? labelText.Mid(bar + 3) : CDuiString();
        std::string values[7] = {
            StoredText(name != nullptr ? name->GetText() : CDuiString()),
            StoredText(icon != nullptr ? icon->GetBkImage() : L""),
            StoredText(type),
            StoredText(size),
            StoredText(description != nullptr ? description->GetText() : CDuiString()),
            StoredText(install != nullptr ? SplitInstallText(install->GetUserData()).url : CDuiString()),
            StoredText(detail != nullptr ? detail->GetToolTip() : CDuiString()),
        };
        try {
            CppSQLite3Statement insert = db_.CompileStatement("INSERT INTO AdvertiseItem VALUES (?, ?, ?, ?, ?, ?, ?)");
            for (int v = 0; v < 7; ++v)
                insert.BindText(v + 1, values[v].c_str());
            if (insert.ExecuteUpdate() > 0)
                ++stored;
        } catch (const CppSQLite3Exception& e) {
            TraceSqlError("SaveAdvertiseItems INSERT", e);
        }
    }
    return stored;
}

void CAdvertiseListUI::ClearAdvertiseItems()
{
    for (int i = GetCount() - 1; i >= 0; --i)
        Remove(GetItemAt(i));
}

void CopyListIcons(CAdvertiseListUI* source, CAdvertiseListUI* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    for (int i = 0; i < source->GetCount(); ++i) {
        if (CControlUI* target = destination->GetItemAt(i))
            CopyAdIcon(source->GetItemAt(i), target);
    }
}
