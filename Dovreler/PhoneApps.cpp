#include "PhoneApps.h"

#include "CTCharTranslate.h"
#include "Client.h"
#include "JsonText.h"
#include "PhoneDevice.h"
#include "ProgramHelpers.h"
#include "QuenbyApi.h"
#include "ScopedWin.h"
#include "Trace.h"
#include "VellMain.h"
#include "WindowMessages.h"

#include <UiLib/UiLib.h>

#include <objidl.h>

#include <gdiplus.h>
#include <process.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

using namespace UiLib;

namespace {

// "end_取完" and "数据已被取完" in GBK.
constexpr char kEndOfList[] = "end_\xC8\xA1\xCD\xEA";
constexpr char kAllTaken[] = "\xCA\xFD\xBE\xDD\xD2\xD1\xB1\xBB\xC8\xA1\xCD\xEA";
constexpr size_t kCommandChars = 260;
constexpr int kMaxIconWorkers = 4;
constexpr int kOversizeSide = 512;
constexpr int kIconSide = 100;

struct AppIconTask {
    HWND owner;
    std::wstring iconPath;
    std::wstring appName;
    std::wstring iconFile;
};

std::wstring LogoFolder() { return GetExeDirW() + L"\\data\\AndroidAppLogo"; }
std::wstring ExportFolder() { return GetExeDirW() + L"\\data\\AppExport"; }

std::wstring AfterLastSlash(const std::wstring& path)
{
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The phone's text as a JSON object; false for anything else.
bool ParsePhoneJson(const std::string& text, Json::Value& root)
{
    return text.find('{') != std::string::npos && ParseJson(text, root) && root.isObject();
}

// A member's text; empty when missing or of another kind.
std::string TextMember(const Json::Value& root, const char* name)
{
    const Json::Value& value = root[name];
    return value.isString() ? value.asString() : std::string();
}

template <size_t N>
void CopyCut(char (&target)[N], const std::string& text)
{
    const size_t n = std::min(text.size(), N - 1);
    memcpy(target, text.data(), n);
    target[n] = '\0';
}

CLabelUI* FloatLabel(int x, int y, int width, int height)
{
    CLabelUI* label = new CLabelUI;
    label->SetFloat(true);
    label->SetFixedXY(SIZE{x, y});
    label->SetFixedWidth(width);
    label->SetFixedHeight(height);
    return label;
}

// "pull "<phone>" "<folder>\<file>"", or empty when it would not fit the command buffer.
std::wstring PullCommand(const std::wstring& phonePath, const std::wstring& folder, const std::wstring& file)
{
    const std::wstring command = L"pull \"" + phonePath + L"\" \"" + folder + L"\\" + file + L"\"";
    return command.size() < kCommandChars ? command : std::wstring();
}

int RunPull(const std::wstring& command)
{
    if (command.empty()) {
        Trace(L"Dovreler  PullAppIconThread___command too long, not run");
        return 0;
    }
    return PhoneDevice::AdbPullFile(command);
}

void PullAppIcon(const AppIconTask& task)
{
    // The bare path first, as one quoted operand: the device helper may fetch the icon's cache.
    const std::wstring bare = L"\"" + task.iconPath + L"\"";
    if (bare.size() < kCommandChars)
        PhoneDevice::AdbPullFile(bare);
    const std::wstring folder = LogoFolder();
    MakeFolders(folder);
    if (RunPull(PullCommand(task.iconPath, folder, task.iconFile)) == 0) {
        std::wstring legacy = task.iconPath;
        if (legacy.find(L"/storage/emulated/0") != std::wstring::npos) {
            ReplaceAll(L"/storage/emulated/0", L"/storage/emulated/legacy", legacy);
            RunPull(PullCommand(legacy, folder, task.iconFile));
        }
    }
    SendMessageW(task.owner, WM_ANDROID_PNG_UPDATE, reinterpret_cast<WPARAM>(task.appName.c_str()),
                 reinterpret_cast<LPARAM>(task.iconFile.c_str()));
}

// The icon pulls waiting, worked off by at most kMaxIconWorkers threads, so that a phone with
// thousands of apps does not start thousands of threads.
class IconPulls {
public:
    void Add(std::unique_ptr<AppIconTask> task)
    {
        std::lock_guard<std::mutex> guard(lock_);
        waiting_.push_back(std::move(task));
        if (workers_ >= kMaxIconWorkers)
            return;
        const HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Work, this, 0, nullptr));
        if (thread == nullptr)
            return;  // the running workers take the task
        ++workers_;
        CloseHandle(thread);
    }

private:
    static unsigned __stdcall Work(void* self)
    {
        auto* pulls = static_cast<IconPulls*>(self);
        for (;;) {
            std::unique_ptr<AppIconTask> task;
            {
                std::lock_guard<std::mutex> guard(pulls->lock_);
                if (pulls->waiting_.empty()) {
                    --pulls->workers_;
                    return 1;
                }
                task = std::move(pulls->waiting_.front());
                pulls->waiting_.pop_front();
            }
            PullAppIcon(*task);
        }
    }

    std::mutex lock_;
    std::deque<std::unique_ptr<AppIconTask>> waiting_;
    int workers_ = 0;
};

IconPulls& Pulls()
{
    static IconPulls* pulls = new IconPulls;  // its workers may outlive every other object
    return *pulls;
}

void ShowAppCount(VellMain& main)
{
    CControlUI* total = main.Controls().laTotalApp;
    CListUI* list = main.Controls().listApp;
    if (total == nullptr)
        return;
    wchar_t text[64];
    swprintf(text, 64, L"已安装的应用 （共  %d    款）", list != nullptr ? list->GetCount() : 0);
    total->SetText(text);
}

CControlUI* RowChild(CControlUI* row, int index)
{
    CContainerUI* element = static_cast<CContainerUI*>(row != nullptr ? row->GetInterface(L"Container") : nullptr);
    CControlUI* layout = element != nullptr && element->GetCount() > 0 ? element->GetItemAt(0) : nullptr;
    CContainerUI* box = static_cast<CContainerUI*>(layout != nullptr ? layout->GetInterface(L"Container") : nullptr);
    return box != nullptr && box->GetCount() > index ? box->GetItemAt(index) : nullptr;
}

uint32_t PathDigest(const std::wstring& path)
{
    uint32_t hash = 2166136261u;  // FNV-1a over the UTF-16 units
    for (wchar_t c : path) {
        hash = (hash ^ static_cast<uint32_t>(c & 0xFF)) * 16777619u;
        hash = (hash ^ static_cast<uint32_t>(c >> 8)) * 16777619u;
    }
    return hash;
}

}  // namespace

std::string PhoneAppSizeText(int size)
{
    const int kilobytes = size / 1024;
    const int megabytes = kilobytes / 1024;
    char text[64] = {};
    if (megabytes >= 1)
        snprintf(text, sizeof text, "%.2f M", kilobytes / 1024.0);
    else if (kilobytes > 0)
        snprintf(text, sizeof text, "%.2f K", size / 1024.0);
    else if (size > 0)
        snprintf(text, sizeof text, "%.2f B", static_cast<double>(size));
    return text;
}

bool IsSafePhoneFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || name.size() >= MAX_PATH)
        return false;
    for (wchar_t c : name) {
        if (c < 0x20 || wcschr(L"\\/:\"*?<>|", c) != nullptr)
            return false;
    }
    if (name.back() == L'.' || name.back() == L' ')
        return false;  // Windows drops them: the name would be another one
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    CharUpperBuffW(&stem[0], static_cast<DWORD>(stem.size()));
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices) {
        if (stem == device)
            return false;
    }
    return !((stem.size() == 4) && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
             stem[3] >= L'0' && stem[3] <= L'9');
}

bool IsSafePhonePath(const std::wstring& path)
{
    if (path.size() < 2 || path[0] != L'/' || path.size() >= MAX_PATH)
        return false;
    for (wchar_t c : path) {
        if (c < 0x20 || c == L'"' || c == L'\\' || c == L':')
            return false;
    }
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find(L'/', start);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring part = path.substr(start, end - start);
        if (part == L"." || part == L"..")
            return false;
        start = end + 1;
    }
    return true;
}

std::wstring PhoneApkExportName(const std::wstring& phonePath)
{
    const std::wstring file = AfterLastSlash(phonePath);
    if (!IsSafePhonePath(phonePath) || !IsSafePhoneFileName(file))
        return std::wstring();
    const size_t slash = phonePath.rfind(L'/');
    const std::wstring parent = AfterLastSlash(phonePath.substr(0, slash));
    wchar_t digest[16];
    swprintf(digest, 16, L"%08x", PathDigest(phonePath));
    const std::wstring prefix = IsSafePhoneFileName(parent) ? parent + L"_" : std::wstring();
    return prefix + digest + L"_" + file;
}

int AddPhoneAppRow(VellMain* main, PhoneAppRecord record)
{
    CListUI* list = main->Controls().listApp;
    if (list == nullptr)
        return 0;
    record.appName[sizeof record.appName - 1] = '\0';
    record.apkPath[sizeof record.apkPath - 1] = '\0';
    record.versionName[sizeof record.versionName - 1] = '\0';
    CTCharTranslate translate;
    CListContainerElementUI* row = new CListContainerElementUI;
    row->SetFixedHeight(70);
    CVerticalLayoutUI* box = new CVerticalLayoutUI;
    box->SetFixedHeight(70);
    row->Add(box);

    CLabelUI* separator = FloatLabel(0, 0, 674, 1);
    separator->SetBkColor(0xFFEFEFEF);
    box->Add(separator);
    CLabelUI* logo = FloatLabel(10, 10, 50, 50);
    logo->SetBkImage(L"Index\\testlogo.png");
    box->Add(logo);
    const struct {
        int x;
        std::wstring text;
    } columns[] = {{72, translate.ToWide(record.appName)},
                   {252, translate.ToWide(record.versionName)},
                   {412, translate.ToWide(PhoneAppSizeText(record.size))}};
    for (const auto& column : columns) {
        CLabelUI* label = FloatLabel(column.x, 30, column.x == 72 ? 170 : 150, 20);
        label->SetFont(1);
        label->SetText(column.text.c_str());
        box->Add(label);
    }
    CButtonUI* button = new CButtonUI;
    button->SetName(L"AndroidAppListBtn");
    button->SetFloat(true);
    button->SetFixedXY(SIZE{567, 18});
    button->SetFixedWidth(90);
    button->SetFixedHeight(32);
    button->SetFont(1);
    button->SetNormalImage(L"Index\\btnbk.png");
    button->SetHotImage(L"Index\\btnbk.png");
    button->SetFocusedImage(L"Index\\btnbk.png");
    button->SetDisabledImage(L"Index\\btnbk.png");
    button->SetPushedImage(L"Index\\btnbkh.png");
    button->SetText(L"安装到电脑");
    button->SetUserData(translate.ToWide(record.apkPath));
    box->Add(button);
    list->Add(row);
    return 1;
}

void OnAndroidMsg(VellMain& main, const char* text)
{
    const std::string received = text != nullptr ? text : "";
    if (received.find(kEndOfList) != std::string::npos || received.find(kAllTaken) != std::string::npos)
        return;
    Json::Value root;
    if (ParsePhoneJson(received, root)) {
        const std::string appName = TextMember(root, "appName");
        const std::string versionName = TextMember(root, "versionName");
        const std::string iconPath = TextMember(root, "iconPath");
        if (root["appName"].isString() && root["versionName"].isString() && root["iconPath"].isString()) {
            PhoneAppRecord record = {};
            CopyCut(record.appName, appName);
            CopyCut(record.apkPath, TextMember(root, "apkPath"));
            CopyCut(record.versionName, versionName);
            const Json::Value& size = root["size"];
            record.size = size.isInt() ? size.asInt() : 0;
            AddPhoneAppRow(&main, record);

            CTCharTranslate translate;
            auto task = std::make_unique<AppIconTask>();
            task->owner = main.GetHWND();
            task->iconPath = translate.ToWide(iconPath);
            task->appName = translate.ToWide(record.appName);
            task->iconFile = AfterLastSlash(task->iconPath);
            if (!IsSafePhonePath(task->iconPath) || !IsSafePhoneFileName(task->iconFile)) {
                Trace(L"Dovreler  WM_ANDROID_MSG___icon path refused");
            } else if (GetFileAttributesW((LogoFolder() + L"\\" + task->iconFile).c_str()) != INVALID_FILE_ATTRIBUTES) {
                SendMessageW(main.GetHWND(), WM_ANDROID_PNG_UPDATE, reinterpret_cast<WPARAM>(task->appName.c_str()),
                             reinterpret_cast<LPARAM>(task->iconFile.c_str()));
            } else {
                Pulls().Add(std::move(task));
            }
        }
    }
    ShowAppCount(main);
    SendToMobserv("getUserAppInfo");
}

void OnAndroidPngUpdate(VellMain& main, const wchar_t* appName, const wchar_t* iconFile)
{
    CListUI* list = main.Controls().listApp;
    if (list == nullptr || appName == nullptr || iconFile == nullptr || !IsSafePhoneFileName(iconFile))
        return;
    std::wstring path = LogoFolder() + L"\\" + iconFile;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        CControlUI* name = RowChild(row, 2);
        CControlUI* logo = RowChild(row, 1);
        if (name == nullptr || logo == nullptr || name->GetText() != appName)
            continue;
        if (IsOversizeImage(path.c_str())) {
            const size_t png = path.find(L".png");
            const std::wstring scaled = png == std::wstring::npos ? path + L"1.png" : path.substr(0, png) + L"1" + path.substr(png);
            ResizeIconTo100(path.c_str(), scaled.c_str());
            path = scaled;
        }
        logo->SetBkImage(path.c_str());
        return;
    }
}

void OnAndroidAppListBtnClick(VellMain&, CControlUI* button)
{
    if (button == nullptr)
        return;
    wchar_t* path = new wchar_t[MAX_PATH]();
    wcsncpy(path, button->GetUserData().GetData(), MAX_PATH - 1);
    const HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, InstallPhoneApkToEmulator, path, 0, nullptr));
    if (thread == nullptr) {
        delete[] path;
        return;
    }
    CloseHandle(thread);
}

int FindPngEncoder(CLSID* clsid)
{
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return -1;
    std::vector<BYTE> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return -1;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) {
            *clsid = encoders[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsOversizeImage(const wchar_t* path)
{
    // A PNG's size stands in its header: no need to decode the picture for it.
    ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    unsigned char header[24] = {};
    DWORD read = 0;
    if (!file || !ReadFile(file.Get(), header, sizeof header, &read, nullptr) || read != sizeof header)
        return false;
    if (memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0 && memcmp(header + 12, "IHDR", 4) == 0) {
        const auto be32 = [&](int at) {
            return (static_cast<unsigned>(header[at]) << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
        };
        return be32(16) > static_cast<unsigned>(kOversizeSide) && be32(20) > static_cast<unsigned>(kOversizeSide);
    }
    file.Reset();
    Gdiplus::Bitmap image(path);
    if (image.GetLastStatus() != Gdiplus::Ok)
        return false;
    return static_cast<int>(image.GetWidth()) > kOversizeSide && static_cast<int>(image.GetHeight()) > kOversizeSide;
}

void ResizeIconTo100(const wchar_t* source, const wchar_t* target)
{
    Gdiplus::Bitmap image(source);
    CLSID png;
    if (image.GetLastStatus() != Gdiplus::Ok || image.GetWidth() == 0 || image.GetHeight() == 0 || FindPngEncoder(&png) < 0)
        return;
    Gdiplus::Bitmap scaled(kIconSide, kIconSide, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&scaled);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.DrawImage(&image, Gdiplus::Rect(0, 0, kIconSide, kIconSide), 0, 0, image.GetWidth(), image.GetHeight(),
                           Gdiplus::UnitPixel);
    }
    scaled.Save(target, &png, nullptr);
}

void ReplaceAll(const std::wstring& needle, const std::wstring& replacement, std::wstring& text)
{
    if (needle.empty())
        return;
    for (size_t at = text.find(needle); at != std::wstring::npos; at = text.find(needle, at + replacement.size()))
        text.replace(at, needle.size(), replacement);
}

unsigned __stdcall InstallPhoneApkToEmulator(void* phoneApkPath)
{
    const std::unique_ptr<wchar_t[]> owned(static_cast<wchar_t*>(phoneApkPath));
    const std::wstring phonePath = owned ? owned.get() : L"";
    const std::wstring folder = ExportFolder();
    MakeFolders(folder);
    if (phonePath.find(L'/') == std::wstring::npos)
        return 0;
    const std::wstring name = PhoneApkExportName(phonePath);
    if (name.empty()) {
        Trace(L"Dovreler  InstallPhoneApkToEmulator___phone path refused");
        return 1;
    }
    const std::wstring local = folder + L"\\" + name;
    if (GetFileAttributesW(local.c_str()) == INVALID_FILE_ATTRIBUTES)
        PhoneDevice::ExportAndroidApk(phonePath.c_str(), local.c_str());

    ScopedModule quenby(LoadLibraryW(kQuenbyLibrary));
    if (!quenby)
        return 1;
    const auto find = [&](const char* exportName) { return GetProcAddress(quenby.Get(), exportName); };
    QuenbyInitFn init = nullptr;
    QuenbyCheckSimulatorStateFn checkState = nullptr;
    QuenbyStartSimulatorFn start = nullptr;
    QuenbyInstallAPKFn install = nullptr;
    const FARPROC found[] = {find("Init"), find("CheckSimulatorState"), find("StartSimulator"), find("InstallAPK")};
    memcpy(&init, &found[0], sizeof init);
    memcpy(&checkState, &found[1], sizeof checkState);
    memcpy(&start, &found[2], sizeof start);
    memcpy(&install, &found[3], sizeof install);
    if (init != nullptr)
        init();
    int state = 0;
    if (checkState != nullptr)
        checkState(&state);
    if (state != kQuenbyRunning && state != kQuenbyBooting) {
        wchar_t trace[64];
        swprintf(trace, 64, L"Quenby CheckSimulatorState  %d", state);
        Trace(trace);
        if (start != nullptr)
            start();
    }
    CTCharTranslate translate;
    if (install != nullptr)
        install(translate.ToNarrow(local));
    return 1;
}
