/*
 * Resolves a service role to a host, a port and a base address. The default is filled in first,
 * and ParseBase overwrites it only when the whole environment value is valid, so a refused value
 * leaves the default intact. Nothing is cached.
 */
#include "ServiceAddress.h"

#include <windows.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct RoleInfo {
    const char* variable;
    const char* host;
};

// The enum value is the index, so the rows must stay in the order of ServiceRole.
const RoleInfo kRoles[] = {
    {"DOVRELER_WEB_SERVICE", "api.dovreler.com"},
    {"DOVRELER_WEB_SITE", "www.dovreler.com"},
    {"DOVRELER_DOWNLOAD_HOST", "dl.dovreler.com"},
    {"DOVRELER_CONNECTIVITY_HOST", "www.baidu.com"},
};

constexpr size_t kMaxHost = 253;

bool IsHostCharacter(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

// Parses "http://host[:port][/]"; false for anything else.
bool ParseBase(std::string value, ServiceAddress& out)
{
    static const char kScheme[] = "http://";
    const size_t schemeLength = sizeof kScheme - 1;
    if (value.size() <= schemeLength || _strnicmp(value.c_str(), kScheme, schemeLength) != 0)
        return false;
    if (value.back() == '/')
        value.pop_back();
    const std::string rest = value.substr(schemeLength);
    const size_t colon = rest.find(':');
    const std::string host = rest.substr(0, colon);
    if (host.empty() || host.size() > kMaxHost || host.front() == '.' || host.front() == '-')
        return false;
    for (char c : host) {
        if (!IsHostCharacter(c))
            return false;
    }
    int port = 80;
    if (colon != std::string::npos) {
        const std::string digits = rest.substr(colon + 1);
        // Five digits at most keep atoi within int; a value such as 99999 then fails the range
        // check.
        if (digits.empty() || digits.size() > 5)
            return false;
        for (char c : digits) {
            if (!isdigit(static_cast<unsigned char>(c)))
                return false;
        }
        port = atoi(digits.c_str());
        if (port < 1 || port > 65535)
            return false;
    }
    // out is written only after every check has passed, which GetServiceAddress relies on for its
    // default.
    out.host = host;
    out.port = port;
    out.base = "http://" + host + (colon != std::string::npos ? ":" + std::to_string(port) : std::string());
    return true;
}

}  // namespace

ServiceAddress GetServiceAddress(ServiceRole role)
{
    const RoleInfo& info = kRoles[static_cast<int>(role)];
    ServiceAddress address;
    address.host = info.host;
    address.base = std::string("http://") + info.host;

    char value[512];
    const DWORD length = GetEnvironmentVariableA(info.variable, value, sizeof value);
    // An unset variable and an empty one both give 0 and quietly keep the default.
    if (length == 0)
        return address;
    // For a value that does not fit, the API returns the size it needs, at least 512 here, and the
    // buffer must not be read.
    if (length < sizeof value && ParseBase(value, address))
        return address;
    const std::string trace = std::string("ServiceAddress  GetServiceAddress___ignoring ") + info.variable +
                              " (not http://host[:port]), using " + address.base;
    OutputDebugStringA(trace.c_str());
    return address;
}
