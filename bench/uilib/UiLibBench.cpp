// UiLib figures: building a skin of 500 controls, laying out and painting a 1040 x 767 window,
// and laying out 1,000 tiles. Each figure is the median of several runs, in milliseconds.
#include <UiLib/UiLib.h>

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace UiLib;

namespace {

// An odd count gives a true middle value: element 7 of the 15 sorted times.
constexpr int kRuns = 15;

// Milliseconds as a double, so parts of a millisecond survive: a counter of 25,000,000 at
// 10,000,000 ticks per second gives 2500.0. Only differences between two calls mean anything.
double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Calls run kRuns times and times each call separately, so the work passed in must be repeatable.
// Anything it leaves behind, such as the trees built in main, is the caller's to clean up.
double Median(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double start = Now();
        run();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A message-only window for the paint manager: the figures need no display.
class BenchWindow : public CWindowWnd {
public:
    BenchWindow(int cx, int cy) { Create(HWND_MESSAGE, L"bench", WS_POPUP, 0, 0, 0, cx, cy); }
    ~BenchWindow() override { DestroyWindow(GetHWND()); }
    LPCTSTR GetWindowClassName() const override { return L"UiLibBench"; }
};

// Images of our own, drawn with GDI+ into the resource folder.
bool WriteImage(const std::wstring& path, int cx, int cy, Gdiplus::Color colour)
{
    Gdiplus::Bitmap bitmap(cx, cy, PixelFormat32bppARGB);
    {
        // The scope ends the Graphics object before the bitmap is saved, so that drawing is
        // finished by then.
        Gdiplus::Graphics g(&bitmap);
        // Fully transparent first, so the corners outside the ellipse keep an alpha of 0 and
        // painting has to blend.
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        Gdiplus::SolidBrush brush(colour);
        g.FillEllipse(&brush, 1, 1, cx - 2, cy - 2);
    }
    // Save wants the encoder's class id, which is found by MIME type. The size is in bytes and
    // covers the strings that the codec entries point to as well as the entries, hence a byte
    // buffer and not an array of count entries.
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
            return bitmap.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
    return false;
}

// 62 rows of 8 controls plus the window's own 4: 500 controls in all.
std::wstring SkinOf500()
{
    // The four controls outside the rows are the root layout, the caption layout, its label and
    // the list. In each row the eight are the list element, its layout, three labels, the option,
    // the progress bar and the button. Window and Font are not controls.
    std::wstring xml = L"<Window size=\"1040,767\" caption=\"0,0,0,40\">"
                       L"<Font id=\"0\" name=\"微软雅黑\" size=\"14\"/>"
                       L"<VerticalLayout name=\"root\" bkcolor=\"#FFF4F6F9\">"
                       L"<HorizontalLayout name=\"caption\" height=\"40\" bkcolor=\"#FF2B5797\">"
                       L"<Label text=\"Dovreler\" textcolor=\"#FFFFFFFF\" font=\"0\"/></HorizontalLayout>"
                       L"<List name=\"list\" bkcolor=\"#FFFFFFFF\">";
    for (int row = 0; row < 62; ++row) {
        xml += L"<ListContainerElement height=\"40\"><HorizontalLayout childpadding=\"4\">";
        xml += L"<Label width=\"40\" bkimage=\"icon.png\"/>";
        xml += L"<Label text=\"应用名称 " + std::to_wstring(row) + L"\" font=\"0\" textcolor=\"#FF333333\"/>";
        xml += L"<Label width=\"80\" text=\"12.7M\" textcolor=\"#FF777777\"/>";
        xml += L"<Option width=\"60\" group=\"g\" text=\"选择\"/>";
        xml += L"<Progress width=\"120\" value=\"" + std::to_wstring(row * 2) +
               L"\" forecolor=\"#FF42C737\" bkcolor=\"#FFDDE3EA\"/>";
        xml += L"<Button width=\"90\" text=\"安装到电脑\" normalimage=\"file='button.png' corner='4,4,4,4'\"/>";
        xml += L"</HorizontalLayout></ListContainerElement>";
    }
    xml += L"</List></VerticalLayout></Window>";
    return xml;
}

// Counts the control itself and everything below it. A control without the IContainer interface
// gives null there and counts as 1. The control passed in must not be null.
int CountControls(CControlUI* control)
{
    int count = 1;
    if (IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer")))
        for (int i = 0; i < container->GetCount(); ++i)
            count += CountControls(container->GetItemAt(i));
    return count;
}

}  // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // GDI+ has to be started before WriteImage creates its first bitmap.
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::wstring folder = std::wstring(temp) + L"uilib_bench_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteImage(folder + L"\\icon.png", 32, 32, Gdiplus::Color(255, 66, 133, 244));
    WriteImage(folder + L"\\button.png", 90, 32, Gdiplus::Color(255, 58, 142, 230));
    // The skin names its images without a folder, so this path has to be set before a skin is
    // built.
    CPaintManagerUI::SetResourcePath(folder.c_str());

    const std::wstring skin = SkinOf500();
    int controls = 0;
    {
        // An untimed build, just to count the controls. The tree is never attached to the manager,
        // so it is deleted by hand while pm and the window still exist; those two then go in
        // reverse order of declaration.
        BenchWindow window(1040, 767);
        CPaintManagerUI pm;
        pm.Init(window.GetHWND());
        CDialogBuilder builder;
        builder.GetMarkup()->Load(skin.c_str());
        CControlUI* root = builder.Create(nullptr, &pm);
        controls = CountControls(root);
        delete root;
    }
    BenchWindow buildWindow(1040, 767);
    CPaintManagerUI buildManager;
    buildManager.Init(buildWindow.GetHWND());
    // The trees are kept until the timing is over, so deleting them is not part of the figure.
    std::vector<CControlUI*> built;
    const double build = Median([&] {
        // A new builder on each run, so each run parses the markup again.
        CDialogBuilder builder;
        builder.GetMarkup()->Load(skin.c_str());
        built.push_back(builder.Create(nullptr, &buildManager));
    });
    for (CControlUI* tree : built)
        delete tree;
    printf("build a skin of %d controls (parse + build): %.2f ms\n", controls, build);

    BenchWindow window(1040, 767);
    CPaintManagerUI pm;
    pm.Init(window.GetHWND());
    CDialogBuilder builder;
    builder.GetMarkup()->Load(skin.c_str());
    pm.AttachDialog(builder.Create(nullptr, &pm));
    CControlUI* root = pm.GetRoot();
    const RECT client = {0, 0, 1040, 767};
    // The same rectangle goes in each time; only the SetPos call on the root is timed.
    const double layout = Median([&] { root->SetPos(client, false); });
    printf("lay out the 1040 x 767 window: %.2f ms\n", layout);

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1040;
    // A negative height makes the bitmap top-down, with row 0 at the top.
    bmi.bmiHeader.biHeight = -767;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    pm.PaintTo(dc, client);  // images decoded once, as on the first WM_PAINT
    const double paint = Median([&] {
        pm.PaintTo(dc, client);
        // GDI may hold drawing calls back in a batch; the flush makes them finish inside the timed
        // part.
        GdiFlush();
    });
    printf("paint the 1040 x 767 window: %.2f ms\n", paint);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);

    CTileLayoutUI* tiles = new CTileLayoutUI;
    // Six tiles of 118 fit side by side in the 720 used below (708), so 1,000 tiles need far more
    // than its height of 600; hence the scroll bar.
    tiles->SetItemSize({118, 88});
    tiles->EnableScrollBar(true, false);
    for (int i = 0; i < 1000; ++i) {
        CVerticalLayoutUI* tile = new CVerticalLayoutUI;
        CButtonUI* icon = new CButtonUI;
        icon->SetFixedHeight(60);
        tile->Add(icon);
        tile->Add(new CLabelUI);
        tiles->Add(tile);
    }
    // The tiles take the skin's place as the manager's dialog, so root is not used from here on.
    pm.AttachDialog(tiles);
    const RECT area = {0, 0, 720, 600};
    const double tileLayout = Median([&] { tiles->SetPos(area, false); });
    printf("lay out 1000 tiles: %.2f ms\n", tileLayout);

    // RemoveDirectoryW removes only an empty folder, so both images go first.
    DeleteFileW((folder + L"\\icon.png").c_str());
    DeleteFileW((folder + L"\\button.png").c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
