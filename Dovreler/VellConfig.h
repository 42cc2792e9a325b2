// The main program's settings file, data\VellConfig.ini in the program folder, read and
// written through the Win32 profile functions. Every read of a missing file, section or key
// gives an empty text; a value longer than its read size is cut to that size minus one
// character. Switches hold exactly "true" or "false" and are compared case-sensitively. A write
// makes the file's folder (the data folder) when it is missing; a write that fails is traced.
// The path is always used in its wide form.
#pragma once

#include <string>

class CVellConfig {
public:
    CVellConfig();                              // the program's own file
    explicit CVellConfig(std::wstring path);    // any other file, e.g. a copy
    const std::wstring& Path() const { return path_; }

    static bool IsTrue(const std::wstring& value) { return value == L"true"; }
    static bool IsFalse(const std::wstring& value) { return value == L"false"; }

    // [UserName] name: the last user name that logged in (100 characters).
    std::wstring UserName() const;
    void SetUserName(const std::wstring& name) const;

    // [Psd] value: the password of that login, stored as Base64 of the current user's data
    // protection (CryptProtectData), read whole. A value that does not unprotect is a clear
    // password stored by an older installation: it is returned unchanged, and the next
    // SetPassword replaces it. When protection fails nothing is stored in clear: the value
    // is emptied.
    std::wstring Password() const;
    void SetPassword(const std::wstring& password) const;

    // [RemPsd] value: remember the password (100 characters).
    std::wstring RememberPassword() const;
    void SetRememberPassword(bool remember) const;

    // [AutoLogin] value: log in at start (100 characters).
    std::wstring AutoLogin() const;
    void SetAutoLogin(bool autoLogin) const;

    // [SimulatorVersion] value: the installed emulator version "%d.%d"; the narrow form reads
    // 100 bytes, the wide form 100 characters; written from narrow text.
    std::string SimulatorVersionA() const;
    std::wstring SimulatorVersion() const;
    void SetSimulatorVersion(const char* version) const;

    // [BossKey] key: "true" means the boss key is off, "false" on (100 characters).
    std::wstring BossKey() const;
    void SetBossKeyOff(bool off) const;

    // [BossNum] number: the boss key's virtual-key code in decimal (16 characters).
    std::wstring BossNum() const;
    void SetBossNum(int virtualKey) const;

private:
    std::wstring Read(const wchar_t* section, const wchar_t* key, size_t size) const;
    std::wstring ReadWhole(const wchar_t* section, const wchar_t* key) const;
    void Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) const;

    std::wstring path_;
};
