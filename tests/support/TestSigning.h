// The build's test code signer (made by tests/support/test-signing.sh into the build's program
// folder's test-signing\, found from test programs there and one folder below): its
// thumbprints and the fixture installers signed with it.
//
//   installer-signed.exe    signed by the expected test signer
//   installer-unsigned.exe  the same program, not signed
//   installer-other.exe     signed by an unrelated signer
//   installer-tampered.exe  signed by the expected signer, then one byte changed
#pragma once

#include <string>

std::string TestSigningFolder();
std::string TestSigningFile(const std::string& name);
std::string TestSignerThumbprint();   // 40 upper-case hex digits; empty when the set-up is missing
std::string OtherSignerThumbprint();

// Writes section Trust's key of a settings file (its folder is made when missing).
void WriteTrustSetting(const std::string& settingsPath, const char* key, const std::string& thumbprint);
