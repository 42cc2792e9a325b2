#include "IconTarget.h"

#include "Guid.h"

bool IconUrlExtension(const std::string& url, std::string& ext)
{
    ext.clear();
    size_t dot = url.rfind('.');
    size_t slash = url.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return true;
    std::string tail = url.substr(dot);
    if (tail.size() < 2 || tail.size() > 6)
        return false;
    for (size_t i = 1; i < tail.size(); ++i) {
        char c = tail[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain)
            return false;
    }
    ext = tail;
    return true;
}

bool MakeIconTarget(const std::string& folder, const std::string& url, std::string& target)
{
    std::string ext;
    if (!IconUrlExtension(url, ext))
        return false;
    std::string path = folder + "\\" + GuidText(NewGuid()) + ext;
    if (path.size() > 259)
        return false;
    target = path;
    return true;
}
