#include "EngineTexts.h"

#include "CTCharTranslate.h"

#include <limits.h>
#include <stdio.h>
#include <wchar.h>

namespace {

constexpr size_t kOpenGlRowBytes = 130;

std::wstring Format(const wchar_t* format, int value)
{
    wchar_t text[64];
    swprintf(text, 64, format, value);
    return text;
}

}  // namespace

std::wstring EngineProgressText(double percent)
{
    wchar_t text[64];
    swprintf(text, 64, L"已安装 %.2f %%", percent);
    return text;
}

std::wstring EngineRemainingText(double done, double total, int speed)
{
    if (speed <= 0)
        return L"正在计算剩余时间";
    const double left = (total - done) / speed;
    // Cut to whole seconds; a size beyond what the engine can mean still gives a number.
    const int seconds = left >= INT_MAX ? INT_MAX : left <= 0 ? 0 : static_cast<int>(left);
    const int minutes = seconds / 60;
    const int hours = minutes / 60;
    if (hours != 0)
        return Format(L"大概还需要 %d 小时", hours);
    if (minutes != 0)
        return Format(L"大概还需要 %d 分钟", minutes);
    return Format(L"大概还需要 %d 秒", seconds < 1 || seconds > 59 ? 5 : seconds);
}

std::wstring MemoryRowText(unsigned long long totalPhysicalBytes)
{
    return Format(L"内存 : %d GB", static_cast<int>(totalPhysicalBytes >> 30) + 1);
}

std::wstring ColourDepthRowText(int bitsPerPixel)
{
    return Format(L"系统颜色 : %d 位", bitsPerPixel);
}

std::wstring OpenGlRowText(const char* version)
{
    char text[kOpenGlRowBytes];
    snprintf(text, sizeof text, "OpenGL \xB0\xE6\xB1\xBE : %s", version ? version : "");  // "版本" in GBK
    CTCharTranslate convert;
    return convert.ToWideString(text);
}

std::wstring DotNetRowText(bool present)
{
    return present ? L".Net Framework 已安装" : L".Net Framework 未安装";
}
