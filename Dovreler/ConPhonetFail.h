// The connect-failed dialog: no phone was found or the install on the phone failed (mode 0),
// or the device is offline (mode 1). It posts nothing: the main window shows no mask for it,
// and closes an open one (class "ConPhoFail", name "ConnectFailDialog") when a phone connects.
#pragma once

#include <UiLib/UiLib.h>

class ConPhonetFail : public UiLib::WindowImplBase {
public:
    enum Mode {
        kNotFound = 0,       // no phone found, or the install on the phone failed
        kDeviceOffline = 1,  // the device is offline
    };

    explicit ConPhonetFail(int mode) : mode_(mode) {}

    LPCTSTR GetWindowClassName() const override { return L"ConPhoFail"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    UiLib::CDuiString GetSkinFolder() override { return L"skin"; }
    UiLib::CDuiString GetSkinFile() override { return L"ConPhoFail.xml"; }

private:
    void OnInit();

    int mode_;
};
