/*
 * Paints small skins into an off-screen canvas and compares single pixels with values worked out
 * from generated PNG files. The fixture writes the images to a temporary folder and makes that
 * folder the resource path, so skins name them relatively. Most checks go through Paint, which
 * builds, lays out and draws a skin in that order, and then returns one pixel as 0xRRGGBB.
 * Backgrounds are opaque, so a pixel where nothing is drawn has a known colour, and blended
 * results are allowed a difference of 2 per channel.
 */
#include "UiTestHost.h"

#include <support/TempDir.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdio.h>
#include <string>

using namespace UiLib;

namespace {

// A headless window whose skin images live in a fresh resource folder.
class ImageTest : public ::testing::Test {
protected:
    ImageTest() : dir_("images"), window_(200, 100)
    {
        // The path is set through a static call, not on one window, so windows that a test creates
        // for itself look for images here too.
        CPaintManagerUI::SetResourcePath(Widen(dir_.Path()).c_str());
        // The subfolder must exist before the first PNG is written into it.
        CreateDirectoryA(dir_.File("Index").c_str(), nullptr);
        // 40 x 20: red left half, blue right half; a 4 x 4 green square at the top left.
        WritePng(Widen(dir_.File("Index\\halves.png")), 40, 20,
                 {{{0, 0, 20, 20}, 0xFFFF0000}, {{20, 0, 40, 20}, 0xFF0000FF}, {{0, 0, 4, 4}, 0xFF42BF37}});
        // 100 x 10: ten columns of 10 px, column k has red = 20 * k.
        std::vector<PngRect> columns;
        // The red value tells the column: a pixel with red 180 can only come from column 9, at x
        // 90 to 99 of the image.
        for (int k = 0; k < 10; ++k)
            columns.push_back({{k * 10, 0, k * 10 + 10, 10}, 0xFF000000u | (static_cast<DWORD>(20 * k) << 16)});
        WritePng(Widen(dir_.File("Index\\columns.png")), 100, 10, columns);
        WritePng(Widen(dir_.File("Index\\half-alpha.png")), 10, 10, {{{0, 0, 10, 10}, 0x80FFFFFF}});
    }

    DWORD Paint(const wchar_t* xml, int x, int y)
    {
        // Each call replaces the skin and draws on a new canvas, so one test can paint several
        // skins in turn.
        window_.Build(xml);
        window_.Layout();
        TestCanvas canvas(200, 100);
        window_.pm.PaintTo(canvas.Dc(), {0, 0, 200, 100});
        return canvas.Pixel(x, y);
    }

    TempDir dir_;
    HeadlessWindow window_;
};

}  // namespace

TEST_F(ImageTest, DecodesAPngAndCutsItBySource)
{
    // Only the blue half, stretched over the whole 40 x 20 control.
    const wchar_t* skin = LR"(<Container bkcolor="#FF000000"><Control name="c" float="true" pos="0,0,40,20"
                              bkimage="file='Index\halves.png' source='20,0,40,20'"/></Container>)";
    // Blue at x = 2 proves the cut, since the uncut image is red there. The 20-pixel source fills
    // all 40 pixels of the control, so x = 38 is blue as well.
    EXPECT_EQ(Paint(skin, 2, 10), 0x0000FFu);
    EXPECT_EQ(Paint(skin, 38, 10), 0x0000FFu);
    // A bare name draws all of it.
    const wchar_t* whole = LR"(<Container bkcolor="#FF000000">
                                 <Control float="true" pos="0,0,40,20" bkimage="Index\halves.png"/></Container>)";
    EXPECT_EQ(Paint(whole, 10, 10), 0xFF0000u);
    EXPECT_EQ(Paint(whole, 2, 2), 0x42BF37u);
}

TEST_F(ImageTest, MaskColourBecomesTransparentAndFadeBlends)
{
    const wchar_t* masked = LR"(<Container bkcolor="#FF000000"><Control float="true" pos="0,0,40,20"
                                bkimage="file='Index\halves.png' mask='#FF42BF37'"/></Container>)";
    // The green square has exactly the mask colour, so the black background shows through it,
    // while the red next to it is untouched.
    EXPECT_EQ(Paint(masked, 2, 2), 0x000000u);
    EXPECT_EQ(Paint(masked, 10, 10), 0xFF0000u);
    const DWORD faded = Paint(LR"(<Container bkcolor="#FF000000"><Control float="true" pos="0,0,40,20"
                                  bkimage="file='Index\halves.png' fade='128'"/></Container>)", 10, 10);
    // Fade 128 over black leaves 255 * 128 / 255 = 128 of the red channel.
    EXPECT_NEAR(static_cast<int>(faded >> 16), 128, 2);
    const DWORD alpha = Paint(LR"(<Container bkcolor="#FF000000"><Control float="true" pos="0,0,10,10"
                                  bkimage="Index\half-alpha.png"/></Container>)", 5, 5);
    // The image's own alpha of 0x80 gives the same sum for white over black.
    EXPECT_NEAR(static_cast<int>(alpha & 0xFF), 128, 2);
}

TEST_F(ImageTest, CornersStayUnscaledAndDestPlacesTheImage)
{
    // dest puts the 40 x 20 image at (10, 5) inside a 100 x 50 control.
    const wchar_t* placed = LR"(<Container bkcolor="#FF000000"><Control float="true" pos="0,0,100,50"
                                bkimage="file='Index\halves.png' dest='10,5,50,25'"/></Container>)";
    // The point (5, 5) lies left of the destination. Inside it, x = 20 is image column 10, in the
    // red half, and x = 45 is column 35, in the blue half.
    EXPECT_EQ(Paint(placed, 5, 5), 0x000000u);
    EXPECT_EQ(Paint(placed, 20, 15), 0xFF0000u);
    EXPECT_EQ(Paint(placed, 45, 15), 0x0000FFu);
    // Stretched to 200 wide with 4-pixel corners: the green corner stays 4 x 4.
    const wchar_t* corners = LR"(<Container bkcolor="#FF000000"><Control float="true" pos="0,0,200,100"
                                 bkimage="file='Index\halves.png' corner='4,4,4,4'"/></Container>)";
    EXPECT_EQ(Paint(corners, 3, 3), 0x42BF37u);
    // With plain stretching by 5 the green square would reach to 20 x 20 and cover this pixel. Red
    // here shows that the corner kept its size.
    EXPECT_EQ(Paint(corners, 6, 6), 0xFF0000u);
}

// A colour to paint over opaque blue, and the pixel expected from it, without an alpha byte.
struct ColourCase {
    DWORD argb;
    DWORD expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << "argb" << std::hex << c.argb; }

class BackgroundColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(BackgroundColour, AlphaZeroPaintsNothingAndHalfAlphaBlends)
{
    HeadlessWindow window(100, 100);
    window.Build(L"<Container bkcolor='#FF0000FF'><Control name='c'/></Container>");
    window.Find(L"c")->SetBkColor(GetParam().argb);
    window.Layout();
    TestCanvas canvas(100, 100);
    window.pm.PaintTo(canvas.Dc(), {0, 0, 100, 100});
    const DWORD pixel = canvas.Pixel(50, 50);
    // The channels are compared one by one, since a rounding difference in a single one would look
    // large in the whole number. For 0x80FF0000 red is 128 and blue is 255 * 127 / 255 = 127,
    // hence 0x80007F.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF),
                    static_cast<int>((GetParam().expected >> shift) & 0xFF), 2)
            << std::hex << pixel;
}

INSTANTIATE_TEST_SUITE_P(Alpha, BackgroundColour,
                         ::testing::Values(ColourCase{0x00FF0000, 0x0000FF}, ColourCase{0x80FF0000, 0x80007F},
                                           ColourCase{0xFFFF0000, 0xFF0000}),
                         [](const ::testing::TestParamInfo<ColourCase>& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores; the alpha byte gives alpha00, alpha80 and alphaFF.
                             char name[16];
                             const unsigned long alpha = info.param.argb >> 24;
                             snprintf(name, sizeof(name), "alpha%02lX", alpha);
                             return std::string(name);
                         });

TEST_F(ImageTest, ImageTextsComeBackExactlyAndMissingOnesDrawNothing)
{
    // The last text ends in a space on purpose: the getter must return the text as it was set, not
    // one rebuilt from its parsed parts.
    const wchar_t* names[] = {L"http://example.com/logo.png", L"C:\\nowhere\\icon.png", L"Index\\missing.png",
                              L"file='Index\\halves.png' source='0,0,11,10' mask='#FF42BF37' "};
    for (const wchar_t* name : names) {
        HeadlessWindow window(100, 100);
        window.Build(L"<Container bkcolor='#FF000000'><Control name='c' float='true' pos='0,0,40,20'/></Container>");
        window.Find(L"c")->SetBkImage(name);
        EXPECT_EQ(window.Find(L"c")->GetBkImage(), CDuiString(name));
        window.Layout();
        TestCanvas canvas(100, 100);
        window.pm.PaintTo(canvas.Dc(), {0, 0, 100, 100});
        // Only the file= entry names an existing image. Its 11 x 10 source is stretched over 40 x
        // 20, so (20, 10) falls near source (5, 5), in the red beyond the green square.
        if (wcsncmp(name, L"file=", 5) != 0)
            EXPECT_EQ(canvas.Pixel(20, 10), 0x000000u) << Narrow(name);
        else
            EXPECT_EQ(canvas.Pixel(20, 10), 0xFF0000u);
    }
    // A file that appears later is drawn then.
    HeadlessWindow window(100, 100);
    window.Build(LR"(<Container bkcolor="#FF000000">
                       <Control name="c" float="true" pos="0,0,40,20" bkimage="Index\later.png"/></Container>)");
    window.Layout();
    TestCanvas canvas(100, 100);
    window.pm.PaintTo(canvas.Dc(), {0, 0, 100, 100});
    EXPECT_EQ(canvas.Pixel(20, 10), 0x000000u);
    WritePng(Widen(dir_.File("Index\\later.png")), 4, 4, {{{0, 0, 4, 4}, 0xFF00FF00}});
    // The skin is neither rebuilt nor laid out again, so an earlier failed load must not be
    // remembered for good.
    window.pm.PaintTo(canvas.Dc(), {0, 0, 100, 100});
    EXPECT_EQ(canvas.Pixel(20, 10), 0x00FF00u);
}

TEST_F(ImageTest, ProgressCoversTheDonePartStretchedOrCut)
{
    const wchar_t* colour = LR"(<Container bkcolor="#FF000000"><Progress name="p" float="true" pos="0,0,200,10"
                                value="25" forecolor="#FF00FF00"/></Container>)";
    // 25 % of 200 is 50 pixels, so x = 40 lies in the done part and x = 60 outside it.
    EXPECT_EQ(Paint(colour, 40, 5), 0x00FF00u);
    EXPECT_EQ(Paint(colour, 60, 5), 0x000000u);
    // Not stretched: at 50 % the left 100 pixels show the image's left 100 pixels as they are.
    const wchar_t* cut = LR"(<Container bkcolor="#FF000000"><Progress float="true" pos="0,0,200,10" value="50"
                             foreimage="Index\columns.png" isstretchfore="false"/></Container>)";
    // x = 15 is in column 1, red 20, and x = 95 in column 9, red 180. x = 150 is past the done
    // part and stays black.
    EXPECT_EQ(Paint(cut, 15, 5) >> 16, 20u);
    EXPECT_EQ(Paint(cut, 95, 5) >> 16, 180u);
    EXPECT_EQ(Paint(cut, 150, 5), 0x000000u);
    // Stretched: the whole image squeezed into the done part.
    const wchar_t* stretched = LR"(<Container bkcolor="#FF000000"><Progress float="true" pos="0,0,200,10" value="50"
                                   foreimage="Index\columns.png"/></Container>)";
    EXPECT_EQ(Paint(stretched, 95, 5) >> 16, 180u);
    EXPECT_EQ(Paint(stretched, 15, 5) >> 16, 20u);
    // The done part is 100 pixels wide, the same as the image, so x = 25 shows column 2 with red
    // 40.
    EXPECT_EQ(Paint(stretched, 25, 5) >> 16, 40u);
}
