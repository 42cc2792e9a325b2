// A zip archive of skin files and images held in memory (a skin packed into a resource).
// Entry names are matched without regard to case, with "\" and "/" alike. A stored name that is
// valid UTF-8 is read as UTF-8 (the name flag of archives made with UTF-8 names), any other in
// the ANSI code page, so an archive with Chinese names works whatever the machine's code page.
#pragma once

#include "UiLib/DuiString.h"

#include "ZipArchive.h"

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UiLib {

class SkinArchive {
public:
    // NULL when the bytes are no readable zip archive.
    static std::unique_ptr<SkinArchive> Open(const void* data, size_t size);
    ~SkinArchive();
    SkinArchive(const SkinArchive&) = delete;
    SkinArchive& operator=(const SkinArchive&) = delete;

    // The entry's bytes; false when there is none of that name or it does not unpack.
    bool Read(LPCTSTR name, std::vector<BYTE>& bytes) const;
    int GetCount() const { return static_cast<int>(entries_.size()); }

private:
    SkinArchive() = default;
    static std::wstring Key(LPCTSTR name);

    std::vector<BYTE> data_;  // the archive reads from this copy
    ZipArchiveHandle handle_ = nullptr;
    std::vector<std::pair<std::wstring, std::pair<int, DWORD>>> entries_;  // key -> index, size
};

}  // namespace UiLib
