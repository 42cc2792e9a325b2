// Each dialog as the user sees it, saved as a PNG in the build folder, with a few of its
// pixels checked: the blue caption band, the white body and some drawn text.
#include "DialogTest.h"

#include "ConPhonetFail.h"
#include "LoginMain.h"
#include "SetBossWnd.h"
#include "VellVer.h"

#include "UiLib/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace UiLib;

namespace {

bool Near(DWORD actual, DWORD expected)
{
    for (int shift : {0, 8, 16}) {
        const int a = (actual >> shift) & 0xFF;
        const int e = (expected >> shift) & 0xFF;
        if (a - e > 12 || e - a > 12)
            return false;
    }
    return true;
}

struct ShotCase {
    const char* name;
    const wchar_t* className;
    const wchar_t* textControl;  // a control whose text must show as dark pixels
    const wchar_t* file;
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class DialogScreenshot : public DialogTest, public ::testing::WithParamInterface<ShotCase> {
protected:
    void Run()
    {
        const std::wstring name = GetParam().name == std::string("device_offline") ? L"offline" : L"";
        if (wcscmp(GetParam().className, L"LoginWnd") == 0)
            RunLoginDialog(Main(), main_.login.masking);
        else if (wcscmp(GetParam().className, L"VellVer") == 0)
            RunVersionDialog();
        else if (wcscmp(GetParam().className, L"BossWnd") == 0)
            RunBossKeyDialog();
        else
            RunConnectFailDialog(name.empty() ? 0 : 1);
    }
};

TEST_P(DialogScreenshot, ShowsTheDialogInTheProductsLook)
{
    const ShotCase& c = GetParam();
    config_.SetUserName(L"player");
    files_.WriteRaw(L"BossKey", L"key", L"false");
    files_.WriteRaw(L"BossNum", L"number", L"116");
    files_.WriteCurjson("{\"versionName\":\"1.0.3\",\"description\":\"\"}\n");
    std::vector<DWORD> pixels;
    RECT rc = {};
    RECT text = {};
    bool saved = false;
    ActInsideModalLoop([&] {
        HWND dialog = FindDialog(c.className);
        CPaintManagerUI* pm = DialogManager(c.className);
        if (wcscmp(c.className, L"LoginWnd") == 0) {
            In<CEditUI>(pm, L"EditPassword")->SetText(L"secret");
            In<COptionUI>(pm, L"opCode")->Selected(true);
            pm->FindControl(L"LaError")->SetVisible(true);
        }
        SetForegroundWindow(dialog);
        Pump(500);
        GetWindowRect(dialog, &rc);
        pixels = CaptureScreen(rc);
        saved = SaveDialogScreenshot(dialog, c.file);
        text = pm->FindControl(c.textControl)->GetPos();
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    Run();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(saved);
    const int width = rc.right - rc.left;
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
    EXPECT_TRUE(Near(at(width / 2, 20), 0x1565A8)) << std::hex << at(width / 2, 20) << " caption band";
    EXPECT_TRUE(Near(at(width - 60, 60), 0xFFFFFF)) << std::hex << at(width - 60, 60) << " body";
    int dark = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            dark += (at(x, y) & 0xFF) < 0xA0 ? 1 : 0;
    EXPECT_GT(dark, 20) << "no text drawn in " << Utf8(c.textControl);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogScreenshot,
    ::testing::Values(ShotCase{"login", L"LoginWnd", L"EditAccount", L"dialog_login.png"},
                      ShotCase{"version", L"VellVer", L"LaCurVersion", L"dialog_version.png"},
                      ShotCase{"boss_key", L"BossWnd", L"LaHotKey", L"dialog_boss_key.png"},
                      ShotCase{"connect_failed", L"ConPhoFail", L"LaTitle", L"dialog_connect_failed.png"},
                      ShotCase{"device_offline", L"ConPhoFail", L"LaTitle", L"dialog_device_offline.png"}));

}  // namespace
