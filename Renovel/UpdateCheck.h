// The updater's version files under autoupdate\ and its exchanges with the web service: the
// check for a newer version, the package download (or the reuse of a complete package) and the
// install report.
#pragma once

#include "CommandLine.h"
#include "JsonFile.h"

#include <string>

// The version files beside the package (the package path cut at its last backslash).
struct UpdateFiles {
    std::string folder;   // without the trailing backslash
    std::string curjson;  // the installed version record
    std::string newjson;  // the service's answer
    std::string oldjson;  // the record installed before the last update
};
UpdateFiles FilesBesidePackage(const char* packagePath);

// The web service's base address followed by "/pc/updateSoftware".
std::string UpdateCheckUrl();

// -1: the new record is not newer (also when equal); 1: its major number is newer; 0: its minor
// number or its revision is newer. Missing numbers count as 0.
int CompareVersions(const JsonFile& installed, const JsonFile& fresh);

// Fetches newjson (unless flaglocalnewjson lies beside the running program) and compares it with
// curjson: -1 for no update or a failure, else CompareVersions' 0 or 1. version receives the new
// version text once newjson is usable; newjson is deleted when it is not newer.
int CheckForUpdate(const char* checkUrl, const char* packagePath, char (&version)[kTextBytes]);

// CheckForUpdate, then the package: reused when the marker "<package>.skip" lies beside it or
// its length equals the server's size, else downloaded afresh. The package is then checked for
// its publisher's signatures (trustFolder: the program folder whose settings name the signer);
// a package that fails is deleted. -1 for no update, a failed download or a refused package,
// else the check's 0 or 1.
int check_download_Tovira(const char* checkUrl, const char* packagePath, char (&version)[kTextBytes],
                          const char* trustFolder);

// "/pc/saveInstallLog/mac/<mac>/os/<os>/type/4/state/1/version/<old>/msg/UpTo<new>" with one GET;
// the answer is not read.
void ReportInstall(const char* oldVersion, const char* newVersion, const char* mac, const char* os);

// The install report's URL (also for the tests); empty when it does not fit 259 bytes.
std::string InstallReportUrl(const char* oldVersion, const char* newVersion, const char* mac, const char* os);
