// A fresh folder under the test program's folder, removed with its contents afterwards.
#pragma once

#include <string>

class TempDir {
public:
    explicit TempDir(const char* tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }       // ends without a separator
    std::string File(const std::string& relative) const { return path_ + "\\" + relative; }

private:
    std::string path_;
};

std::string ProgramFolder();  // the test program's folder, without a separator
std::wstring WideFromAnsi(const std::string& ansi);

bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
