#include "VellVer.h"

#include "Trace.h"

UiLib::WindowImplBase* NewVellVer(HWND)
{
    Trace(L"Dovreler  CVellVer___the version dialog is not built yet");
    return nullptr;
}
