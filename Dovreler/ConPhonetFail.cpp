#include "ConPhonetFail.h"

#include "Trace.h"

UiLib::WindowImplBase* NewConPhonetFail(int)
{
    Trace(L"Dovreler  ConPhonetFail___the connect-failed dialog is not built yet");
    return nullptr;
}
