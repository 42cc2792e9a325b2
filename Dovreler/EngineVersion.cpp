#include "EngineVersion.h"

#include "JsonText.h"

#include <stdio.h>

namespace {

constexpr size_t kVersionBytes = 260;
constexpr size_t kReportBytes = 260;

bool ReadsAsTwoNumbers(const std::string& text, int& major, int& minor)
{
    return sscanf(text.c_str(), "%d.%d", &major, &minor) == 2;
}

}  // namespace

bool ServerEngineVersion(const std::string& answer, std::string& version)
{
    Json::Value root;
    if (!ParseJson(answer, root) || !root.isObject())
        return false;
    const Json::Value& value = root["version"];
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    if (text.size() >= kVersionBytes)
        return false;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    version = text;
    return true;
}

EngineVersionAction DecideEngineVersion(bool installed, const std::string& stored, const std::string& server)
{
    if (!installed)
        return EngineVersionAction::Force;
    if (stored.empty())
        return EngineVersionAction::Store;
    int localMajor = 0, localMinor = 0, serverMajor = 0, serverMinor = 0;
    if (!ReadsAsTwoNumbers(stored, localMajor, localMinor) || !ReadsAsTwoNumbers(server, serverMajor, serverMinor))
        return EngineVersionAction::None;
    if (serverMajor > localMajor)
        return EngineVersionAction::Force;
    if (serverMajor == localMajor && serverMinor > localMinor)
        return EngineVersionAction::Offer;
    return EngineVersionAction::None;
}

std::string InstallReportPath(const std::string& mac, const std::string& os, const std::string& version)
{
    char path[kReportBytes];
    snprintf(path, sizeof path, "pc/saveInstallLog/mac/%s/os/%s/type/3/state/1/version/%s", mac.c_str(), os.c_str(),
             version.c_str());
    return path;
}
