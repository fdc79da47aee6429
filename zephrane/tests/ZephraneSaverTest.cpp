// Zephrane's render loop in this process, on a hidden window of a chosen
// size, with a test picture in place of the desktop and a scripted clock that
// ends the loop after a number of frames.
#include "ZephraneSaver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "TileTestSupport.h"

namespace {

using namespace tile_testing;

class ZephraneSaverTest : public ::testing::Test {
protected:
    // Runs the loop on a width by height window until the clock raises the
    // stop flag; returns the back buffer's pixels.
    std::vector<COLORREF> FlyFrames(int width, int height, int stopAfterSleeps, bool withPicture = true,
                                    SaverMode mode = SaverMode::FullScreen) {
        return RunUntilStopped(
            saver, width, height, mode, ScriptedClock::AfterSleeps(stopAfterSleeps),
            [&] { saver.Fly(withPicture ? MakePatternPicture(width, height) : UniqueBitmap{}); }, sleeps);
    }

    void StoreSettings(DWORD speed, DWORD cx, DWORD cy) const { StoreTileSettings(key, speed, cx, cy); }

    ScratchRegistryKey key{kZephraneSettingsKey};
    ZephraneSaver saver;
    std::vector<std::uint32_t> sleeps;
};

TEST_F(ZephraneSaverTest, FirstFrameShowsThePictureWholeWithTheMarginBlack) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    StoreSettings(5, 48, 40);
    const int width = 200, height = 130;  // 4 by 3 tiles, margins of 8 and 10
    const std::vector<COLORREF> pixels = FlyFrames(width, height, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inGrid = x < 192 && y < 120;
            ASSERT_EQ(inGrid ? PatternColor(x, y) : RGB(0, 0, 0), pixels[y * width + x]) << x << "," << y;
        }
    }
}

TEST_F(ZephraneSaverTest, TilesAndStepsScaleWithTheDisplay) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    // The same screen at 100%, 150% and 200%: the same 6 by 4 tiles of
    // 16 at 100%, each step as long on the glass.
    StoreSettings(5, 16, 16);
    const struct {
        UINT dpi;
        int width, height;
        int tile;
        std::int32_t maxStep;
    } cases[] = {{96, 100, 70, 16, 16}, {144, 150, 105, 24, 24}, {192, 200, 140, 32, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        saver.stopRequested = false;
        saver.backBuffer.reset();
        saver.windowDpi = [dpi = c.dpi](HWND) { return dpi; };
        const std::vector<COLORREF> pixels = FlyFrames(c.width, c.height, 1);
        const TileGrid& grid = saver.tiles.grid();
        EXPECT_EQ(c.tile, grid.tileWidth);
        EXPECT_EQ(c.tile, grid.tileHeight);
        EXPECT_EQ(6, grid.columns);
        EXPECT_EQ(4, grid.rows);
        // The first frame: the picture whole, the margin right of and below the grid black.
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool inGrid = x < 6 * c.tile && y < 4 * c.tile;
                ASSERT_EQ(inGrid ? PatternColor(x, y) : RGB(0, 0, 0), pixels[y * c.width + x]) << x << "," << y;
            }
        }
        // Drawn from -maxStep to maxStep - 1; a bounce may have turned one round.
        for (const FlyingTile& tile : saver.tiles.tiles())
            for (const std::int32_t step : {tile.dx, tile.dy}) EXPECT_LE(std::abs(step), c.maxStep);
    }
}

TEST_F(ZephraneSaverTest, FramePeriodFollowsTheSpeed) {
    const struct {
        DWORD speed;
        std::uint32_t period;
    } cases[] = {{0, 220}, {5, 120}, {10, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        StoreSettings(c.speed, 48, 48);
        saver.stopRequested = false;
        FlyFrames(100, 100, 100);
        // Drawing takes no virtual time: each frame waits its whole period,
        // in slices of at most 100 ms.
        std::uint32_t frame = 0;
        int frames = 0;
        for (std::uint32_t slice : sleeps) {
            ASSERT_LE(slice, 100u);
            frame += slice;
            if (frame == c.period) {
                frame = 0;
                ++frames;
            }
        }
        EXPECT_LT(frame, c.period);  // the stop may cut the last frame short
        EXPECT_GT(frames, 10);
    }
}

TEST_F(ZephraneSaverTest, ClientSmallerThanOneTileDrawsBlackFrames) {
    StoreSettings(10, 48, 48);
    const SIZE sizes[] = {{47, 30}, {100, 47}, {1, 1}, {0, 0}};
    for (const SIZE size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " by " << size.cy);
        saver.stopRequested = false;
        saver.backBuffer.reset();
        const std::vector<COLORREF> pixels = FlyFrames(size.cx, size.cy, 3);
        EXPECT_TRUE(saver.tiles.tiles().empty());
        for (COLORREF pixel : pixels) ASSERT_EQ(RGB(0, 0, 0), pixel);
    }
}

TEST_F(ZephraneSaverTest, WithoutADesktopPictureFramesStayBlack) {
    StoreSettings(10, 16, 16);
    const std::vector<COLORREF> pixels = FlyFrames(64, 48, 3, false);
    EXPECT_EQ(12u, saver.tiles.tiles().size()) << "the tiles still fly, with nothing to show";
    for (COLORREF pixel : pixels) ASSERT_EQ(RGB(0, 0, 0), pixel);
}

TEST_F(ZephraneSaverTest, TilesMoveAwayFromHomeAfterTheFirstFrame) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    StoreSettings(10, 16, 16);
    const int width = 160, height = 160;
    const std::vector<COLORREF> pixels = FlyFrames(width, height, 5);
    int atHome = 0, black = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = pixels[y * width + x];
            if (pixel == PatternColor(x, y)) ++atHome;
            if (pixel == RGB(0, 0, 0)) ++black;
            // Every pixel is black or some pixel of the picture.
            ASSERT_TRUE(pixel == RGB(0, 0, 0) || GetBValue(pixel) == 0x80) << x << "," << y;
        }
    }
    EXPECT_LT(atHome, width * height / 2);
    EXPECT_GT(black, 0);
}

TEST_F(ZephraneSaverTest, PreviewShrinksTheTilesAndTheSteps) {
    StoreSettings(5, 48, 48);
    const int width = 152, height = 112;
    FlyFrames(width, height, 1, true, SaverMode::Preview);
    const TileGrid& grid = saver.tiles.grid();
    EXPECT_EQ(std::max(8, width * 48 / GetSystemMetrics(SM_CXSCREEN)), grid.tileWidth);
    EXPECT_EQ(std::max(8, height * 48 / GetSystemMetrics(SM_CYSCREEN)), grid.tileHeight);
    EXPECT_EQ(static_cast<std::size_t>(width / grid.tileWidth * (height / grid.tileHeight)),
              saver.tiles.tiles().size());
    for (const FlyingTile& tile : saver.tiles.tiles()) {
        // Drawn once, so moved by one step from home.
        for (std::int32_t step : {tile.x - tile.srcX, tile.y - tile.srcY}) {
            ASSERT_NE(0, step);
            ASSERT_GE(step, -4);
            ASSERT_LE(step, 3);
        }
    }
}

// The composer's row copies against tile-by-tile BitBlt, on the same picture
// and the same tiles, frame after frame.
class FlyingTileComposerTest : public ::testing::Test {
protected:
    // A compatible bitmap whose every pixel has its own colour, from a hash of
    // its position, so a pixel from a wrong place or row shows.
    static UniqueBitmap MakeNoisePicture(int width, int height) {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
                h ^= h >> 15;
                h *= 0x2C1B3C6Du;
                h ^= h >> 12;
                rows[static_cast<std::size_t>(y) * width + x] = (h & 0xFFFFFF) | 0x010101;  // never black
            }
        }
        const WindowDC screen(nullptr);
        UniqueBitmap picture(CreateCompatibleBitmap(screen.get(), width, height));
        BITMAPINFO info = TopDown32BitFormat(width, height);
        EXPECT_EQ(height, SetDIBits(screen.get(), picture.get(), 0, height, rows.data(), &info, DIB_RGB_COLORS));
        return picture;
    }

    // The kinds of target a frame is composed in: the plain back buffer, and
    // the DIB sections of the back buffer Zephrane makes on a 32-bit screen
    // (top-down, its pixels composed in through DirectPixels), of the same
    // layout but reached through its context, and of another layout (bottom-up).
    enum class TargetKind { Compatible, FrameSection, TopDownSection, BottomUpSection };

    // A target bitmap filled with a colour that no frame leaves anywhere.
    static UniqueBitmap MakeTarget(int width, int height, TargetKind kind = TargetKind::Compatible) {
        const WindowDC screen(nullptr);
        UniqueBitmap target;
        if (kind == TargetKind::Compatible) {
            target.reset(CreateCompatibleBitmap(screen.get(), width, height));
        } else {
            BITMAPINFO info = TopDown32BitFormat(width, height);
            if (kind == TargetKind::BottomUpSection) info.bmiHeader.biHeight = height;
            target = DibSection(info).ReleaseBitmap();
        }
        const UniqueMemoryDC dc(CreateCompatibleDC(screen.get()));
        const SelectionGuard select(dc.get(), target.get());
        Paint(dc.get(), width, height);
        return target;
    }
    static void Paint(HDC target, int width, int height) {
        const UniqueBrush brush(CreateSolidBrush(RGB(0xBD, 0x12, 0xEF)));
        const RECT all{0, 0, width, height};
        FillRect(target, &all, brush.get());
    }

    // The target's pixels as GetDIBits gives them, all 32 bits of each.
    static std::vector<std::uint32_t> RawPixels(HBITMAP bitmap, int width, int height) {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
        BITMAPINFO info = TopDown32BitFormat(width, height);
        const WindowDC screen(nullptr);
        EXPECT_EQ(height, GetDIBits(screen.get(), bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS));
        return rows;
    }

    static void ExpectSamePixels(const std::vector<std::uint32_t>& expected, const std::vector<std::uint32_t>& actual,
                                 int width) {
        ASSERT_EQ(expected.size(), actual.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(expected[i], actual[i]) << "at " << i % width << "," << i / width;
    }
};

TEST_F(FlyingTileComposerTest, RowCopiesShowWhatBitBltShows) {
    const struct {
        const char* name;
        int width, height;           // the frame
        int tileWidth, tileHeight;
        int targetWidth, targetHeight;  // 0: the frame's size
    } cases[] = {
        {"smallest tiles, margins right and below", 301, 199, 8, 8, 0, 0},
        {"odd tiles, odd size", 97, 61, 13, 9, 0, 0},
        {"tiles as large as the frame allows", 50, 40, 48, 40, 0, 0},
        {"one wide tile row", 640, 12, 9, 11, 0, 0},
        {"full screen at 8 by 8", 1024, 768, 8, 8, 0, 0},
        {"tiles built in bands, a short last band", 203, 87, 17, 19, 0, 0},
        {"full screen at 48 by 48, in bands", 1024, 768, 48, 48, 0, 0},
        {"target larger than the frame", 120, 90, 16, 16, 150, 100},
    };
    const WindowDC screen(nullptr);
    const bool screenOf32Bits = GetDeviceCaps(screen.get(), BITSPIXEL) == 32;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int targetWidth = c.targetWidth ? c.targetWidth : c.width;
        const int targetHeight = c.targetHeight ? c.targetHeight : c.height;
        const UniqueBitmap picture = MakeNoisePicture(c.width, c.height);
        const TileGrid grid{c.tileWidth, c.tileHeight, c.width / c.tileWidth, c.height / c.tileHeight};
        CrtRandom random(7);
        FlyingTiles tiles;
        tiles.Start(grid, c.width, c.height, SaverMode::FullScreen, random);
        // Tiles past every edge and corner, partly and wholly, over the
        // random ones: the last cell's picture at each of these places.
        const std::int32_t lastX = (grid.columns - 1) * grid.tileWidth, lastY = (grid.rows - 1) * grid.tileHeight;
        const std::int32_t w = grid.tileWidth, h = grid.tileHeight;
        for (const POINT at : std::vector<POINT>{{-3, 5},
                                                 {5, -4},
                                                 {-w + 1, -h + 1},
                                                 {c.width - 2, c.height - 3},
                                                 {c.width - w + 1, 0},
                                                 {0, c.height - 1},
                                                 {-w, 0},
                                                 {c.width, c.height},
                                                 {-1000000, 1000000},
                                                 {c.width / 2, c.height / 2}})
            tiles.tiles().push_back({at.x, at.y, lastX, lastY, 1, 1});

        for (const TargetKind kind : {TargetKind::Compatible, TargetKind::FrameSection, TargetKind::TopDownSection,
                                      TargetKind::BottomUpSection}) {
            SCOPED_TRACE(testing::Message() << "target kind " << static_cast<int>(kind));
            const UniqueBitmap byBitBlt = MakeTarget(targetWidth, targetHeight, kind);
            // The frame section is a back buffer of Zephrane's, made only on a 32-bit screen.
            std::unique_ptr<FrameBackBuffer> frameBuffer;
            if (kind == TargetKind::FrameSection) {
                frameBuffer = MakeFrameBackBuffer(targetWidth, targetHeight);
                EXPECT_EQ(screenOf32Bits, frameBuffer != nullptr);
                if (!frameBuffer) continue;
            }
            const UniqueBitmap byRows =
                frameBuffer ? UniqueBitmap{} : MakeTarget(targetWidth, targetHeight, kind);
            const UniqueMemoryDC bitBltDC(CreateCompatibleDC(screen.get()));
            const UniqueMemoryDC ownRowsDC(CreateCompatibleDC(screen.get()));
            const UniqueMemoryDC pictureDC(CreateCompatibleDC(screen.get()));
            FlyingTileComposer composer(picture.get(), c.width, c.height);
            const SelectionGuard selectBitBlt(bitBltDC.get(), byBitBlt.get());
            const SelectionGuard selectRows(ownRowsDC.get(), byRows.get());
            const HDC rowsDC = frameBuffer ? frameBuffer->GetDC() : ownRowsDC.get();
            const HBITMAP rowsBitmap = static_cast<HBITMAP>(GetCurrentObject(rowsDC, OBJ_BITMAP));
            if (frameBuffer) Paint(rowsDC, targetWidth, targetHeight);
            const bool copiesRows = screenOf32Bits && targetWidth == c.width && targetHeight == c.height;
            EXPECT_EQ(copiesRows, composer.CopiesRows(rowsDC));

            // Several frames on the same targets: nothing of a frame may be
            // left in the next.
            FlyingTiles moving = tiles;
            for (int frame = 0; frame < 4; ++frame) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                {
                    // A bitmap is selected into one context at a time; the
                    // composer selects the picture itself when it falls back to BitBlt.
                    const SelectionGuard selectPicture(pictureDC.get(), picture.get());
                    ComposeFlyingTiles(bitBltDC.get(), pictureDC.get(), c.width, c.height, grid, moving.tiles());
                }
                bool inPlace = false;
                if (frameBuffer) {
                    const DirectPixels pixels(*frameBuffer);
                    inPlace = composer.ComposeInto(pixels.rows(), grid, moving.tiles());
                }
                EXPECT_EQ(frameBuffer && copiesRows, inPlace);
                if (!inPlace) composer.Compose(rowsDC, grid, moving.tiles());
                GdiFlush();
                ExpectSamePixels(RawPixels(byBitBlt.get(), targetWidth, targetHeight),
                                 RawPixels(rowsBitmap, targetWidth, targetHeight), targetWidth);
                for (int step = 0; step < 7; ++step) moving.Advance();
            }
        }
    }
}

TEST_F(FlyingTileComposerTest, WithoutAPictureFramesAreBlack) {
    const int width = 40, height = 30;
    const UniqueBitmap target = MakeTarget(width, height);
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    const SelectionGuard select(dc.get(), target.get());
    FlyingTileComposer composer(nullptr, width, height);
    const TileGrid grid{8, 8, 5, 3};
    composer.Compose(dc.get(), grid, {{3, 3, 0, 0, 1, 1}});
    GdiFlush();
    for (std::uint32_t pixel : RawPixels(target.get(), width, height)) ASSERT_EQ(0u, pixel & 0xFFFFFF);
}

TEST(ComposeFlyingTilesTest, HigherIndexIsSeenWhereTilesOverlap) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    const int width = 100, height = 60;
    const UniqueBitmap picture = MakePatternPicture(width, height);
    const TileGrid grid{16, 16, 6, 3};
    // Tile 0 is the cell at (0, 0), tile 1 the cell at (16, 0); they overlap
    // in the square from (30, 30) to (36, 36).
    const std::vector<FlyingTile> tiles = {{20, 20, 0, 0, 1, 1}, {30, 30, 16, 0, 1, 1}};

    const WindowDC screen(nullptr);
    const UniqueBitmap target(CreateCompatibleBitmap(screen.get(), width, height));
    const UniqueMemoryDC targetDC(CreateCompatibleDC(screen.get()));
    const UniqueMemoryDC pictureDC(CreateCompatibleDC(screen.get()));
    const SelectionGuard selectTarget(targetDC.get(), target.get());
    const SelectionGuard selectPicture(pictureDC.get(), picture.get());
    ComposeFlyingTiles(targetDC.get(), pictureDC.get(), width, height, grid, tiles);
    const std::vector<COLORREF> pixels = Pixels(targetDC.get(), width, height).values();

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF expected = RGB(0, 0, 0);
            if (x >= 20 && x < 36 && y >= 20 && y < 36) expected = PatternColor(x - 20, y - 20);
            if (x >= 30 && x < 46 && y >= 30 && y < 46) expected = PatternColor(16 + x - 30, y - 30);
            ASSERT_EQ(expected, pixels[y * width + x]) << x << "," << y;
        }
    }
}

}  // namespace
