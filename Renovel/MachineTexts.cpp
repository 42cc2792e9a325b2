#include "MachineTexts.h"

#include "GuardedCall.h"
#include "HarloMgrBinding.h"
#include "TextHelpers.h"
#include "Trace.h"

#include <string.h>

namespace {

struct MacCall {
    const HarloMgrBinding* helper;
    char buffer[kTextBytes];
};

}  // namespace

MachineTexts ReadMachineTexts()
{
    MachineTexts texts;
    const HarloMgrBinding helper;
    if (!helper.Loaded() || helper.getHDiskMac == nullptr || helper.getWindowsVersion == nullptr) {
        Trace("HarloMgr.dll load error");
        return texts;
    }
    Trace("Get mac os -->");
    MacCall mac{&helper, "-"};
    const bool returned = RunGuarded(
        [](void* context) {
            auto* call = static_cast<MacCall*>(context);
            call->helper->GetHDiskMac(call->buffer);
        },
        &mac);
    if (returned) {
        mac.buffer[kTextBytes - 1] = '\0';
        memcpy(texts.mac, mac.buffer, kTextBytes);
    } else {
        Trace("Get mac ERROR");
    }
    Trace("Get mac END");
    wchar_t os[kTextBytes] = L"";
    helper.GetWindowsVersion(os);
    os[kTextBytes - 1] = L'\0';
    Trace("Get os END");
    char ansi[kTextBytes] = "";
    WideToAnsi(os, ansi);
    texts.os = PercentEncode(ansi);
    return texts;
}
