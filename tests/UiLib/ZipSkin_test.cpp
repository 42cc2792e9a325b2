/*
 * Checks that a paint manager takes a skin and its images from a zip in memory and turns to the
 * resource folder for what the zip lacks. The main test builds an archive, attaches it, creates
 * the controls, lays them out and paints them into a canvas, where a distinct colour per image
 * tells its source.
 */
#include "UiTestHost.h"

#include <support/TempDir.h>
#include <support/ZipWriter.h>

#include <gtest/gtest.h>

#include <string>

using namespace UiLib;

namespace {

// WritePng writes only to a file, so the image goes through the temporary folder and comes back as
// bytes.
std::string PngFile(const TempDir& dir, const char* name, DWORD argb)
{
    const std::string path = dir.File(name);
    WritePng(Widen(path), 8, 8, {{{0, 0, 8, 8}, argb}});
    return ReadFileBytes(path);
}

// The image paths use backslashes, a leading dot and another case than the archive's entries, and
// must still find them. The literal is split before "done" because 'd' is a hex digit and would
// extend the escape.
constexpr char kSkin[] =
    "<Window size=\"602,402\">"
    "<VerticalLayout name=\"root\">"
    "<Control name=\"page\" height=\"40\""
    " bkimage=\"images\\\xE7\x89\x88\xE6\x9C\xAC\xE6\x9B\xB4\xE6\x96\xB0okcancel.png\"/>"
    "<Control name=\"gbk\" height=\"40\""
    " bkimage=\".\\Images\\\xE7\x89\x88\xE6\x9C\xAC\xE6\x9B\xB4\xE6\x96\xB0" "done.png\"/>"
    "<Control name=\"folder\" height=\"40\" bkimage=\"onlyInFolder.png\"/>"
    "</VerticalLayout></Window>";

}  // namespace

TEST(ZipSkin, SkinAndImagesComeFromTheArchiveWithChineseNamesInEitherEncoding)
{
    // The second image name is stored as GBK bytes, which can be matched only where code page 936
    // is the ANSI one.
    ASSERT_EQ(GetACP(), 936u);
    TempDir dir("zipskin");
    ZipWriter zip;
    zip.AddFile("Updater.xml", kSkin);
    // UTF-8 name with the UTF-8 flag, as archives made on any machine carry it.
    zip.AddFile("images/\xE7\x89\x88\xE6\x9C\xAC\xE6\x9B\xB4\xE6\x96\xB0okcancel.png",
                PngFile(dir, "a.png", 0xFF1E6EC8))
        .flags = 0x0800;
    // The same kind of name in the ANSI code page (GBK), as older tools stored it.
    zip.AddFile("images/\xB0\xE6\xB1\xBE\xB8\xFC\xD0\xC2" "done.png", PngFile(dir, "b.png", 0xFFC87828));
    zip.AddDirectory("images/");
    const std::string archive = zip.Build();
    WriteFileBytes(dir.File("onlyInFolder.png"), PngFile(dir, "c.png", 0xFF28A050));
    CPaintManagerUI::SetResourcePath(Widen(dir.Path()).c_str());

    HeadlessWindow window(602, 402);
    ASSERT_TRUE(window.pm.SetResourceZip(archive.data(), archive.size()));
    EXPECT_TRUE(window.pm.HasResourceZip());
    CDialogBuilder builder;
    // The archive holds "Updater.xml"; the lookup ignores case.
    CControlUI* root = builder.Create(L"UPDATER.xml", nullptr, nullptr, &window.pm);
    ASSERT_NE(root, nullptr) << Narrow(builder.GetLastErrorMessage());
    window.pm.AttachDialog(root);
    EXPECT_EQ(window.pm.GetInitSize().cx, 602);
    window.Layout();
    TestCanvas canvas(602, 402);
    window.pm.PaintTo(canvas.Dc(), {0, 0, 602, 402});
    // The controls are stacked 40 pixels high, so y = 20, 60 and 100 are their middles. The point
    // lies outside an unscaled 8 x 8 image, so the image must also fill its control.
    EXPECT_EQ(canvas.Pixel(10, 20), 0x1E6EC8u);   // from the zip, UTF-8 name
    EXPECT_EQ(canvas.Pixel(10, 60), 0xC87828u);   // from the zip, GBK name
    EXPECT_EQ(canvas.Pixel(10, 100), 0x28A050u);  // not in the zip: the resource folder
}

TEST(ZipSkin, BytesThatAreNoArchiveAreRefusedAndAMissingSkinIsNamed)
{
    HeadlessWindow window;
    const char junk[] = "not a zip archive at all";
    EXPECT_FALSE(window.pm.SetResourceZip(junk, sizeof(junk)));
    EXPECT_FALSE(window.pm.HasResourceZip());
    ZipWriter zip;
    zip.AddFile("Other.xml", "<Label/>");
    const std::string archive = zip.Build();
    // This archive is valid but lacks the skin, so the error names the path in the resource
    // folder, with the missing separator added.
    ASSERT_TRUE(window.pm.SetResourceZip(archive.data(), archive.size()));
    CPaintManagerUI::SetResourcePath(L"C:\\skins");
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"Updater.xml", nullptr, nullptr, &window.pm), nullptr);
    EXPECT_EQ(Narrow(builder.GetLastErrorMessage()), "C:\\skins\\Updater.xml: cannot be read");
}
