/*
 * Picks the version out of the record by searching for key names and counting characters.
 * ReadCurjsonVersion passes the first piece that holds the key to CutCurjsonVersion and returns
 * its result, even an empty one, without reading further.
 */
#include "CurjsonVersion.h"

#include "ProgramHelpers.h"

#include <stdio.h>

#include <memory>

namespace {

constexpr char kVersionName[] = "versionName";
constexpr char kDescription[] = "description";
constexpr size_t kValueOffset = 14;       // "versionName":" before the value
constexpr size_t kDescriptionGap = 3;     // ","  between the value and "description"
constexpr int kPieceSize = 255;           // 254 characters and the terminator

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

std::string CutCurjsonVersion(const std::string& piece)
{
    const size_t name = piece.find(kVersionName);
    if (name == std::string::npos)
        return std::string();
    // In {"versionName":"1.2.3","description" the key starts at 2, so start is 16; the second key
    // starts at 24, so end becomes 21 and the cut is 1.2.3.
    const size_t start = name + kValueOffset;
    size_t end = piece.size();
    const size_t description = piece.find(kDescription, name);
    if (description != std::string::npos) {
        if (description < kDescriptionGap)
            return std::string();
        end = description - kDescriptionGap;
    }
    // An end below start would wrap in the unsigned subtraction, and a start past the piece would
    // make substr throw.
    if (start >= end)
        return std::string();
    return piece.substr(start, end - start);
}

std::string ReadCurjsonVersion(const std::wstring& path)
{
    std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"r"));
    if (!file)
        return std::string();
    char piece[kPieceSize];
    while (fgets(piece, kPieceSize, file.get()) != nullptr) {
        const std::string text(piece);
        if (text.find(kVersionName) != std::string::npos)
            return CutCurjsonVersion(text);
    }
    return std::string();
}

std::wstring CurjsonPath()
{
    return GetExeDirW() + L"\\autoupdate\\curjson";
}
