#include "SetBossWnd.h"

#include "Trace.h"

UiLib::WindowImplBase* NewSetBossWnd(HWND)
{
    Trace(L"Dovreler  CSetBossWnd___the boss-key dialog is not built yet");
    return nullptr;
}
