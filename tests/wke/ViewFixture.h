// A 640 x 480 view with a recorder of its buffer updates, pages written to a temporary folder,
// a load that waits for the page, and readers of the off-screen image.
#pragma once

#include "support/TempDir.h"
#include "wke.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class UpdateRecorder : public _wkeBufHandler {
public:
    void OnBufUpdated(HDC, int x, int y, int width, int height) override { areas.push_back({x, y, x + width, y + height}); }
    std::vector<RECT> areas;
};

// One call of "jsCallBackPc", bound with 2 arguments as the main window binds it: arguments
// 0 to 2 as text and the calling page's URL.
struct RecordedCall {
    std::wstring first;
    std::wstring second;
    std::wstring third;
    std::wstring pageUrl;
};
std::vector<RecordedCall>& RecordedCalls();
jsValue WKE_CALL RecordCall(jsExecState es);

using PixelTest = std::function<bool(BYTE r, BYTE g, BYTE b)>;

bool IsInk(BYTE r, BYTE g, BYTE b);       // anything clearly darker than the white page
bool IsLinkBlue(BYTE r, BYTE g, BYTE b);  // the link colour, not grey text

class ViewTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Writes bytes as a page file; returns its path.
    std::string WritePage(const std::string& name, const std::string& bytes);
    static std::wstring Wide(const std::string& utf8);
    static std::wstring FileUrl(const std::string& path);

    // Runs Update until the load in flight is shown (false after the timeout).
    bool WaitForLoad(DWORD timeoutMs = 20000);
    bool LoadPage(const std::string& name, const std::string& bytes);

    DWORD Pixel(int x, int y) const;  // 0x00RRGGBB
    std::vector<DWORD> Snapshot() const;  // the whole image, row by row
    // The bounding box of the pixels that pass, in view coordinates; empty when none.
    RECT Find(const PixelTest& test, RECT within = {0, 0, kWidth, kHeight}) const;
    int Count(const PixelTest& test, RECT within = {0, 0, kWidth, kHeight}) const;
    void Click(int x, int y);
    static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    wkeWebView view = nullptr;
    UpdateRecorder updates;
    TempDir dir{"wke"};
};

void PrintTo(const RECT& r, std::ostream* os);
inline bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
