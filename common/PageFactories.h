// The exports of the page library VellAppUI.dll that the main window calls while its skin is
// built: each takes the main window's paint manager and gives a new page control (placed and
// later deleted by UiLib) or NULL. Undecorated __cdecl names.
#pragma once

namespace UiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace UiLib

typedef UiLib::CControlUI* (*PageFactoryFn)(UiLib::CPaintManagerUI& manager);

constexpr wchar_t kPageLibraryFile[] = L"VellAppUI.dll";
constexpr char kAppPageFactory[] = "new_CVellAppUI";
constexpr char kSearchPageFactory[] = "new_CVellSearchUI";
