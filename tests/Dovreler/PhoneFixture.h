// The main window with a phone: the device helper stand-in's phone (harlo\phone in the test's
// stand-in state), the companion app package signed by the test's own keys and trusted in the
// settings, and the program folder's phone files removed before and after each test.
#pragma once

#include "MainWindowFixture.h"
#include "support/ApkSigning.h"
#include "support/StandinStateRoot.h"

#include <string>
#include <vector>

class PhoneWindowTest : public MainWindowTest {
protected:
    PhoneWindowTest();
    ~PhoneWindowTest() override;

    // harlo\phone\device.ini; linkPort: where the phone's port 10087 leads (0: nowhere).
    void SetPhone(const std::string& state, int linkPort = 0) const;
    // An APK of the package installed on the phone.
    void InstallOnPhone(const std::string& package, const std::string& versionCode) const;
    // A file of the phone's file system ("/storage/emulated/0/a.png").
    void PutPhoneFile(const std::string& phonePath, const std::string& bytes) const;
    // The companion app of that version, signed (options: ApkSigning's sign or, with tamper,
    // its tamper switches); the path of the new file.
    std::string CompanionApk(const std::string& versionCode, const std::string& signOptions = std::string(),
                             const std::string& tamperOptions = std::string());
    // Settings with the test's signer as the expected companion-app signer.
    void TrustTestSigner() const;
    // The device helper's calls of one export.
    std::vector<CallLogEntry> HarloCalls(const std::string& exportName) const;
    // Waits until WM_PHONE_CONNECTED has been handled.
    bool WaitForPhoneName(DWORD timeoutMs = 20000) const;
    std::wstring Text(const wchar_t* control) const;
    int AppRows() const;

    static std::string GovApk();
    static void RemovePhoneFiles();

    TempDir work{"phone"};
    ApkSigning signing{work.File("keys")};
    int linkPort = 0;  // the PC's end of the phone link in this test (DOVRELER_PHONE_LINK_PORT)

private:
    ScopedEnvironment env_;
    int apks_ = 0;
};

// A loopback port that nothing listens on at the moment.
int FreeLoopbackPort();

// One app's JSON text as the companion app sends it.
std::string AppJson(const std::string& name, const std::string& version, const std::string& icon,
                    const std::string& apk, long long size);
