// Parser figures on generated worst cases of about 1 MB each: the skin reader (CMarkup, and the
// builder making controls of a skin), the web page reader (HtmlDocument), and for each hostile
// page the time the web view's UI thread spends showing it once the worker has parsed it.
// Each figure is the median of several runs, in milliseconds, with the rate per MB; the aim is
// linear time under 100 ms per MB.
#include "HtmlDocument.h"
#include "WebView.h"

#include <UiLib/UiLib.h>

#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace UiLib;

namespace {

constexpr int kRuns = 5;
constexpr size_t kSize = 1u << 20;

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double MedianOf(const std::function<double()>& measure)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(measure());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double Median(const std::function<void()>& run)
{
    return MedianOf([&] {
        const double start = Now();
        run();
        return Now() - start;
    });
}

// head + as many pieces as fit in about kSize bytes (the counter numbers them) + tail.
std::string Generate(const std::string& head, const std::function<std::string(size_t)>& piece,
                     const std::string& tail)
{
    std::string text = head;
    for (size_t i = 0; text.size() < kSize; ++i)
        text += piece(i);
    return text + tail;
}

std::string Times(const std::string& piece, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

void Report(const char* what, size_t bytes, double ms)
{
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    printf("  %-44s %6.2f MB %9.2f ms %9.2f ms/MB\n", what, mb, ms, ms / mb);
}

struct Case {
    const char* name;
    std::string text;
};

std::vector<Case> SkinCases()
{
    const std::string deep = Times("<Container>", CMarkup::kMaxDepth - 2) + "<Label/>" +
                             Times("</Container>", CMarkup::kMaxDepth - 2);
    return {
        {"skin: one element, many attributes", Generate("<Window", [](size_t i) {
             return " a" + std::to_string(i) + "=\"1\"";
         }, "/>")},
        {"skin: many siblings", Generate("<Window>", [](size_t i) {
             return "<Label name=\"l" + std::to_string(i) + "\"/>";
         }, "</Window>")},
        {"skin: nested to the limit, repeated", Generate("<Window>", [&](size_t) { return deep; }, "</Window>")},
        {"skin: entities in a value", Generate("<Window text=\"", [](size_t) { return "&amp;&#x4E2D;"; }, "\"/>")},
        {"skin: text and CDATA", Generate("<Window>", [](size_t) { return "text <![CDATA[<raw>]]>"; },
                                          "</Window>")},
    };
}

std::vector<Case> PageCases()
{
    return {
        {"page: '&' without ';'", Generate("<title>amp</title><p>", [](size_t) { return "&&&&&&&&"; }, "")},
        {"page: one element, many attributes", Generate("<title>attr</title><p", [](size_t i) {
             return " a" + std::to_string(i) + "=\"&amp;x\"";
         }, ">text</p>")},
        {"page: repeated attribute", Generate("<title>same</title><p", [](size_t) { return " a=1"; }, ">x</p>")},
        {"page: deep nesting", Generate("<title>deep</title>", [](size_t) { return "<div><span><b>"; }, "x")},
        {"page: many elements", Generate("<title>many</title>", [](size_t) { return "<span>字 </span><br>"; }, "")},
        {"page: unclosed list items and links", Generate("<title>li</title><ul>", [](size_t) {
             return "<li><a href=x>item";
         }, "")},
        {"page: end tags without start tags", Generate("<title>end</title>", [](size_t) { return "</div></p>"; },
                                                       "")},
    };
}

std::wstring Utf16(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

class BenchWindow : public CWindowWnd {
public:
    BenchWindow() { Create(HWND_MESSAGE, L"bench", WS_POPUP, 0, 0, 0, 800, 600); }
    ~BenchWindow() override { DestroyWindow(GetHWND()); }
    LPCTSTR GetWindowClassName() const override { return L"ParsersUiBench"; }
};

// The UI thread's time in the view's update steps from the load to the shown page.
double UiThreadShare(wke::WebView& view, const std::wstring& file, const char* title)
{
    double inUpdate = 0;
    view.LoadFile(file.c_str());
    const std::wstring wanted = Utf16(title);
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < 60000) {
        const double before = Now();
        view.Update();
        inUpdate += Now() - before;
        if (!view.IsLoading())
            break;
        Sleep(1);
    }
    if (view.IsLoading() || wanted != view.GetTitle())
        printf("  (the page \"%s\" did not show)\n", title);
    return inUpdate;
}

}  // namespace

int main()
{
    printf("skin reader (CMarkup, UTF-8 bytes):\n");
    for (const Case& c : SkinCases()) {
        bool valid = false;
        const double ms = Median([&] {
            CMarkup markup;
            valid = markup.LoadFromMem(reinterpret_cast<const BYTE*>(c.text.data()), static_cast<DWORD>(c.text.size()));
        });
        Report(c.name, c.text.size(), ms);
        if (!valid)
            printf("  (not loaded)\n");
    }

    printf("skin builder (parse and make the controls):\n");
    {
        BenchWindow window;
        CPaintManagerUI pm;
        pm.Init(window.GetHWND());
        const std::string labels = SkinCases()[1].text;
        const std::wstring text = Utf16(labels);
        const double ms = Median([&] {
            CDialogBuilder builder;
            builder.GetMarkup()->Load(text.c_str());
            delete builder.Create(nullptr, &pm);
        });
        Report("skin: many siblings, built", labels.size(), ms);
    }

    printf("web page reader (HtmlDocument, on the fetch worker):\n");
    for (const Case& c : PageCases()) {
        const std::wstring text = Utf16(c.text);
        const double ms = Median([&] { wke::HtmlDocument::Parse(text); });
        Report(c.name, c.text.size(), ms);
    }

    printf("web view, UI thread's share of showing the page (layout and paint):\n");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"parsers_ui_bench_" + std::to_wstring(GetCurrentProcessId()) +
                              L".html";
    std::unique_ptr<wke::WebView> view(wke::WebView::Create());
    if (!view) {
        printf("  no off-screen image\n");
        return 1;
    }
    view->Resize(1040, 675);
    for (const Case& c : PageCases()) {
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(h, c.text.data(), static_cast<DWORD>(c.text.size()), &written, nullptr);
        CloseHandle(h);
        const size_t titleEnd = c.text.find("</title>");
        const std::string title = c.text.substr(7, titleEnd - 7);
        const double ms = MedianOf([&] { return UiThreadShare(*view, file, title.c_str()); });
        Report(c.name, c.text.size(), ms);
    }
    DeleteFileW(file.c_str());
    return 0;
}
