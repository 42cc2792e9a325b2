// The facts of an APK file that the device helper library gives out: six NUL-terminated
// ANSI texts of 260 bytes. Callers read the icon entry, the version code and the label;
// the other three are the device helper's own additions.
#pragma once

#include <stddef.h>

constexpr size_t kApkInfoField = 260;

struct ApkInfo {
    char package[kApkInfoField];      // 1: package name
    char versionName[kApkInfoField];  // 2: version name
    char iconEntry[kApkInfoField];    // 3: zip entry of the launcher icon, such as res/mipmap-xxhdpi/ic.png
    char versionCode[kApkInfoField];  // 4: version code, decimal
    char minSdk[kApkInfoField];       // 5: minimum SDK level, decimal
    char label[kApkInfoField];        // 6: the label the user sees
};

static_assert(sizeof(ApkInfo) == 1560, "ApkInfo is six texts of 260 bytes");
static_assert(offsetof(ApkInfo, iconEntry) == 520 && offsetof(ApkInfo, versionCode) == 780 &&
                  offsetof(ApkInfo, label) == 1300,
              "ApkInfo fields are read by position");
