#pragma once
// The frames of Zephrane: the picture's tiles composed over black, by row
// copies where they are exactly what BitBlt would do.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "FlyingTiles.h"
#include "TileGrid.h"
#include "drawing/DirectPixels.h"

// The frames of ZephraneSaver::Fly. Copying tile after tile with BitBlt costs about as much
// per call as per pixel, and the smallest tiles make tens of thousands of
// calls a frame; so where a copy of pixels is exactly what BitBlt would do,
// the composer keeps the picture's pixels in memory and builds each frame
// with plain row copies. That holds where the picture and the target are
// 32-bit bitmaps (a screen of 32 bits per pixel) and the target is exactly
// the frame's size. The back buffer Fly makes on such a screen (a
// FrameBackBuffer) gets the rows in its own pixels, through DirectPixels;
// any other such target gets them through a DIB section of the composer's,
// in one BitBlt. Anywhere else, or without memory for the copies, it draws
// with ComposeFlyingTiles. Used on one thread at a time.
class FlyingTileComposer {
public:
    // picture may be null (black frames); it must not be selected into a
    // device context now, and must outlive the composer.
    FlyingTileComposer(HBITMAP picture, int width, int height);

    // One frame into target, as ComposeFlyingTiles draws it.
    void Compose(HDC target, const TileGrid& grid, const std::vector<FlyingTile>& tiles);
    // One frame built by row copies in pixels (a FrameBackBuffer's, from a
    // DirectPixels); false, with nothing written, where they are not 32-bit
    // rows from the top of the frame's size or the frame cannot be built by
    // rows: then Compose into the buffer's context.
    bool ComposeInto(const PixelRows& pixels, const TileGrid& grid, const std::vector<FlyingTile>& tiles);

    // Whether frames for a target like this one are built by row copies.
    bool CopiesRows(HDC target) const;

private:
    bool TilesInsidePicture(const TileGrid& grid, const std::vector<FlyingTile>& tiles) const;
    bool EnsureFrame();
    // The picture cut into the grid's cells, each cell's pixels in one block.
    void EnsureTileBlocks(const TileGrid& grid);
    void ComposeRows(std::uint32_t* frameRows, const TileGrid& grid, const std::vector<FlyingTile>& tiles);
    // The rows of tile from bandTop to bandBottom (frame rows), clipped to the frame.
    void CopyTileRows(std::uint32_t* frameRows, const TileGrid& grid, const FlyingTile& tile, int bandTop,
                      int bandBottom) const;
    void ComposeWithBitBlt(HDC target, const TileGrid& grid, const std::vector<FlyingTile>& tiles) const;

    HBITMAP picture_;
    int width_;
    int height_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::vector<std::uint32_t> pictureRows_;  // top-down, pictureWidth_ per row; empty: no row copies
    // The picture's cells of blockWidth_ by blockHeight_, one block of rows
    // each, in the order tiles are drawn (column after column); a cell's
    // rows then lie together, and a frame reads the blocks from first to last.
    std::vector<std::uint32_t> tileBlocks_;
    int blockWidth_ = 0;
    int blockHeight_ = 0;
    int blockColumns_ = 0;
    int blockRows_ = 0;
    // Per picture column (row), the block column (row) of a cell starting
    // there, or -1.
    std::vector<std::int32_t> blockColumnAt_;
    std::vector<std::int32_t> blockRowAt_;
    static constexpr int kBandRows = 16;         // rows of a band; 120 KiB at 1920 pixels a row
    static constexpr int kBandedTileArea = 256;  // tiles of fewer pixels are not sorted into bands
    std::vector<std::vector<std::uint32_t>> bandTiles_;  // per band, the indexes of the tiles in it, in order
    // Made at the first frame for a target whose pixels are not at hand:
    DibSection frame_;                        // 32-bit top-down DIB section of width by height
    UniqueMemoryDC frameDC_;
    std::optional<SelectionGuard> frameSelected_;  // frame_ in frameDC_
};

// A back buffer that is a 32-bit top-down DIB section, whose pixels a
// FlyingTileComposer builds frames in directly.
class FrameBackBuffer : public DibBackBuffer {
public:
    explicit FrameBackBuffer(DibSection section) : DibBackBuffer(std::move(section)) {}
};

// On a screen of 32 bits per pixel, a FrameBackBuffer of width by height;
// null on other screens or when the system refuses the bitmap.
std::unique_ptr<FrameBackBuffer> MakeFrameBackBuffer(int width, int height);

// One frame: the width by height area black, then every tile's block of the
// picture at its position, in order, so a later tile covers an earlier one.
// No tiles are drawn when picture is null.
void ComposeFlyingTiles(HDC target, HDC picture, int width, int height, const TileGrid& grid,
                        const std::vector<FlyingTile>& tiles);
