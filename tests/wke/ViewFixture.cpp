/*
 * Drives an off-screen web view for the tests and turns its drawing and script calls into values
 * they can compare. The library is started and the callback bound once per suite, while each test
 * gets a fresh view and an emptied call list. A page is written to a temporary file, loaded, and
 * pumped with Update until the load ends; script calls land in one list shared by all views. The
 * pixel readers look straight into the view's bitmap, so a test calls Update before reading a
 * change.
 */
#include "ViewFixture.h"

#include <ostream>

std::vector<RecordedCall>& RecordedCalls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

jsValue WKE_CALL RecordCall(jsExecState es)
{
    // Each text is copied into a std::wstring before the next conversion, so the record does not
    // depend on the pointers staying valid.
    RecordedCalls().push_back({jsToStringW(es, jsArg(es, 0)), jsToStringW(es, jsArg(es, 1)),
                               jsToStringW(es, jsArg(es, 2)), jsGetPageUrlW(es)});
    return jsUndefined();
}

bool IsInk(BYTE r, BYTE g, BYTE b) { return r + g + b < 450; }
bool IsLinkBlue(BYTE r, BYTE g, BYTE b) { return b > 180 && r < 110 && g < 110; }

void ViewTest::SetUpTestSuite()
{
    wkeInit();
    jsBindFunction("jsCallBackPc", &RecordCall, 2);
}

void ViewTest::SetUp()
{
    RecordedCalls().clear();
    view = wkeCreateWebView();
    ASSERT_NE(view, nullptr);
    view->SetBufHandler(&updates);
    view->Resize(kWidth, kHeight);
}

void ViewTest::TearDown()
{
    // TearDown also runs when the assertion in SetUp fails, and view is then null.
    if (view)
        wkeDestroyWebView(view);
}

std::string ViewTest::WritePage(const std::string& name, const std::string& bytes)
{
    const std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
}

std::wstring ViewTest::Wide(const std::string& utf8)
{
    // UTF-8 never needs more UTF-16 units than it has bytes, so this buffer is large enough and is
    // then cut to the real length.
    std::wstring out(utf8.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0],
                                      static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::wstring ViewTest::FileUrl(const std::string& path)
{
    std::wstring url = L"file:///" + Wide(path);
    for (wchar_t& c : url)
        if (c == L'\\')
            c = L'/';
    return url;
}

bool ViewTest::WaitForLoad(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (view->IsLoading()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
        view->Update();
    }
    // Lets a pending redraw finish and be reported, also when no load was in flight.
    view->Update();
    return true;
}

bool ViewTest::LoadPage(const std::string& name, const std::string& bytes)
{
    const std::string path = WritePage(name, bytes);
    view->LoadFile(Wide(path).c_str());
    return WaitForLoad();
}

namespace {

struct Image {
    const BYTE* bits;
    LONG stride;
    // The stride is in bytes: with 2560 per row, pixel (3, 2) starts at 2 * 2560 + 3 * 4 = 5132.
    // Coordinates are not checked against the bitmap.
    DWORD At(int x, int y) const
    {
        return reinterpret_cast<const DWORD*>(bits + static_cast<size_t>(y) * stride)[x] & 0xFFFFFF;
    }
};

Image ImageOf(wkeWebView view)
{
    DIBSECTION dib = {};
    GetObjectW(GetCurrentObject(view->GetViewDC(), OBJ_BITMAP), sizeof dib, &dib);
    return {static_cast<const BYTE*>(dib.dsBm.bmBits), dib.dsBm.bmWidthBytes};
}

bool Passes(const PixelTest& test, DWORD p)
{
    return test(BYTE((p >> 16) & 0xFF), BYTE((p >> 8) & 0xFF), BYTE(p & 0xFF));
}

}  // namespace

DWORD ViewTest::Pixel(int x, int y) const { return ImageOf(view).At(x, y); }

std::vector<DWORD> ViewTest::Snapshot() const
{
    const Image image = ImageOf(view);
    std::vector<DWORD> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(image.At(x, y));
    return pixels;
}

RECT ViewTest::Find(const PixelTest& test, RECT within) const
{
    const Image image = ImageOf(view);
    RECT box = {};
    for (int y = within.top; y < within.bottom; ++y) {
        for (int x = within.left; x < within.right; ++x) {
            if (!Passes(test, image.At(x, y)))
                continue;
            const RECT pixel = {x, y, x + 1, y + 1};
            // UnionRect ignores an empty rectangle, so the initial zero box does not pull the
            // result to the origin.
            UnionRect(&box, &box, &pixel);
        }
    }
    return box;
}

int ViewTest::Count(const PixelTest& test, RECT within) const
{
    const Image image = ImageOf(view);
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            n += Passes(test, image.At(x, y)) ? 1 : 0;
    return n;
}

void ViewTest::Click(int x, int y)
{
    view->MouseEvent(WM_MOUSEMOVE, x, y, 0);
    view->MouseEvent(WM_LBUTTONDOWN, x, y, 1);
    view->MouseEvent(WM_LBUTTONUP, x, y, 0);
}

void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
