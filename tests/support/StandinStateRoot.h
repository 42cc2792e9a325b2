// A fresh stand-in state root for one test: DOVRELER_STANDIN_STATE points at a new folder
// while the object lives and gets its previous value back afterwards. Reads the stand-ins'
// call logs and writes their scripts.
#pragma once

#include <string>
#include <vector>

#include "TempDir.h"

struct CallLogEntry {
    std::string time;
    std::string thread;
    std::string exportName;
    std::string args;
    std::string result;
};

class StandinStateRoot {
public:
    explicit StandinStateRoot(const char* tag);
    ~StandinStateRoot();
    StandinStateRoot(const StandinStateRoot&) = delete;
    StandinStateRoot& operator=(const StandinStateRoot&) = delete;

    const std::string& Path() const { return dir_.Path(); }
    std::string Folder(const char* library) const;  // <root>\<library>, created
    std::string File(const char* library, const std::string& relative) const;

    void WriteScript(const char* library, const std::string& iniText) const;
    std::vector<CallLogEntry> Calls(const char* library) const;
    std::vector<std::string> CallNames(const char* library) const;

private:
    TempDir dir_;
    std::wstring previous_;
    bool hadPrevious_ = false;
};
