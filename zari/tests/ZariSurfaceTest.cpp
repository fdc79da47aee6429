// The palette surface on the display the tests run on: 24-bit DIBs without a
// palette on a true-colour screen, 8-bit DIBs carrying the system palette on a
// 256-colour screen (run the same tests under an 8-bit virtual display).
#include "PaletteSurface.h"
#include "ZariTestSupport.h"
#include "desktop/DesktopPicture.h"
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace zari_testing;

// A screen of 8 bits per pixel or fewer counts as a palette display; every expected DIB format in
// these tests is chosen from this answer.
bool PaletteDisplay() {
    const WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), BITSPIXEL) <= 8;
}

// GetObjectA returns how many bytes it filled, and only a DIB section fills a whole DIBSECTION, so
// a smaller count flags another kind of bitmap while the zeroed description is still returned.
DIBSECTION Describe(HBITMAP bitmap) {
    DIBSECTION description{};
    EXPECT_EQ(static_cast<int>(sizeof description), GetObjectA(bitmap, sizeof description, &description));
    return description;
}

// The colour table of an 8-bit DIB against the system palette.
void ExpectSystemPaletteColorTable(HBITMAP dib) {
    // GetDIBColorTable reads through a context, so the DIB is selected into a memory DC only for
    // the read.
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    SelectionGuard select(dc.get(), dib);
    RGBQUAD table[256] = {};
    ASSERT_EQ(256u, GetDIBColorTable(dc.get(), 0, 256, table));
    PALETTEENTRY system[256] = {};
    {
        const WindowDC screen(nullptr);
        ASSERT_EQ(256u, GetSystemPaletteEntries(screen.get(), 0, 256, system));
    }
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(system[i].peRed, table[i].rgbRed);
        EXPECT_EQ(system[i].peGreen, table[i].rgbGreen);
        EXPECT_EQ(system[i].peBlue, table[i].rgbBlue);
    }
    EXPECT_EQ(0, table[0].rgbRed | table[0].rgbGreen | table[0].rgbBlue) << "entry 0 is black";
}

// Rows run top to bottom: a white pixel drawn at the top-left corner is the
// first pixel in memory.
void ExpectTopDown(const DibSection& dib, const DIBSECTION& d) {
    {
        // DirectPixels is scoped so its hold on the pixels ends before GDI draws into the same DIB
        // below.
        const DirectPixels pixels(dib);
        ASSERT_TRUE(pixels.rows());
        EXPECT_EQ(d.dsBm.bmBits, pixels.rows().top);
        EXPECT_EQ(d.dsBm.bmWidthBytes, pixels.rows().rowBytes);
        // Zeroing every row first means any non-zero byte found later came from the SetPixelV.
        std::memset(pixels.rows().top, 0,
                    static_cast<std::size_t>(d.dsBm.bmWidthBytes) * static_cast<std::size_t>(d.dsBm.bmHeight));
    }
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    SelectionGuard select(dc.get(), dib.get());
    // In a top-down DIB, pixel (0, 0) is the first byte of memory; in a bottom-up one it would be
    // in the last row.
    SetPixelV(dc.get(), 0, 0, RGB(255, 255, 255));
    const DirectPixels pixels(dib);  // lets the SetPixelV land
    // White is never a zero byte: 0xFF at 24 bits, and at 8 bits a palette index other than 0,
    // which is black.
    EXPECT_NE(0, pixels.rows().top[0]);
}

TEST(ScreenDibTest, IsATopDownDibInTheDisplaysFormat) {
    const bool palette = PaletteDisplay();
    const int bits = palette ? 8 : 24;
    // 1 by 1 is the smallest size, and 13 by 7 has an odd width that forces row padding.
    for (const SIZE size : {SIZE{1, 1}, SIZE{13, 7}, SIZE{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.cx) + " by " + std::to_string(size.cy));
        const DibSection dib = CreateScreenDib(size.cx, size.cy);
        ASSERT_TRUE(dib);
        const DIBSECTION d = Describe(dib.get());
        EXPECT_EQ(size.cx, d.dsBmih.biWidth);
        // A top-down DIB stores its height as a negative number, hence the absolute value;
        // ExpectTopDown checks the row order itself.
        EXPECT_EQ(size.cy, std::abs(d.dsBmih.biHeight));
        ExpectTopDown(dib, d);
        EXPECT_EQ(bits, d.dsBmih.biBitCount);
        EXPECT_EQ(bits, d.dsBm.bmBitsPixel);
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), d.dsBmih.biCompression);
        EXPECT_NE(nullptr, d.dsBm.bmBits);
        // Rows are padded to a multiple of 4 bytes; for example, 13 pixels at 24 bits take 39
        // bytes and round up to 40, and at 8 bits 13 bytes round up to 16.
        EXPECT_EQ((size.cx * bits / 8 + 3) & ~3, d.dsBm.bmWidthBytes);
        if (palette) ExpectSystemPaletteColorTable(dib.get());
    }
}

// A zero width or height, alone or together, must give an empty handle rather than a degenerate
// DIB.
TEST(ScreenDibTest, RefusedSizesGiveNoBitmap) {
    EXPECT_FALSE(CreateScreenDib(0, 0));
    EXPECT_FALSE(CreateScreenDib(0, 10));
    EXPECT_FALSE(CreateScreenDib(10, 0));
}

TEST(PaletteBackBufferTest, DescribesItsDibAndCarriesAPaletteOnlyOnPaletteDisplays) {
    PaletteBackBuffer buffer(32, 16);
    const PixelFormat format = buffer.format();
    EXPECT_EQ(32, format.width);
    EXPECT_EQ(16, format.height);
    EXPECT_EQ(PaletteDisplay() ? 8 : 24, format.bitsPerPixel);
    EXPECT_EQ(PaletteDisplay(), buffer.palette() != nullptr);

    // Drawing through the buffer's own context reaches the pixels directly.
    const HDC dc = buffer.GetDC();
    ASSERT_NE(nullptr, dc);
    const RECT all{0, 0, 32, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (buffer.palette() != nullptr) {
        // Only window contexts get the palette (see OnWindowDCAcquired below), not the buffer's
        // own memory context.
        EXPECT_NE(buffer.palette(), GetCurrentObject(dc, OBJ_PAL)) << "the buffer's own context gets no palette";
    }
    // The context is handed back before DirectPixels is taken, because the two are given out one
    // at a time.
    buffer.ReleaseDC(dc);
    {
        const DirectPixels pixels(buffer);  // the fill has landed
        const PixelRows& rows = pixels.rows();
        ASSERT_TRUE(rows);
        EXPECT_EQ(32, rows.width);
        EXPECT_EQ(16, rows.height);
        // With a width of 32 the stride needs no padding: 96 bytes at 24 bits and 32 at 8 bits.
        EXPECT_EQ((32 * format.bitsPerPixel / 8 + 3) & ~3, rows.rowBytes);
        EXPECT_NE(0, rows.top[0]);
        // The last pixel, at row 15 and column 31, shows the fill reached the far corner; at 24
        // bits its offset is 15 times 96 plus 93, which is 1533.
        EXPECT_NE(0, rows.top[15 * rows.rowBytes + 31 * rows.bitsPerPixel / 8]);
        // While the pixels are out the buffer gives no context to draw through.
        EXPECT_EQ(nullptr, buffer.GetDC());
        EXPECT_FALSE(DirectPixels(buffer).rows()) << "the pixels go to one scope at a time";
    }
    // Once the pixels are given back, the buffer hands out the same context again.
    EXPECT_EQ(dc, buffer.GetDC());
    buffer.ReleaseDC(dc);
}

TEST(PaletteBackBufferTest, KnowsTheIndexOfBlackInItsColourTable) {
    PaletteBackBuffer buffer(8, 4);
    if (!PaletteDisplay()) {
        // At 24 bits black is all-zero bytes, so the index reported is 0.
        EXPECT_EQ(0, buffer.blackIndex()) << "all bytes 0 at 24 bits";
        return;
    }
    const HDC dc = buffer.GetDC();
    RGBQUAD table[256] = {};
    ASSERT_EQ(256u, GetDIBColorTable(dc, 0, 256, table));
    const RGBQUAD black = table[buffer.blackIndex()];
    EXPECT_EQ(0, black.rgbRed | black.rgbGreen | black.rgbBlue) << "index " << int{buffer.blackIndex()};
    buffer.ReleaseDC(dc);
}

TEST(PaletteBackBufferTest, RefusedDibLeavesNoPixels) {
    // A 0 by 0 request is refused, leaving no pixels, a bits-per-pixel of 0 and no palette.
    PaletteBackBuffer buffer(0, 0);
    EXPECT_FALSE(buffer.HasPixels());
    EXPECT_FALSE(DirectPixels(buffer).rows());
    EXPECT_EQ(0, buffer.format().bitsPerPixel);
    EXPECT_EQ(nullptr, buffer.palette());
}

TEST(PaletteBackBufferTest, SelectsAndRealizesItsPaletteInWindowContexts) {
    const HostWindow host(64, 48);
    PaletteBackBuffer buffer(64, 48);
    const WindowDC window(host.get());
    // The current palette is recorded first so it can be compared afterwards and put back.
    const HGDIOBJ before = GetCurrentObject(window.get(), OBJ_PAL);
    // On a palette display this selects the buffer's palette into the window context; otherwise
    // the context's palette stays as it was.
    buffer.OnWindowDCAcquired(window.get());
    const HGDIOBJ after = GetCurrentObject(window.get(), OBJ_PAL);
    if (PaletteDisplay()) {
        ASSERT_NE(nullptr, buffer.palette());
        EXPECT_EQ(buffer.palette(), after);
    } else {
        EXPECT_EQ(before, after) << "nothing to select without a palette";
    }
    buffer.OnWindowDCReleased(window.get());
    // The original palette is selected back so the window context is released as it was found.
    if (PaletteDisplay()) SelectPalette(window.get(), static_cast<HPALETTE>(before), FALSE);
}

TEST(SystemPaletteTest, HoldsTheSystemEntriesOrBlackWithoutAPalette) {
    const UniquePalette palette = CreateSystemPalette();
    ASSERT_TRUE(palette);
    PALETTEENTRY entries[256];
    // Filling the output with a non-zero byte pattern makes any entry that GetPaletteEntries left
    // unwritten fail the zero checks below.
    std::memset(entries, 0xBD, sizeof entries);
    ASSERT_EQ(256u, GetPaletteEntries(palette.get(), 0, 256, entries));
    PALETTEENTRY system[256] = {};
    UINT read = 0;
    {
        const WindowDC screen(nullptr);
        // GetSystemPaletteEntries reads 0 entries on a display without a palette, and then every
        // expected entry is black.
        read = GetSystemPaletteEntries(screen.get(), 0, 256, system);
    }
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read != 0 ? system[i].peRed : 0, entries[i].peRed);
        EXPECT_EQ(read != 0 ? system[i].peGreen : 0, entries[i].peGreen);
        EXPECT_EQ(read != 0 ? system[i].peBlue : 0, entries[i].peBlue);
        EXPECT_EQ(0, entries[i].peFlags);
    }
}

// A saver on the palette surface whose window the test provides, to call the
// surface operations directly.
class SurfaceSaver : public ScreenSaver {
public:
    // Run and DialogProc do nothing, so only the surface operations inherited from ScreenSaver are
    // exercised.
    SurfaceSaver() : ScreenSaver(101, PaletteSurface()) {}
    void Run() override {}
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
};

// A capture for a 200 by 150 preview, in the buffer's format: 8 bits with the
// system palette's colours on a palette display, 24 bits otherwise.
void ExpectPreviewCaptureInTheBuffersFormat(HBITMAP capture) {
    const DIBSECTION d = Describe(capture);
    EXPECT_EQ(200, d.dsBmih.biWidth);
    EXPECT_EQ(150, std::abs(d.dsBmih.biHeight));
    EXPECT_EQ(PaletteDisplay() ? 8 : 24, d.dsBm.bmBitsPixel);
    EXPECT_NE(nullptr, d.dsBm.bmBits);
    if (PaletteDisplay()) ExpectSystemPaletteColorTable(capture);
}

TEST(ZariSurfaceTest, CaptureIsTheWholeScreenShrunkToAPreviewInTheBuffersFormat) {
    // The stripes must cover the screen before the capture, which waits in its constructor until
    // they are shown.
    const StripedScreen picture;
    const HostWindow host(200, 150);
    SurfaceSaver saver;
    // The host window is assigned directly, so its 200 by 150 client area sets the preview size of
    // the capture.
    saver.window = host.get();
    const UniqueBitmap capture = saver.CaptureScreen();
    ASSERT_TRUE(capture);
    ExpectPreviewCaptureInTheBuffersFormat(capture.get());

    // The stripes, shrunk: sample the middle of each stripe left of the host,
    // which covers the lower right corner of the screen.
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    SelectionGuard select(dc.get(), capture.get());
    for (int stripe = 0; stripe < 4; ++stripe) {
        // The middle of each quarter of the 150 preview rows: 150 / 8 is 18, giving rows 18, 55,
        // 93 and 130.
        const int y = 150 * stripe / 4 + 150 / 8;
        for (const int x : {5, 60, 120}) {
            SCOPED_TRACE("x " + std::to_string(x) + " y " + std::to_string(y));
            EXPECT_EQ(kStripeColors[stripe], GetPixel(dc.get(), x, y));
        }
    }
}

// A desktop of its own, as a secure saver's, without a wallpaper.
class OwnDesktop : public DesktopSystem {
public:
    std::string ThreadDesktopName() override { return "ScreenSaver"; }
    // Cyan is one of the static colours of a 256-colour palette, so both display formats reproduce
    // it exactly.
    COLORREF BackgroundColor() override { return RGB(0, 255, 255); }  // a static colour of every palette
    std::wstring WallpaperPath() override { return {}; }
};

TEST(ZariSurfaceTest, CaptureOnADesktopOfItsOwnIsTheBackgroundInTheBuffersFormat) {
    const StripedScreen picture;
    const HostWindow host(200, 150);
    OwnDesktop desktop;
    SurfaceSaver saver;
    saver.window = host.get();
    // With this desktop the capture must be the plain background colour, even though the stripes
    // cover the real screen.
    saver.SetDesktopSystem(desktop);
    const UniqueBitmap capture = saver.CaptureScreen();
    ASSERT_TRUE(capture);
    ExpectPreviewCaptureInTheBuffersFormat(capture.get());
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    SelectionGuard select(dc.get(), capture.get());
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 200; x += 9) ASSERT_EQ(RGB(0, 255, 255), GetPixel(dc.get(), x, y)) << x << "," << y;
}

TEST(ZariSurfaceTest, EnsureBackBufferMakesOnePaletteBufferAndKeepsItBlack) {
    const HostWindow host(40, 30);
    SurfaceSaver saver;
    saver.window = host.get();
    // The buffer is sized from the host's 40 by 30 client area.
    saver.EnsureBackBuffer();
    // The dynamic_cast checks that the surface made the palette kind of buffer.
    auto* buffer = dynamic_cast<PaletteBackBuffer*>(saver.backBuffer.get());
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(40, buffer->format().width);
    EXPECT_EQ(30, buffer->format().height);
    // At 24 bits each row has 120 pixel bytes to check, and at 8 bits 40; every one must equal the
    // black index.
    const auto expectBlack = [&] {
        const DirectPixels pixels(saver);
        const PixelRows& rows = pixels.rows();
        ASSERT_TRUE(rows);
        // The fill covers the rows' pixels; padding bytes at the row ends may keep anything.
        for (int y = 0; y < 30; ++y)
            for (int i = 0; i < 40 * rows.bitsPerPixel / 8; ++i)
                ASSERT_EQ(buffer->blackIndex(), rows.top[y * rows.rowBytes + i]) << i << "," << y;
    };
    expectBlack();

    {
        const DirectPixels pixels(saver);
        // Dirties every row so that the second call below has to blacken the buffer again.
        std::memset(pixels.rows().top, 0x77, static_cast<std::size_t>(pixels.rows().rowBytes) * 30);
    }
    // A second call keeps the existing buffer, the same pointer, and fills it with black again.
    saver.EnsureBackBuffer();
    EXPECT_EQ(buffer, saver.backBuffer.get());
    expectBlack();
}

}  // namespace
