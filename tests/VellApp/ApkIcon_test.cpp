// The tile icon's ring and glyphs, drawn into a memory bitmap and read back pixel by pixel.
#include "ApkIcon.h"
#include "PageTestSupport.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

constexpr int kSize = 80;
constexpr int kCentre = 40;
constexpr DWORD kWhite = 0x00FFFFFF;
constexpr DWORD kGreen = 0x0042C737;  // 0xFF42C737 as the DIB stores it

class IconCanvas {
public:
    IconCanvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < kSize * kSize; ++i)
            bits_[i] = kWhite;
    }
    ~IconCanvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    DWORD At(int x, int y) const
    {
        GdiFlush();
        return bits_[y * kSize + x] & 0x00FFFFFF;
    }
    // The pixel on the ring's middle line, `degrees` clockwise from the top.
    DWORD OnRing(double degrees) const
    {
        const double a = degrees * 3.14159265358979 / 180.0;
        return At(kCentre + static_cast<int>(lround(24.0 * sin(a))), kCentre - static_cast<int>(lround(24.0 * cos(a))));
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* bits_ = nullptr;
};

using ApkIconTest = PageTest;

TEST_F(ApkIconTest, TheRingCoversThePercentDoneClockwiseFromTheTop)
{
    struct Case {
        float sweep;
        int percent;
    };
    const Case cases[] = {{0.0f, 0}, {90.0f, 25}, {180.0f, 50}, {360.0f, 100}};
    const double samples[] = {5, 40, 85, 95, 135, 175, 185, 225, 265, 275, 315, 355};
    for (const Case& c : cases) {
        IconCanvas canvas;
        CApkIcon icon;
        icon.SetSweep(c.sweep);
        icon.PaintOverlay(canvas.Dc(), kCentre, kCentre);
        for (double degrees : samples) {
            const bool done = degrees < c.sweep;
            EXPECT_EQ(canvas.OnRing(degrees), done ? kGreen : kWhite) << c.percent << "% at " << degrees << " degrees";
        }
        EXPECT_EQ(canvas.At(kCentre, kCentre), kWhite) << "the ring has a hole";
        EXPECT_EQ(canvas.At(kCentre, kCentre - 24 - 8), kWhite) << "and no more than its pen";
    }
}

TEST_F(ApkIconTest, ASweepBeyondAFullTurnDrawsNoRingANegativeOneTurnsAnticlockwise)
{
    IconCanvas beyond;
    CApkIcon icon;
    icon.SetSweep(400.0f);
    icon.PaintOverlay(beyond.Dc(), kCentre, kCentre);
    for (double degrees : {5.0, 90.0, 180.0, 270.0})
        EXPECT_EQ(beyond.OnRing(degrees), kWhite) << degrees;

    IconCanvas back;
    icon.SetSweep(-90.0f);
    icon.PaintOverlay(back.Dc(), kCentre, kCentre);
    EXPECT_EQ(back.OnRing(315), kGreen);
    EXPECT_EQ(back.OnRing(45), kWhite);
    EXPECT_EQ(back.OnRing(180), kWhite);
}

TEST_F(ApkIconTest, GlyphsAreAPlayTriangleAndTwoPauseBars)
{
    IconCanvas play;
    CApkIcon icon;
    icon.SetStartGlyph(true);
    icon.PaintOverlay(play.Dc(), kCentre, kCentre);
    EXPECT_EQ(play.At(kCentre, kCentre), kGreen);
    EXPECT_EQ(play.At(kCentre - 10, kCentre), kGreen);
    EXPECT_EQ(play.At(kCentre + 14, kCentre), kWhite) << "the point ends at cx + 12";
    EXPECT_EQ(play.At(kCentre - 14, kCentre), kWhite);

    IconCanvas pause;
    icon.SetStartGlyph(false);
    icon.SetPauseGlyph(true);
    icon.PaintOverlay(pause.Dc(), kCentre, kCentre);
    EXPECT_EQ(pause.At(kCentre - 8, kCentre), kGreen);
    EXPECT_EQ(pause.At(kCentre + 8, kCentre), kGreen);
    EXPECT_EQ(pause.At(kCentre, kCentre), kWhite) << "a gap between the bars";
    EXPECT_EQ(pause.At(kCentre - 8, kCentre - 18), kWhite) << "bars 28 long";
}

}  // namespace
