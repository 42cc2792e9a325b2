/*
 * Runs the app page and the search page in a real popup window and gives each case a cleared
 * program folder, a fake web service and prepared SQLite rows. While the skin is built, the window
 * is asked for the two page controls and keeps pointers to them, which the later lookups, clicks
 * and notifications use. Messages the pages send to their host are recorded and not acted on. The
 * fixture sets its environment before a case and, at the end, closes the window before it takes
 * that environment away. Advert JSON and served files are tied together by a common key.
 */
#include "HostTestSupport.h"

#include "CppSQLite3.h"
#include "support/ScreenCapture.h"
#include "support/TestApk.h"

#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

using namespace UiLib;

namespace {

// The size matches the one given to Create. The app page takes 728 of the 1040 units and the
// search page the remaining 312. The two page tags are resolved by HostWindow::CreateControl.
const wchar_t kHostSkin[] =
    L"<Window size=\"1040,680\">"
    L"<Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
    L"<Font id=\"2\" name=\"微软雅黑\" size=\"14\"/><Font id=\"3\" name=\"微软雅黑\" size=\"14\" bold=\"true\"/>"
    L"<Font id=\"5\" name=\"微软雅黑\" size=\"18\" bold=\"true\"/><Font id=\"6\" name=\"微软雅黑\" size=\"12\" underline=\"true\"/>"
    L"<HorizontalLayout bkcolor=\"#FFFFFFFF\"><VellAppUI width=\"728\"/><VellSearch/></HorizontalLayout></Window>";

void RemoveTree(const std::string& path)
{
    // SHFileOperation reads pFrom as a list of names closed by an empty one, so the path needs a
    // second zero after its own. The result is ignored, because a path that does not exist is fine
    // here.
    std::string from = path + std::string(2, '\0');
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationA(&op);
}

}  // namespace

HostWindow::HostWindow()
{
    Create(nullptr, L"Dovreler", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1040, 680);
    // The paint manager needs the window handle, so the window is created first and the skin is
    // built after that.
    pm.Init(GetHWND());
    CDialogBuilder builder;
    builder.GetMarkup()->Load(kHostSkin);
    // Passing this as the callback makes the builder ask CreateControl for tags it does not know
    // itself.
    CControlUI* root = builder.Create(this, &pm);
    pm.AttachDialog(root);
}

HostWindow::~HostWindow()
{
    // A case may have closed the window already. The short pump afterwards lets messages still in
    // the queue run while the members exist.
    if (GetHWND() != nullptr)
        DestroyWindow(GetHWND());
    PumpFor(50);
}

CControlUI* HostWindow::CreateControl(LPCTSTR className)
{
    // The page is remembered as it is created, so both pointers stay null until the skin has been
    // built. Other names give null.
    if (wcscmp(className, L"VellAppUI") == 0)
        return appPage = new_CVellAppUI(pm);
    if (wcscmp(className, L"VellSearch") == 0)
        return searchPage = new_CVellSearchUI(pm);
    return nullptr;
}

LRESULT HostWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The nine messages from WM_USER + 700 to WM_USER + 708 end here with result 0, so neither the
    // paint manager nor the window class sees them.
    if (msg >= WM_USER + 700 && msg <= WM_USER + 708) {
        HostRequest request;
        request.message = msg;
        // Only for these two messages is wParam read as a pointer to text. A null pointer leaves
        // the text as it was created.
        if ((msg == WM_USER + 702 || msg == WM_USER + 705) && wParam != 0)
            request.text = reinterpret_cast<const wchar_t*>(wParam);
        requests.push_back(request);
        return 0;
    }
    LRESULT result = 0;
    // The paint manager has the first say; what it does not handle goes to the base class.
    if (pm.MessageHandler(msg, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

void HostWindow::Show()
{
    // The layout is done at once, while painting needs WM_PAINT, so messages are pumped for a
    // moment.
    pm.UpdateLayout();
    InvalidateRect(GetHWND(), nullptr, TRUE);
    PumpFor(100);
}

void HostWindow::Tell(LPCTSTR type, WPARAM wParam, LPARAM lParam)
{
    // The notification is sent in the name of the search page if there is one, otherwise of the
    // app page.
    pm.SendNotify(searchPage != nullptr ? searchPage : appPage, type, wParam, lParam);
}

void HostWindow::Click(CControlUI* control)
{
    // A null control is a test failure, but the assertion returns only from this method and the
    // calling case goes on. The click is a notification, so no mouse is moved.
    ASSERT_NE(control, nullptr);
    pm.SendNotify(control, L"click");
}

CControlUI* HostWindow::InAppPage(LPCTSTR name) const
{
    // The container is asked for by interface name because the page pointer is a plain control.
    // Searching inside one page keeps equal names in the other page from being found.
    auto* page = appPage != nullptr ? static_cast<CContainerUI*>(appPage->GetInterface(L"Container")) : nullptr;
    return page != nullptr ? page->FindSubControl(name) : nullptr;
}

CControlUI* HostWindow::InSearchPage(LPCTSTR name) const
{
    auto* page = searchPage != nullptr ? static_cast<CContainerUI*>(searchPage->GetInterface(L"Container")) : nullptr;
    return page != nullptr ? page->FindSubControl(name) : nullptr;
}

HostTest::HostTest()
{
    // The program folder is shared by all cases, so whatever an earlier one left has to go before
    // a window reads it.
    for (const char* name : {"VellApp.db", "apkicons", "apkdownloads", "apkIcons", "flagvellappuinull",
                             "flagvellsearchuinull", "flagbaloontip", "log"})
        RemoveTree(Folder() + "\\" + name);
    // Temporary files made by the program from now on land in the folder of this fixture.
    std::wstring tmp = WideFromAnsi(temp_.Path()) + L"\\";
    SetEnvironmentVariableW(L"TMP", tmp.c_str());
    SetEnvironmentVariableW(L"TEMP", tmp.c_str());
    SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", web_.BaseUrl().c_str());
    SetEnvironmentVariableA("DOVRELER_DOWNLOAD_HOST", web_.BaseUrl().c_str());
    // Describes an emulator that is installed, already running and needs no time to boot, so cases
    // do not wait for a start.
    WriteFileBytes(standins_.File("quenby", "emulator.ini"),
                   "[emulator]\r\ninstalled=1\r\nstate=running\r\n[settings]\r\nboot_ms=0\r\n");
    // Nothing answers the lists unless a case says so.
    web_.Answer("/pc/getRectGame", FakeAnswer::Text("", 404));
    web_.Answer("/pc/getCurrentHot", FakeAnswer::Text("", 404));
}

HostTest::~HostTest()
{
    // The window goes first, while the web service and the variables its pages may still use are
    // in place.
    host_.reset();
    for (const std::string& marker : markers_)
        DeleteFileA(marker.c_str());
    SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", nullptr);
    SetEnvironmentVariableA("DOVRELER_DOWNLOAD_HOST", nullptr);
}

std::string HostTest::Folder() const { return ProgramFolder(); }

void HostTest::Marker(const char* name)
{
    std::string path = Folder() + "\\" + name;
    // The file is empty, so only its presence can matter. Its path is remembered for the
    // destructor to delete.
    WriteFileBytes(path, "");
    markers_.push_back(path);
}

void HostTest::StoreTile(const std::string& nameUtf8, const std::string& apkPath, int status)
{
    CppSQLite3DB db;
    db.OpenDatabase((Folder() + "\\VellApp.db").c_str());
    // Lets a case store tiles before any page has created the table. The name is the primary key,
    // so storing the same name twice fails.
    if (!db.HasTable("ApkItem"))
        db.RunStatement("CREATE TABLE ApkItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Apk VARCHAR, "
                        "Status INT, ApkSizeDesc INT)");
    // Bound values let names with quotes go in unchanged.
    CppSQLite3Statement s = db.CompileStatement("INSERT INTO ApkItem VALUES (?, ?, ?, ?, ?)");
    s.BindText(1, nameUtf8.c_str());
    s.BindText(2, "");
    s.BindText(3, apkPath.c_str());
    s.BindInt(4, status);
    s.BindInt(5, 1);
    s.ExecuteUpdate();
}

void HostTest::StoreAdverts(int count)
{
    CppSQLite3DB db;
    db.OpenDatabase((Folder() + "\\VellApp.db").c_str());
    db.RunStatement("CREATE TABLE IF NOT EXISTS AdvertiseItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, "
                    "Type VARCHAR, Size VARCHAR, Desc VARCHAR, Apk VARCHAR, Detail VARCHAR)");
    // The number makes names and addresses distinct: a count of 2 stores 缓存0 and 缓存1 with
    // /logo/cached0.png and /logo/cached1.png. Calling it twice on one database would repeat
    // primary keys.
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        CppSQLite3Statement s = db.CompileStatement("INSERT INTO AdvertiseItem VALUES (?, ?, ?, ?, ?, ?, ?)");
        s.BindText(1, ("\xE7\xBC\x93\xE5\xAD\x98" + n).c_str());  // 缓存n
        s.BindText(2, web_.Url("/logo/cached" + n + ".png").c_str());
        s.BindText(3, "\xE4\xBC\x91\xE9\x97\xB2");
        s.BindText(4, "10MB");
        s.BindText(5, "");
        s.BindText(6, web_.Url("/apk/cached" + n + ".apk").c_str());
        s.BindText(7, web_.Url("/game/cached" + n + ".html").c_str());
        s.ExecuteUpdate();
    }
}

std::string HostTest::ServeApk(const std::string& key, const std::string& labelUtf8)
{
    TestApk apk;
    // The key becomes part of the package name, so it has to be valid there as well as in an
    // address. AppJson builds the same /apk/ and /logo/ addresses from it.
    apk.package = "com.tovira." + key;
    apk.label = labelUtf8;
    apk.icon = "res/drawable/icon.png";
    apk.files["res/drawable/icon.png"] = TinyPng();
    std::string path = temp_.File(key + ".apk");
    apk.WriteTo(path);
    web_.ServeFile("/apk/" + key + ".apk", path);
    web_.Answer("/logo/" + key + ".png", FakeAnswer::Text(TinyPng()));
    return path;
}

std::vector<std::string> HostTest::TileRows() const
{
    std::vector<std::string> rows;
    CppSQLite3DB db;
    db.OpenDatabase((Folder() + "\\VellApp.db").c_str());
    // A database without the table means that no tile was saved, and the result is an empty list.
    if (!db.HasTable("ApkItem"))
        return rows;
    CppSQLite3Query q = db.RunQuery("SELECT Name, Status FROM ApkItem ORDER BY Name");
    while (!q.AtEnd()) {
        // Name and state are joined into one text, so a tile Game with state -2 reads as Game|-2.
        rows.push_back(std::string(q.TextAt(0)) + "|" + std::to_string(q.IntAt(1)));
        q.Advance();
    }
    return rows;
}

std::wstring HostTest::AppJson(const std::string& key, const std::string& nameUtf8, const std::string& size) const
{
    // Nothing is escaped, so the name and size must not hold quotes or backslashes. The download
    // works only if the same key was served.
    std::string json = "{\"name\":\"" + nameUtf8 + "\",\"logo\":\"" + web_.Url("/logo/" + key + ".png") +
                       "\",\"categoryName\":\"c\",\"size\":\"" + size + "\",\"intro\":\"i\",\"download\":\"" +
                       web_.Url("/apk/" + key + ".apk") + "\",\"jump\":\"" + web_.Url("/game/" + key + ".html") +
                       "\"}";
    return Wide(json);
}

std::wstring Wide(const std::string& utf8)
{
    // With length -1 the count includes the closing zero: "ab" gives 3 and a string of 2. An empty
    // text gives 1 and a failure 0, and both end as an empty string without the second call.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    // The second call writes n characters, the last being the zero that falls on the string's own
    // terminator.
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
    return out;
}

std::string Utf8Of(const std::wstring& wide)
{
    // The same counting in the other direction: the size is in bytes, so one Chinese character of
    // the basic plane takes 3.
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

void SaveWindowShot(HWND window, const std::string& fileName)
{
    RECT rc;
    GetWindowRect(window, &rc);
    // The picture is taken from the screen by rectangle, so the window has to be visible and
    // uncovered at this moment.
    std::vector<DWORD> pixels = CaptureScreen(rc);
    // The file goes two levels above the program folder.
    std::string path = ProgramFolder() + "\\..\\..\\" + fileName;
    SavePng(WideFromAnsi(path), rc.right - rc.left, rc.bottom - rc.top, pixels);
}
