// What the stand-ins learn from an APK file: its manifest read with the toolkit's zip and
// binary-XML readers, and, for the device helper's ApkInfo, the manifest's resource
// references resolved through the APK's resources.arsc as Android resolves them.
#pragma once

#include <string>

#include "ApkInfo.h"

// Manifest values as the manifest holds them (UTF-8): a reference reads "@7F0B0001".
struct ApkManifest {
    std::string package;
    std::string versionCode;
    std::string versionName;
    std::string minSdk;
    std::string label;
    std::string icon;
};

// False when the file is no zip, has no readable AndroidManifest.xml or no package name.
bool ReadApkManifest(const std::wstring& apkPath, ApkManifest& manifest);

// The ApkInfo of an APK; false and an all-zero record when ReadApkManifest fails. A label
// that cannot be resolved gives the package name, as Android shows such an app; an icon
// that names no entry of the APK stays empty.
bool ReadApkInfo(const std::wstring& apkPath, ApkInfo& info);

// An Android package name: at least two dot-separated parts of ASCII letters, digits and
// underscores, each starting with a letter.
bool IsValidPackageName(const std::string& name);
