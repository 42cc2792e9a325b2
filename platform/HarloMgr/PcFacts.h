// The PC's facts that the device helper gives out: its network adapter's MAC address and
// the name of its Windows, each unless pc.ini of the state folder names its own.
#pragma once

#include <string>

// "XX-XX-XX-XX-XX-XX" of the first adapter with a six-byte address; empty when none.
std::string MachineMacText();

// The product name of the running Windows and its service pack, such as
// "Windows 7 Professional Service Pack 1"; "Windows <major>.<minor>" without a product name.
std::wstring MachineWindowsName();
