// Program folders, version records and update packages of the updater's tests.
//
//   UpdateFolder folder("upd check");                     // "...\upd check 1234\" with data\ trust
//   folder.WriteCurjson("1.2.0");
//   PackageBuilder package;
//   package.AddSigned("Renovel.exe").AddText("autoupdate/curjson", CurjsonText("1.3.0"));
//   package.WriteTo(folder.Package());
#pragma once

#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <string>

// The first line holds "versionName" directly followed by "description", without blanks, as the
// main program reads it.
std::string CurjsonText(const std::string& version);
// The service's answer to /pc/updateSoftware.
std::string NewjsonText(const std::string& version, const std::string& downloadUrl);

// A program folder of one test (its name holds blanks) whose data\VellConfig.ini expects the
// test signer for update packages.
class UpdateFolder {
public:
    explicit UpdateFolder(const char* tag);
    // Ends in a backslash, as the updater's program folder text does.
    std::string Folder() const { return dir_.Path() + "\\"; }
    std::string File(const std::string& relative) const { return dir_.File(relative); }
    std::string Package() const { return File("autoupdate\\Update.zip"); }
    void WriteCurjson(const std::string& version) const;
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const { return ReadFileBytes(File(relative)); }

private:
    TempDir dir_;
};

// A zip of update entries; the PE entries are the build's signed fixture programs.
class PackageBuilder {
public:
    enum class Pe { Signed, Unsigned, Other, Tampered };
    PackageBuilder& AddPe(const std::string& name, Pe kind = Pe::Signed);
    PackageBuilder& AddText(const std::string& name, const std::string& data);
    PackageBuilder& AddFolder(const std::string& name);
    // Renovel.exe, UiLib_u.dll, libcurl.dll (signed) and autoupdate/curjson.
    PackageBuilder& AddBasics(const std::string& version);
    void WriteTo(const std::string& path) const { zip_.WriteTo(path); }

private:
    ZipWriter zip_;
};

// The bytes of a PE fixture of that kind.
std::string PeBytes(PackageBuilder::Pe kind);

// Sets an environment variable while it lives (for the service address of the programs).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string previous_;
    bool had_ = false;
};
