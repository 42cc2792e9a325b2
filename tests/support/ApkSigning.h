// Signs test APKs with the JAR scheme through tests/support/apk-signing.py (openssl on the
// Unix side), with keys the script makes in a folder of the test's own:
//
//     ApkSigning signing(dir.File("keys"));
//     signing.Sign(unsignedApk, signedApk);                  // by the expected certificate
//     signing.Sign(unsignedApk, otherApk, "--signer other");
//     signing.Tamper(signedApk, changedApk, "--change classes.dex");
//     signing.Thumbprint();                                  // 40 upper-case hex digits
//
// Paths are Windows paths in the ANSI code page. Failures throw std::runtime_error with the
// script's error output.
#pragma once

#include <string>

class ApkSigning {
public:
    explicit ApkSigning(const std::string& keyFolder);  // makes the keys when missing

    std::string Thumbprint(bool other = false) const;
    void Sign(const std::string& source, const std::string& target, const std::string& options = std::string()) const;
    // options: one of the script's tamper switches.
    void Tamper(const std::string& source, const std::string& target, const std::string& options) const;

private:
    void Run(const std::string& arguments) const;

    std::string keys_;
};
