/*
 * Turns the files below the state folder's phone directory into a link state, device texts and
 * paths. Load fills device_ and link_, which the getters then read, so it has to run first; the
 * path builders need just the folder. AddForward works on its own ini file and leaves the loaded
 * state alone.
 */
#include "PhoneState.h"

#include "StateFiles.h"

namespace {

constexpr char kDefaultSerial[] = "0123456789ABCDEF";

}  // namespace

PhoneState::PhoneState(const std::wstring& folder) : phone_(folder + L"\\phone") {}

bool PhoneState::Load()
{
    std::string bytes;
    const FileRead read = ReadWholeFile(phone_ + L"\\device.ini", IniText::kMaxBytes, bytes);
    // A missing file is no failure: parsing goes on with bytes, which starts out empty, and absent
    // keys take their defaults.
    if ((read != FileRead::Ok && read != FileRead::Missing) || !IniText::Parse(bytes, device_))
        return false;
    const std::string state = device_.GetOr("device", "state", "none");
    if (state == "device")
        link_ = PhoneLink::Device;
    else if (state == "offline")
        link_ = PhoneLink::Offline;
    else if (state == "unauthorized")
        link_ = PhoneLink::Unauthorized;
    else
        link_ = PhoneLink::None;
    return true;
}

std::string PhoneState::Serial() const
{
    std::string serial = device_.GetOr("device", "serial", kDefaultSerial);
    // GetOr covers an absent key; this line covers a key that is present with an empty value.
    return serial.empty() ? kDefaultSerial : serial;
}

std::wstring PhoneState::AppPath(const std::string& package) const
{
    return AppsFolder() + L"\\" + Utf8ToWideText(package) + L".apk";
}

std::wstring PhoneState::RunningPath(const std::string& package) const
{
    return RunningFolder() + L"\\" + Utf8ToWideText(package);
}

std::wstring PhoneState::FilePath(const std::wstring& phonePath) const
{
    // A lone "/" is refused as well, since it names no file.
    if (phonePath.size() < 2 || phonePath[0] != L'/' || phonePath.size() > 1024)
        return std::wstring();
    std::wstring path = phone_ + L"\\fs";
    size_t start = 1;
    for (;;) {
        const size_t slash = phonePath.find(L'/', start);
        const size_t length = slash == std::wstring::npos ? std::wstring::npos : slash - start;
        const std::wstring part = phonePath.substr(start, length);
        // Windows drops trailing dots and spaces, so "a." would land on the file "a". For
        // "/sdcard/a.png" the parts are "sdcard" (start 1, slash 7) and "a.png"; a double or
        // trailing slash gives an empty part and fails.
        if (part.empty() || part == L"." || part == L".." || part.back() == L'.' || part.back() == L' ' ||
            part.find_first_of(L"\\:*?\"<>|") != std::wstring::npos)
            return std::wstring();
        for (wchar_t c : part) {
            if (c < 0x20)
                return std::wstring();
        }
        path += L"\\" + part;
        if (slash == std::wstring::npos)
            return path;
        start = slash + 1;
    }
}

bool PhoneState::AddForward(const std::string& local, const std::string& remote) const
{
    const std::wstring path = phone_ + L"\\forwards.ini";
    std::string bytes;
    const FileRead read = ReadWholeFile(path, IniText::kMaxBytes, bytes);
    IniText forwards;
    if ((read != FileRead::Ok && read != FileRead::Missing) || !IniText::Parse(bytes, forwards))
        return false;
    // The whole file is read, changed and written back, so the lock must cover all of it or a
    // parallel caller's forward could be lost.
    forwards.Set("forwards", local, remote);
    return EnsureFolder(phone_) && ReplaceWholeFile(path, forwards.Text());
}
