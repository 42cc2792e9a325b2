// The connect-failed dialog ConPhonetFail ("ConPhoFail.xml", window name "ConnectFailDialog"):
// mode 0 no phone found or the install on the phone failed, 1 the device is offline. Not built
// yet.
#pragma once

#include <UiLib/WindowImplBase.h>

// A new dialog for RunModalDialog; NULL (with a debugger trace) while the dialog is not built.
UiLib::WindowImplBase* NewConPhonetFail(int mode);
