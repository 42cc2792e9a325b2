// The fixture of the dialog window tests: the program folder's settings file and version
// record set aside, the settings as the program reads them, and the small main window.
#pragma once

#include "ConPhonetFail.h"
#include "DialogTestSupport.h"
#include "ModalDialog.h"
#include "SetBossWnd.h"
#include "VellConfig.h"
#include "VellVer.h"

#include <gtest/gtest.h>

#include <UiLib/UiLib.h>

#include <windows.h>

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), 936u);
        ASSERT_EQ(config_.Path(), files_.ConfigPath());
        ASSERT_TRUE(main_.Open()) << "the test main window did not open";
    }

    HWND Main() const { return main_.GetHWND(); }

    // The dialogs run as the main window runs them: the version and boss-key dialogs after the
    // mask is shown (their WM_DIALOG_CLOSED hides it again), the connect-failed one without.
    void RunMasked(UiLib::WindowImplBase* dialog, const wchar_t* windowName)
    {
        main_.login.masking->SetVisible(true);
        if (!RunModalDialog(dialog, Main(), windowName))
            main_.login.masking->SetVisible(false);
    }
    void RunVersionDialog() { RunMasked(new CVellVer(Main()), L"BossWnd"); }
    void RunBossKeyDialog() { RunMasked(new CSetBossWnd(Main()), L"BossWnd"); }
    void RunConnectFailDialog(int mode) { RunModalDialog(new ConPhonetFail(mode), Main(), L"ConnectFailDialog"); }
    bool MaskShown() { return main_.login.masking->IsVisible(); }

    template <class T>
    static T* In(UiLib::CPaintManagerUI* pm, const wchar_t* name)
    {
        return pm != nullptr ? static_cast<T*>(pm->FindControl(name)) : nullptr;
    }
    static UiLib::CDuiString TextOf(UiLib::CPaintManagerUI* pm, const wchar_t* name)
    {
        UiLib::CControlUI* control = pm != nullptr ? pm->FindControl(name) : nullptr;
        return control != nullptr ? control->GetText() : UiLib::CDuiString(L"<missing>");
    }

    ProgramFiles files_;
    CVellConfig config_;
    TestMainWindow main_;
};
