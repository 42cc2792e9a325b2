// The PC's MAC and OS texts from the device helper library, as the install report carries them.
#pragma once

#include "CommandLine.h"

#include <string>

struct MachineTexts {
    char mac[kTextBytes] = "-";  // unencoded; the device helper gives it without blanks
    std::string os;              // the Windows name in the ANSI code page, percent-encoded
};

// Loads HarloMgr.dll by plain name and asks it; a missing library or export leaves the MAC "-"
// and the OS text empty, and a fault inside GetHDiskMac leaves the MAC "-".
MachineTexts ReadMachineTexts();
