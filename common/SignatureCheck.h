// The one check of downloaded code before it runs: a valid Authenticode signature
// (WinVerifyTrust) made by one expected signer, named by the SHA-1 thumbprint of the signer's
// certificate. The expected thumbprints live in the program folder's data\VellConfig.ini,
// section Trust, which the program only reads; with no usable value every check fails.
//
// What is checked must be what is run: open the file with OpenFileForCheck, check the open
// handle, and keep the handle until the file has been used. Nobody can write, rename or delete
// the file meanwhile.
#pragma once

#include "ScopedWin.h"

#include <windows.h>

#include <string>

// Keys of section Trust, one per kind of downloaded code.
constexpr wchar_t kTrustSection[] = L"Trust";
constexpr wchar_t kTrustEmulatorInstaller[] = L"EmulatorInstaller";
constexpr wchar_t kTrustCompanionApp[] = L"CompanionApp";
constexpr wchar_t kTrustUpdatePackage[] = L"UpdatePackage";

enum class SignatureVerdict {
    Trusted,           // signed, unchanged since, by the expected signer
    NoExpectedSigner,  // no usable expected thumbprint: refused without looking at the file
    CannotOpen,        // missing, or held open for writing by someone else
    BadSignature,      // unsigned, changed after signing, or refused by WinVerifyTrust
    OtherSigner,       // a valid signature, but by another certificate
};

// A short English text for traces, e.g. "signed by another certificate".
const wchar_t* SignatureVerdictText(SignatureVerdict verdict);

// A thumbprint as 40 upper-case hex digits, blanks removed; empty when the value is not
// exactly 40 hex digits once the blanks are gone.
std::string NormalizeThumbprint(const std::wstring& value);
std::string NormalizeThumbprint(const std::string& value);

// data\VellConfig.ini in the running program's folder.
std::wstring ProgramTrustSettingsPath();

// The normalised thumbprint of section Trust's key in the given settings file; empty when the
// file, the key or a well-formed value is missing.
std::string ReadExpectedThumbprint(const std::wstring& settingsPath, const wchar_t* key);
std::string ExpectedThumbprint(const wchar_t* key);  // from ProgramTrustSettingsPath()

// Opens a file for reading, sharing it with readers only. Invalid when it cannot be opened.
ScopedFile OpenFileForCheck(const wchar_t* path);

// Checks the file behind an open handle; path names the same file (WinVerifyTrust wants both).
SignatureVerdict CheckSignature(HANDLE file, const wchar_t* path, const std::string& expectedThumbprint);

// Opens, checks and closes: for a file that is checked again right before it is used.
SignatureVerdict CheckSignature(const wchar_t* path, const std::string& expectedThumbprint);

// The thumbprint of the certificate that signed the open file, normalised; empty when it
// carries no valid signature. For traces and tests.
std::string SignerThumbprint(HANDLE file, const wchar_t* path);
