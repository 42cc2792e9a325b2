// The start-up worker's decisions about the emulator version: the web service's version out of
// its answer to "pc/updateSimulators", what to do with it, and the install report's path.
#pragma once

#include <string>

// The server version: member "version" of the JSON answer when it is a text of at most 259
// bytes without control characters (it goes into the settings file as it is). False for an
// answer that does not parse or carries no such text.
bool ServerEngineVersion(const std::string& answer, std::string& version);

enum class EngineVersionAction {
    None,   // nothing to do
    Store,  // the installed emulator counts as the server's version: write it to the settings
    Offer,  // a newer minor version: show the upgrade button
    Force,  // no emulator, or a newer major version: upgrade at once
};

// installed: the emulator reads as installed; stored: the settings' version (may be empty).
// Versions are read as "%d.%d"; one that does not give two numbers gives None.
EngineVersionAction DecideEngineVersion(bool installed, const std::string& stored, const std::string& server);

// "pc/saveInstallLog/mac/<mac>/os/<os>/type/3/state/1/version/<version>", cut to 259 bytes.
std::string InstallReportPath(const std::string& mac, const std::string& os, const std::string& version);
