/*
 * Asks the running system for two facts: the address of a network adapter, formatted as text, and
 * a display name for Windows put together from the registry and ntdll. The two functions are
 * independent and keep nothing between calls. Neither reports an error code: a failure shows as an
 * empty address or as a substitute name.
 */
#include "PcFacts.h"

#include <winsock2.h>
#include <windows.h>

#include <iphlpapi.h>
#include <stdio.h>
#include <string.h>

#include <vector>

std::string MachineMacText()
{
    ULONG size = 0;
    // This call passes no buffer and just asks for the size, so ERROR_BUFFER_OVERFLOW is the good
    // answer here. With no adapters Windows returns another code and the text is empty.
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0)
        return std::string();
    std::vector<unsigned char> buffer(size);
    auto* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(adapters, &size) != NO_ERROR)
        return std::string();
    for (const IP_ADAPTER_INFO* adapter = adapters; adapter; adapter = adapter->Next) {
        if (adapter->AddressLength != 6)
            continue;
        char text[32];
        snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", adapter->Address[0], adapter->Address[1],
                 adapter->Address[2], adapter->Address[3], adapter->Address[4], adapter->Address[5]);
        return text;
    }
    return std::string();
}

std::wstring MachineWindowsName()
{
    std::wstring name;
    wchar_t product[256] = {};
    DWORD bytes = sizeof product - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName",
                     RRF_RT_REG_SZ, nullptr, product, &bytes) == ERROR_SUCCESS)
        name = product;

    // GetVersionEx answers as the manifest allows; the kernel's own call tells the truth.
    RTL_OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    using RtlGetVersionFn = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
    const FARPROC address = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    RtlGetVersionFn getVersion = nullptr;
    static_assert(sizeof getVersion == sizeof address, "function pointer sizes");
    // Copying the bits avoids a cast between unrelated function pointer types. If the export is
    // not found, getVersion stays null and haveVersion is false.
    memcpy(&getVersion, &address, sizeof getVersion);
    const bool haveVersion = getVersion && getVersion(&version) == 0;

    // Version 6.1 gives "Windows 6.1"; if the version is unknown too, the text is "Windows 0.0",
    // so the name is not empty.
    if (name.empty()) {
        wchar_t text[64];
        swprintf(text, 64, L"Windows %lu.%lu", haveVersion ? version.dwMajorVersion : 0ul,
                 haveVersion ? version.dwMinorVersion : 0ul);
        name = text;
    }
    if (haveVersion && version.szCSDVersion[0])
        name += L" " + std::wstring(version.szCSDVersion);
    return name;
}
