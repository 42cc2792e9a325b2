/*
 * Turns the fields of a TestApk into the bytes of an APK. Manifest encodes the binary XML through
 * AxmlBuilder, Build zips it with the resources and further entries, and WriteTo saves the result.
 * Nothing is cached, so fields may be changed between calls and the next call reflects them.
 */
#include "TestApk.h"

#include <stdlib.h>

#include "AxmlBuilder.h"
#include "TempDir.h"
#include "ZipWriter.h"

namespace {

constexpr char kAndroid[] = "http://schemas.android.com/apk/res/android";
constexpr uint8_t kTypeReference = 0x01;
constexpr uint8_t kTypeIntDec = 0x10;

}  // namespace

// Collects the attributes of the manifest and application tags first, because StartTag takes them
// as a complete list. An empty field leaves its attribute out altogether instead of writing an
// empty value.
std::string TestApk::Manifest() const
{
    AxmlBuilder xml;
    std::vector<AxmlBuilderAttr> root;
    if (!versionCode.empty())
        root.push_back(AxmlBuilderAttr::Typed(kAndroid, "versionCode", kTypeIntDec,
                                              static_cast<uint32_t>(strtoul(versionCode.c_str(), nullptr, 10))));
    if (!versionName.empty())
        root.push_back(AxmlBuilderAttr::String(kAndroid, "versionName", versionName));
    root.push_back(AxmlBuilderAttr::String("", "package", package));

    std::vector<AxmlBuilderAttr> application;
    // A nonzero reference wins over the literal label; with neither, the tag has no label. The
    // icon follows the same rule.
    if (labelRef)
        application.push_back(AxmlBuilderAttr::Typed(kAndroid, "label", kTypeReference, labelRef));
    else if (!label.empty())
        application.push_back(AxmlBuilderAttr::String(kAndroid, "label", label));
    if (iconRef)
        application.push_back(AxmlBuilderAttr::Typed(kAndroid, "icon", kTypeReference, iconRef));
    else if (!icon.empty())
        application.push_back(AxmlBuilderAttr::String(kAndroid, "icon", icon));

    xml.StartNamespace("android", kAndroid).StartTag("", "manifest", root);
    // Without a minimum SDK the whole uses-sdk element is absent.
    if (!minSdk.empty()) {
        xml.StartTag("", "uses-sdk", {AxmlBuilderAttr::Typed(kAndroid, "minSdkVersion", kTypeIntDec,
                                                             static_cast<uint32_t>(atoi(minSdk.c_str())))});
        xml.EndTag("", "uses-sdk");
    }
    xml.StartTag("", "application", application)
        .StartTag("", "activity", {AxmlBuilderAttr::String(kAndroid, "name", ".Main")})
        .EndTag("", "activity")
        .EndTag("", "application")
        .EndTag("", "manifest")
        .EndNamespace("android", kAndroid);
    return xml.Build();
}

std::string TestApk::Build() const
{
    ZipWriter zip;
    zip.AddFile("AndroidManifest.xml", Manifest());
    if (!arsc.empty())
        zip.AddFile("resources.arsc", arsc, ZipWriter::kStored);  // aapt stores it uncompressed
    // The map yields these entries sorted by name, so their order in the archive does not depend
    // on the order of insertion.
    for (const auto& [name, data] : files)
        zip.AddFile(name, data);
    zip.AddFile("classes.dex", "dex\n035");
    return zip.Build();
}

void TestApk::WriteTo(const std::string& path) const
{
    WriteFileBytes(path, Build());
}

std::string TinyPng()
{
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00,
        0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
        0x42, 0x60, 0x82,
    };
    // The explicit length is needed because the data contains zero bytes.
    return std::string(reinterpret_cast<const char*>(png), sizeof png);
}
