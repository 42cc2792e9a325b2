// The check of a downloaded APK before it is installed: its JAR signature (the v1 scheme) must
// verify end to end and be made by one expected certificate.
//
//   the signature block META-INF/<name>.RSA|.DSA|.EC   a PKCS#7 signature over the signature file
//   the signature file    META-INF/<name>.SF           digests of the whole manifest and of each
//                                                      of its entry sections
//   the manifest          META-INF/MANIFEST.MF         a digest of every entry of the archive
//
// Every file entry but these three must be named in the manifest and in the signature file,
// with a matching digest (SHA-256 or SHA-1); exactly one signer; the signer certificate's SHA-1
// thumbprint must equal the expected one (SignatureCheck.h reads it from the settings). Anything
// else, including an archive that cannot be read, is a refusal.
#pragma once

#include <windows.h>

#include <string>

enum class ApkSignatureVerdict {
    Trusted,            // signed, unchanged since, by the expected certificate
    NoExpectedSigner,   // no usable expected thumbprint: refused without reading the file
    NotReadable,        // not an archive, or an entry could not be read
    Unsigned,           // no signature block, signature file or manifest
    BadSignature,       // the PKCS#7 signature does not verify over the signature file
    OtherSigner,        // a valid signature by another certificate
    ManifestMismatch,   // the signature file's digests do not match the manifest
    EntryChanged,       // an entry's digest differs from the manifest's
    EntryUnsigned,      // an entry the manifest or the signature file does not name
};

// A short English text for traces, e.g. "an entry was changed after signing".
const wchar_t* ApkSignatureVerdictText(ApkSignatureVerdict verdict);

// Checks the APK behind an open file handle (OpenFileForCheck; the handle stays open, so that
// what was checked is what gets used). expectedThumbprint in any form NormalizeThumbprint
// accepts.
ApkSignatureVerdict CheckApkSignature(HANDLE apk, const std::string& expectedThumbprint);
