#pragma once
// The Zari saver: the desktop captured at start crumbles pixel by pixel, each
// pixel dropping off the bottom edge with growing speed; after `rewind`
// seconds of black the image comes back and falls again.

#include <memory>

#include "PaletteSurface.h"
#include "PixelFall.h"
#include "ZariSettings.h"
#include "program/ScreenSaver.h"

class ZariSaver : public ScreenSaver {
public:
    ZariSaver();

    void Run() override;
    BOOL DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    ZariSettings settings;

    // The state of a run, set up by Run and kept across falls.
    UniqueBitmap desktopImage;   // the desktop at render start, in the back buffer's format
    std::uint8_t blackIndex = 0;  // black in the back buffer's pixels (PaletteBackBuffer)
    int width = 0;
    int height = 0;
    std::int32_t gravity = PixelFall::kFullScreenGravity;
    ZariRandom random;
    std::unique_ptr<PixelFall> fall;  // the rings and columns; null when nothing can fall

private:
    void RestoreImage();
    void Step();
    // Whether the back buffer is a DIB whose pixels the fall can write, at
    // least as large as the area it writes.
    bool SurfaceHolds(int columns, int rows) const;
};

// The author's address behind the dialog's e-mail link.
extern const char kZariAuthorUrl[];
