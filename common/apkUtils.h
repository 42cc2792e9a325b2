// Package name and start activity of an APK, read from its binary AndroidManifest.xml.
//
// Kept apart from the rest of the toolkit (library common_apk) because it logs through
// easylogging++: a program that links it defines easylogging's storage once
// (INITIALIZE_EASYLOGGINGPP). The one record goes to the logger "trivial" when the program has
// registered it, and nowhere otherwise.
#pragma once

#include <stddef.h>

constexpr size_t kApkNameSize = 260;  // the package and activity buffers

// apk and tempManifest are paths in the ANSI code page. The manifest is extracted to
// tempManifest, which is left in place and overwritten by the next call. package receives the
// root element's package attribute (at most 259 characters), activity the package followed by
// ".StartActivity_" (at most 259); both are kApkNameSize bytes. 0, or -1 when the APK, its
// manifest or a valid package name cannot be read (package and activity are then untouched).
int retrievePackAndActivity(const char* apk, char* package, char* activity, const char* tempManifest);
