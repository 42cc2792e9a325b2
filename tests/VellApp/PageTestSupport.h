// What the app page's tests share: the program folder's skins as UiLib's resource folder,
// the page dispatcher on the test thread, GDI+, a message pump, and a bridge whose calls are
// recorded and can be held on an event.
#pragma once

#include "AndroidVM.h"
#include "IApkItemSuperviser.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Resource folder, dispatcher and GDI+ for one test, and a temporary folder of its own (TMP
// and TEMP): the emulator bridge extracts manifests into one file there, which tests running
// at the same time must not share.
class PageTest : public ::testing::Test {
protected:
    PageTest();
    ~PageTest() override;
    void SetUp() override;

private:
    TempDir temp_{"pagetemp"};
    std::wstring previousTmp_, previousTemp_;
};

// A bridge that records its calls ("StartApk <path> <parseOnly>", "Uninstall <path>",
// "Phone <path>") and answers as told. With hold set, the boot and phone calls wait until
// Release(); Entered() tells how many are waiting or went through.
class RecordingBridge : public CAndroidVM {
public:
    RecordingBridge();
    ~RecordingBridge() override;

    int StartApk(const char* apkPath, bool parseOnly) override;
    int UninstallApkByPath(const char* apkPath) override;
    int InstallAndroidApp(const char* apkPath) override;

    std::vector<std::string> Calls() const;
    void Release() { SetEvent(release_); }
    int Entered() const { return entered_.load(); }

    std::atomic<bool> hold{false};
    std::atomic<int> parseResult{0};
    std::atomic<int> phoneResult{1};

private:
    void Record(const std::string& call);
    void Wait();

    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    HANDLE release_;
    std::atomic<int> entered_{0};
};

// An owner that counts what its item tells it.
class RecordingSuperviser : public IApkItemSuperviser {
public:
    void OnDownloadStart() override { ++downloadStarts; }
    void OnDownloadEnd() override { ++downloadEnds; }
    void OnPhoneInstallFailed() override { ++phoneFailures; }
    void OnItemStateChanged(CApkItem*) override { ++stateChanges; }

    std::atomic<int> downloadStarts{0};
    std::atomic<int> downloadEnds{0};
    std::atomic<int> phoneFailures{0};
    std::atomic<int> stateChanges{0};
};

// Wide text of UTF-8 literal bytes.
std::wstring Wide(const std::string& utf8);
std::string Ansi(const std::wstring& wide);
