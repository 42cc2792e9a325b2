#include "VellConfig.h"

#include "CTCharTranslate.h"
#include "ProgramHelpers.h"
#include "Trace.h"

#include <windows.h>

#include <wincrypt.h>

#include <vector>

namespace {

// Buffer sizes count the terminating null, so a read of 100 gives at most 99 characters, or 99
// bytes in the narrow form.
constexpr size_t kSwitchSize = 100;
// An int needs at most 11 characters in decimal, as in "-2147483648", so 15 plus the null hold any
// key code.
constexpr size_t kBossNumSize = 16;
// Ends the doubling in ReadWhole: from 512 it takes 11 doublings to reach 1,048,576 characters,
// where the value is taken as it is.
constexpr size_t kWholeValueLimit = 1 << 20;

const wchar_t* SwitchText(bool on)
{
    return on ? L"true" : L"false";
}

// Wipes a password's bytes before their memory goes back.
void Wipe(void* data, size_t size)
{
    // SecureZeroMemory is used because a plain memset just before a free may be optimised away.
    if (data && size)
        SecureZeroMemory(data, size);
}

// Owns a buffer that the data protection functions allocate with LocalAlloc. Copying is deleted
// because two owners would free it twice; a blob that was never filled is harmless, since
// LocalFree accepts null.
struct LocalBlob {
    DATA_BLOB blob = {};
    LocalBlob() = default;
    LocalBlob(const LocalBlob&) = delete;
    LocalBlob& operator=(const LocalBlob&) = delete;
    ~LocalBlob()
    {
        Wipe(blob.pbData, blob.cbData);
        LocalFree(blob.pbData);
    }
};

// Gives an empty text on each failure, never the clear password, so SetPassword can write the
// result without checking it.
std::wstring Protect(const std::wstring& password)
{
    DATA_BLOB in;
    // DATA_BLOB has no const form; the input is only read.
    in.pbData = reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.data()));
    in.cbData = static_cast<DWORD>(password.size() * sizeof(wchar_t));
    LocalBlob out;
    // Fails instead of showing a prompt. No extra entropy is passed, so Unprotect must pass none
    // either.
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return std::wstring();
    DWORD length = 0;
    // Without NOCRLF the Base64 text would hold line breaks, and an INI value ends at the first
    // one.
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    // This first call only asks for the length, which includes the null: 6 bytes need 8 characters
    // plus 1, so 9.
    if (!CryptBinaryToStringW(out.blob.pbData, out.blob.cbData, flags, nullptr, &length) || length == 0)
        return std::wstring();
    std::wstring text(length, L'\0');
    if (!CryptBinaryToStringW(out.blob.pbData, out.blob.cbData, flags, &text[0], &length))
        return std::wstring();
    // The second call sets length without the null, so this drops the spare character at the end.
    text.resize(length);
    return text;
}

// The password, or false when the value is no protected one.
bool Unprotect(const std::wstring& value, std::wstring& password)
{
    DWORD size = 0;
    const DWORD length = static_cast<DWORD>(value.size());
    // Text that is not Base64 stops here. Text such as "abcd" decodes to 3 bytes and is refused
    // later by CryptUnprotectData. Either way password stays untouched.
    if (!CryptStringToBinaryW(value.c_str(), length, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr) ||
        size == 0)
        return false;
    std::vector<BYTE> bytes(size);
    if (!CryptStringToBinaryW(value.c_str(), length, CRYPT_STRING_BASE64, bytes.data(), &size, nullptr, nullptr))
        return false;
    DATA_BLOB in;
    in.pbData = bytes.data();
    in.cbData = size;
    LocalBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob) ||
        out.blob.cbData % sizeof(wchar_t) != 0)
        return false;
    password.assign(reinterpret_cast<const wchar_t*>(out.blob.pbData), out.blob.cbData / sizeof(wchar_t));
    return true;
}

}  // namespace

CVellConfig::CVellConfig() : path_(GetExeDirW() + L"\\data\\VellConfig.ini")
{
}

// Should be a full path: the profile functions look for a bare file name in the Windows directory.
CVellConfig::CVellConfig(std::wstring path) : path_(std::move(path))
{
}

std::wstring CVellConfig::Read(const wchar_t* section, const wchar_t* key, size_t size) const
{
    std::vector<wchar_t> buffer(size, L'\0');
    const DWORD length =
        GetPrivateProfileStringW(section, key, L"", buffer.data(), static_cast<DWORD>(size), path_.c_str());
    return std::wstring(buffer.data(), length);
}

// Grows the buffer until the value fits: a cut protected value would not unprotect.
std::wstring CVellConfig::ReadWhole(const wchar_t* section, const wchar_t* key) const
{
    // A cut value comes back as size minus one characters, so only a shorter result proves that it
    // fitted. A value of 511 characters fills the 512 buffer, looks cut, and is read again with
    // 1024.
    for (size_t size = 512;; size *= 2) {
        std::vector<wchar_t> buffer(size, L'\0');
        const DWORD length =
            GetPrivateProfileStringW(section, key, L"", buffer.data(), static_cast<DWORD>(size), path_.c_str());
        if (length + 1 < size || size >= kWholeValueLimit) {
            std::wstring value(buffer.data(), length);
            Wipe(buffer.data(), buffer.size() * sizeof(wchar_t));
            return value;
        }
        Wipe(buffer.data(), buffer.size() * sizeof(wchar_t));
    }
}

// Makes the file's folder when it is missing; a write that still fails is traced (section and
// key only: a value can be the password).
void CVellConfig::Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) const
{
    const size_t slash = path_.find_last_of(L'\\');
    if (slash != path_.npos)
        MakeFolders(path_.substr(0, slash));
    if (WritePrivateProfileStringW(section, key, value.c_str(), path_.c_str()))
        return;
    const DWORD error = GetLastError();
    Trace((L"Dovreler  CVellConfig::Write___Failed [" + std::wstring(section) + L"] " + key + L" (error " +
           std::to_wstring(error) + L")")
              .c_str());
}

std::wstring CVellConfig::UserName() const
{
    return Read(L"UserName", L"name", kSwitchSize);
}

void CVellConfig::SetUserName(const std::wstring& name) const
{
    Write(L"UserName", L"name", name);
}

std::wstring CVellConfig::Password() const
{
    std::wstring value = ReadWhole(L"Psd", L"value");
    std::wstring password;
    if (!Unprotect(value, password))
        return value;
    // Reached only after a successful Unprotect, which refuses an empty value, so value[0] exists.
    Wipe(&value[0], value.size() * sizeof(wchar_t));
    return password;
}

void CVellConfig::SetPassword(const std::wstring& password) const
{
    Write(L"Psd", L"value", Protect(password));
}

std::wstring CVellConfig::RememberPassword() const
{
    return Read(L"RemPsd", L"value", kSwitchSize);
}

void CVellConfig::SetRememberPassword(bool remember) const
{
    Write(L"RemPsd", L"value", SwitchText(remember));
}

std::wstring CVellConfig::AutoLogin() const
{
    return Read(L"AutoLogin", L"value", kSwitchSize);
}

void CVellConfig::SetAutoLogin(bool autoLogin) const
{
    Write(L"AutoLogin", L"value", SwitchText(autoLogin));
}

// The path stays wide, so a program folder outside the ANSI code page keeps the value; the
// value itself is narrow text of at most 99 bytes.
std::string CVellConfig::SimulatorVersionA() const
{
    CTCharTranslate convert;
    std::string version = convert.ToNarrow(Read(L"SimulatorVersion", L"value", kSwitchSize));
    if (version.size() >= kSwitchSize)
        version.resize(kSwitchSize - 1);
    return version;
}

std::wstring CVellConfig::SimulatorVersion() const
{
    return Read(L"SimulatorVersion", L"value", kSwitchSize);
}

void CVellConfig::SetSimulatorVersion(const char* version) const
{
    CTCharTranslate convert;
    Write(L"SimulatorVersion", L"value", convert.ToWideString(version ? version : ""));
}

std::wstring CVellConfig::BossKey() const
{
    return Read(L"BossKey", L"key", kSwitchSize);
}

void CVellConfig::SetBossKeyOff(bool off) const
{
    Write(L"BossKey", L"key", SwitchText(off));
}

std::wstring CVellConfig::BossNum() const
{
    return Read(L"BossNum", L"number", kBossNumSize);
}

// Stored in decimal: F1, virtual key 0x70, becomes "112".
void CVellConfig::SetBossNum(int virtualKey) const
{
    Write(L"BossNum", L"number", std::to_wstring(virtualKey));
}
