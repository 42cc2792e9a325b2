// CApkIcon: the icon button of an app tile (skin class "ApkIcon"). Over the button's images it
// draws the download ring (green, radius 24, pen 7, from the top, clockwise for a positive
// sweep; none for a sweep of 0 or beyond ±360 degrees), a play triangle (resume or start
// glyph) and two pause bars (pause glyph). UI thread only.
#pragma once

#include <UiLib/UiLib.h>

constexpr DWORD kApkIconGreen = 0xFF42C737;

class CApkIcon : public UiLib::CButtonUI {
public:
    LPCTSTR GetClass() const override { return L"ApkIconUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    void PaintStatusImage(HDC dc) override;

    void SetSweep(float degrees);  // repaints
    float GetSweep() const { return sweep_; }
    // The flags do not repaint by themselves.
    void SetPauseGlyph(bool on) { pauseGlyph_ = on; }
    void SetResumeGlyph(bool on) { resumeGlyph_ = on; }
    void SetStartGlyph(bool on) { startGlyph_ = on; }
    bool PauseGlyph() const { return pauseGlyph_; }
    bool ResumeGlyph() const { return resumeGlyph_; }
    bool StartGlyph() const { return startGlyph_; }

    // The ring and glyphs of this icon's state drawn around (cx, cy), as PaintStatusImage does.
    void PaintOverlay(HDC dc, int cx, int cy) const;

private:
    float sweep_ = 0.0f;
    bool pauseGlyph_ = false;
    bool resumeGlyph_ = false;
    bool startGlyph_ = false;
};
