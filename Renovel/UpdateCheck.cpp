#include "UpdateCheck.h"

#include "HttpTransfer.h"
#include "PackageCheck.h"
#include "ServiceAddress.h"
#include "Trace.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

long long FileLength(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string OwnFolderFile(const char* name)
{
    char own[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, own, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string path(own, length);
    return path.substr(0, path.find_last_of('\\')) + "\\" + name;
}

struct Version {
    int major = 0, minor = 0, revision = 0;
};

Version ReadVersion(const JsonFile& file)
{
    Version v;
    std::string text;
    if (file.GetString("versionName", text) && text.size() < kTextBytes)
        sscanf(text.c_str(), "%d.%d.%d", &v.major, &v.minor, &v.revision);
    return v;
}

// libcurl's easy interface with only the URL set; the body goes nowhere.
size_t DropBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

UpdateFiles FilesBesidePackage(const char* packagePath)
{
    UpdateFiles files;
    const std::string package = packagePath ? packagePath : "";
    files.folder = package.substr(0, package.find_last_of('\\') == std::string::npos ? 0 : package.find_last_of('\\'));
    files.curjson = files.folder + "\\curjson";
    files.newjson = files.folder + "\\newjson";
    files.oldjson = files.folder + "\\oldjson";
    return files;
}

std::string UpdateCheckUrl()
{
    return GetServiceAddress(ServiceRole::WebService).base + "/pc/updateSoftware";
}

int CompareVersions(const JsonFile& installed, const JsonFile& fresh)
{
    const Version have = ReadVersion(installed);
    const Version want = ReadVersion(fresh);
    if (have.major > want.major)
        return -1;
    if (have.major < want.major)
        return 1;
    if (have.minor > want.minor)
        return -1;
    if (have.minor < want.minor)
        return 0;
    if (have.revision < want.revision)
        return 0;
    return -1;
}

int CheckForUpdate(const char* checkUrl, const char* packagePath, char (&version)[kTextBytes])
{
    const UpdateFiles files = FilesBesidePackage(packagePath);
    if (!FileExists(OwnFolderFile("flaglocalnewjson"))) {
        if (DownloadToFile(checkUrl, files.newjson.c_str(), true, nullptr) != CURLE_OK) {
            Trace(u8" newjson获取失败！");
            return -1;
        }
    }
    const JsonFile fresh(files.newjson.c_str());
    std::string name, url;
    if (!fresh.GetString("versionName", name) || !fresh.GetString("downloadurl", url) || name.size() >= kTextBytes ||
        url.size() >= kTextBytes) {
        Trace(u8" LINFO << \"服务器Tovira版本接口获取失败，见newjson文件！\" ");
        return -1;
    }
    memcpy(version, name.c_str(), name.size() + 1);
    if (!FileExists(files.curjson))
        return -1;
    const JsonFile installed(files.curjson.c_str());
    const int result = CompareVersions(installed, fresh);
    if (result < 0) {
        DeleteFileA(files.newjson.c_str());
        return -1;
    }
    return result;
}

int check_download_Tovira(const char* checkUrl, const char* packagePath, char (&version)[kTextBytes],
                          const char* trustFolder)
{
    Trace(" ##Updater: check_download_Tovira ");
    const int checked = CheckForUpdate(checkUrl, packagePath, version);
    if (checked < 0) {
        Trace(u8" 无需升级！");
        return -1;
    }
    const UpdateFiles files = FilesBesidePackage(packagePath);
    std::string packageUrl;
    if (!JsonFile(files.newjson.c_str()).GetString("downloadurl", packageUrl))
        return -1;
    const std::string package = packagePath;
    bool complete = false;
    if (FileExists(package)) {
        if (FileExists(package + ".skip"))
            complete = true;
        else
            complete = GetRemoteFileSize(packageUrl.c_str()) == static_cast<double>(FileLength(package));
    }
    if (!complete && DownloadToFile(packageUrl.c_str(), packagePath, true, nullptr) != CURLE_OK)
        return -1;
    if (!PackageIsTrusted(packagePath, trustFolder)) {
        Trace(" ##Updater: the package is not signed by the publisher; deleted ");
        DeleteFileA(packagePath);
        return -1;
    }
    return checked;
}

std::string InstallReportUrl(const char* oldVersion, const char* newVersion, const char* mac, const char* os)
{
    const std::string message = std::string("UpTo") + (newVersion ? newVersion : "(null)");
    if (message.size() >= kTextBytes)
        return std::string();
    const std::string url = GetServiceAddress(ServiceRole::WebService).base + "/pc/saveInstallLog/mac/" + mac +
                            "/os/" + os + "/type/4/state/1/version/" + (oldVersion ? oldVersion : "(null)") +
                            "/msg/" + message;
    return url.size() < kTextBytes ? url : std::string();
}

void ReportInstall(const char* oldVersion, const char* newVersion, const char* mac, const char* os)
{
    const std::string url = InstallReportUrl(oldVersion, newVersion, mac, os);
    if (url.empty())
        return;
    CURL* curl = curl_easy_init();
    if (!curl)
        return;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DropBody);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
}
