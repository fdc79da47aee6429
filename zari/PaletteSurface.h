#pragma once
// Zari's drawing surface: a back buffer whose pixels the program addresses
// directly, a DIB section of 8 bits per pixel with a copy of the system
// palette on palette displays and of 24 bits otherwise. The program hands it
// to its ScreenSaver in place of the plain surface.

#include <memory>

#include "base/Handles.h"
#include "drawing/DirectPixels.h"
#include "drawing/SurfaceKind.h"

using UniquePalette = UniqueGdiObject<HPALETTE>;

// A top-down DIB section of the given size in the screen's surface format:
// 8 bits per pixel, its colour table the system palette, when the screen has
// 8 bits or fewer; else 24 bits. Empty if the system refuses it.
DibSection CreateScreenDib(int width, int height);

// A logical palette of the 256 current system palette entries (all black on a
// display without a palette).
UniquePalette CreateSystemPalette();

// Its pixels are written through DirectPixels.
class PaletteBackBuffer : public DibBackBuffer {
public:
    // When the DIB cannot be made the buffer has no bitmap and no pixels.
    PaletteBackBuffer(int width, int height);

    // Selects and realizes the palette (on a palette surface) in every window
    // context the buffer is copied to, and gives the context its default
    // palette back on release (a context released without a reset keeps it).
    void OnWindowDCAcquired(HDC dc) override;
    void OnWindowDCReleased(HDC dc) override;

    HPALETTE palette() const { return palette_.get(); }
    // At 8 bits per pixel, the index of the colour table's black (its first
    // black entry, else its darkest); 0 at 24 bits, where all bytes 0 are black.
    std::uint8_t blackIndex() const { return blackIndex_; }

private:
    UniquePalette palette_;
    std::uint8_t blackIndex_ = 0;
};

// Back buffers and captures of the screen's own format, for an effect that
// writes the buffer's pixels itself.
class PaletteSurfaceKind : public SurfaceKind {
public:
    std::unique_ptr<BackBuffer> MakeBackBuffer(int width, int height) const override;
    UniqueBitmap CopyScaled(HDC screen, const SourcePixels& source, SIZE size) const override;
};

const SurfaceKind& PaletteSurface();
