// A small manifest in binary XML with every feature the printer meets: the android namespace
// on the root, nested and empty elements, a text node and attribute values of every type.
#pragma once

#include "support/AxmlBuilder.h"

#include <string>

extern const char kAndroidNs[];

AxmlBuilder SampleManifest(AxmlBuilder::Encoding encoding = AxmlBuilder::Encoding::Utf16);

// What AxmlWriteXml prints for SampleManifest.
extern const char kSampleManifestText[];
