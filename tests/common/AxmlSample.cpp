/*
 * Builds one manifest and holds, next to it, the exact text expected when that manifest is
 * printed. SampleManifest chains builder calls in document order, so each element must be ended
 * before its parent and the namespace must enclose the root. The two halves are tied only by hand:
 * a changed attribute, tag or text node needs the same change in the string below.
 */
#include "AxmlSample.h"

// A const array at namespace scope would normally be private to its source file; the extern
// declaration in the included header is what lets the tests link to it.
const char kAndroidNs[] = "http://schemas.android.com/apk/res/android";

AxmlBuilder SampleManifest(AxmlBuilder::Encoding encoding)
{
    using A = AxmlBuilderAttr;
    const std::string a = kAndroidNs;
    AxmlBuilder b(encoding);
    b.ResourceIds({0x0101021B, 0x0101021C, 0x0101020C, 0x01010003})
        .WithStyle()
        .StartNamespace("android", a)
        .StartTag("", "manifest",
                  {A::Typed(a, "versionCode", 16, 7), A::String(a, "versionName", "1.2 \xE4\xB8\xAD\xE6\x96\x87"),
                   A::String("", "package", "com.example.app")})
        .StartTag("", "uses-sdk", {A::Typed(a, "minSdkVersion", 16, 9)})
        .EndTag("", "uses-sdk")
        .StartTag("", "application",
                  {A::Typed(a, "label", 1, 0x7F040000), A::Typed(a, "icon", 1, 0x7F020000),
                   A::Typed(a, "debuggable", 18, 0xFFFFFFFF), A::Typed(a, "theme", 1, 0x01030007)})
        .StartTag("", "activity",
                  {A::String(a, "name", ".MainActivity"), A::Typed(a, "screenOrientation", 17, 0x10),
                   A::Typed(a, "windowSoftInputMode", 2, 0x01010000)})
        .StartTag("", "intent-filter")
        .StartTag("", "action", {A::String(a, "name", "android.intent.action.MAIN")})
        .EndTag("", "action")
        .EndTag("", "intent-filter")
        .EndTag("", "activity")
        .StartTag("", "meta-data",
                  {A::Typed(a, "width", 5, 0x00001001), A::Typed(a, "tiny", 5, 0x00001031),
                   A::Typed(a, "part", 6, 0x00000101), A::Typed(a, "scale", 4, 0x3FC00000),
                   A::Typed(a, "tint", 28, 0xFF00FF00), A::Typed(a, "nothing", 0, 0),
                   A::Typed(a, "dynamic", 7, 0x7F010000)})
        .EndTag("", "meta-data")
        .Text("a < b & \"c\"")
        .EndTag("", "application")
        .EndTag("", "manifest")
        .EndNamespace("android", a);
    // The builder is returned rather than its bytes, so a test can both build the document and ask
    // for its chunk boundaries.
    return b;
}

// The number after each attribute name above selects the printed form. Type 5 with 0x00001001
// holds 16 above its low byte and gives 16.000000dip; 0x00001031 scales the same 16 by 2 to the
// power -23, hence 0.000002dip. References whose top byte is 01 gain the android: prefix, while 7F
// ones do not. Type 7 has no form of its own and shows the fallback with value and type.
const char kSampleManifestText[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" android:versionCode=\"7\" "
    "android:versionName=\"1.2 \xE4\xB8\xAD\xE6\x96\x87\" package=\"com.example.app\" >\n"
    "    <uses-sdk android:minSdkVersion=\"9\" >\n"
    "    </uses-sdk>\n"
    "    <application android:label=\"@7F040000\" android:icon=\"@7F020000\" android:debuggable=\"true\" "
    "android:theme=\"@android:01030007\" >\n"
    "        <activity android:name=\".MainActivity\" android:screenOrientation=\"0x00000010\" "
    "android:windowSoftInputMode=\"?android:01010000\" >\n"
    "            <intent-filter >\n"
    "                <action android:name=\"android.intent.action.MAIN\" >\n"
    "                </action>\n"
    "            </intent-filter>\n"
    "        </activity>\n"
    "        <meta-data android:width=\"16.000000dip\" android:tiny=\"0.000002dip\" android:part=\"1.000000%p\" "
    "android:scale=\"1.5\" android:tint=\"#ff00ff00\" android:nothing=\"\" android:dynamic=\"<0x7f010000, type 0x07>\" >\n"
    "        </meta-data>\n"
    "a < b & \"c\"\n"
    "    </application>\n"
    "</manifest>\n";
