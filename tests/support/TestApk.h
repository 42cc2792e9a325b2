// APK files for the stand-ins' tests: a binary AndroidManifest.xml as aapt writes it, an
// optional resources.arsc, and any other entries (icons), zipped.
#pragma once

#include <stdint.h>

#include <map>
#include <string>

struct TestApk {
    std::string package = "com.example.game";
    std::string versionCode = "1";  // decimal; empty for none
    std::string versionName = "1.0";
    std::string label;              // a literal label; empty for none
    uint32_t labelRef = 0;          // or a reference to a resource
    std::string icon;               // a literal icon path; empty for none
    uint32_t iconRef = 0;           // or a reference to a resource
    std::string minSdk = "19";
    std::string arsc;               // resources.arsc; empty for none
    std::map<std::string, std::string> files;  // further entries

    std::string Manifest() const;
    std::string Build() const;
    void WriteTo(const std::string& path) const;
};

// The smallest PNG file (one transparent pixel), for icon entries.
std::string TinyPng();
