#include "CommandLine.h"

#include <string.h>

bool IsCheckMode(const char* arguments)
{
    return arguments == nullptr || strlen(arguments) < 3;
}

namespace {

bool CopyPart(const std::string& part, char (&out)[kTextBytes])
{
    if (part.size() >= kTextBytes)
        return false;
    memcpy(out, part.c_str(), part.size() + 1);
    return true;
}

}  // namespace

bool ReadInstallArguments(const char* arguments, InstallArguments& out)
{
    std::string line = arguments ? arguments : "";
    const size_t osAt = line.find_last_of(' ');
    if (osAt == std::string::npos)
        return false;
    const std::string os = line.substr(osAt + 1);
    line.resize(osAt);
    const size_t macAt = line.find_last_of(' ');
    if (macAt == std::string::npos)
        return false;
    const std::string mac = line.substr(macAt + 1);
    line.resize(macAt);
    if (line.empty() || line.back() != '\\')
        return false;
    return CopyPart(line, out.folder) && CopyPart(mac, out.mac) && CopyPart(os, out.os);
}

std::string PercentEncode(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        const unsigned char c = *p;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (kept) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
