#pragma once
// Orvalis: on a black screen, spots of the desktop as it was at start move
// in straight lines and bounce off the edges. Overlapping spots add up (OR)
// or cancel (XOR).

#include "OrvalisSettings.h"
#include "SpotModel.h"
#include "program/ScreenSaver.h"

// Opened by the author's address in the settings dialog.
inline constexpr char kOrvalisAuthorUrl[] = "mailto:ov@vostik.test";

class OrvalisSaver : public ScreenSaver {
public:
    OrvalisSaver();

    void Run() override;
    BOOL DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The region of a spot's shape at its position and phase.
    UniqueRegion CreateSpotRegion(const Spot& spot) const;

    // Prepares the animation for the window's client area: captures the
    // desktop, clears the back buffer and the window, draws the spots.
    // Apart from Run so tests can set up a frame of their own.
    void StartAnimation(CrtRandom& random);
    // One frame: shows the spots in their current places in the back buffer
    // and, inside the spots' update rectangles, in the window; then moves them.
    void DrawFrame();
    // A frame that no present would show (the next one is due already): the
    // spots move, and their update rectangles join the next frame drawn, so
    // that it erases the shapes the window still shows.
    void SkipFrame();

    OrvalisSettings settings;
    UniqueBitmap desktopImage;
    SpotAnimation animation;

private:
    void InitDialog();
    void AddUpdateRectangles(HRGN area) const;
    void ReadDialog();
    void KeepOneShapeChecked();

    UniqueRegion skippedArea_;  // the update rectangles of the frames skipped since the last drawn
};
