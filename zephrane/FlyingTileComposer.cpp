/*
 * Draws each frame of flying tiles, either with one BitBlt per tile over a black fill or, when the
 * picture's 32-bit pixels could be read into memory and the target is a 32-bit bitmap of the
 * frame's size, with plain row copies. The constructor reads the picture into pictureRows_, and
 * ComposeRows cuts it into per-cell blocks (EnsureTileBlocks, rebuilt only when the tile size
 * changes). ComposeRows then writes the frame band by band through CopyTileRows, either into
 * caller-supplied pixels (ComposeInto) or into a private DIB section that is blitted once
 * (Compose). A failed check sends the frame through ComposeWithBitBlt, and a failed allocation
 * falls back to a slower row path.
 */
#include "FlyingTileComposer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "PixelRows.h"

void ComposeFlyingTiles(HDC target, HDC picture, int width, int height, const TileGrid& grid,
                        const std::vector<FlyingTile>& tiles) {
    const RECT all{0, 0, width, height};
    // Black first, so every pixel no tile covers ends black, even when there is no picture.
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (picture == nullptr) return;
    for (const FlyingTile& tile : tiles)
        BitBlt(target, tile.x, tile.y, grid.tileWidth, grid.tileHeight, picture, tile.srcX, tile.srcY, SRCCOPY);
}

namespace {

// Whether bitmap has 32 bits per pixel in one plane and, where width or
// height is not negative, that size.
bool Is32BitBitmap(HBITMAP bitmap, int width, int height) {
    BITMAP info{};
    // GetObject returns the bytes it wrote, so any other count means the handle is not a bitmap or
    // the call failed.
    if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) != sizeof info) return false;
    return info.bmBitsPixel == 32 && info.bmPlanes == 1 && (width < 0 || info.bmWidth == width) &&
           (height < 0 || info.bmHeight == height);
}

}  // namespace

std::unique_ptr<FrameBackBuffer> MakeFrameBackBuffer(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    {
        // The screen DC lives only in this block, so it is released before the DIB section is
        // made.
        const WindowDC screen(nullptr);
        // Only a screen of 32 bits per pixel gets a FrameBackBuffer; on any other screen the
        // caller gets null.
        if (GetDeviceCaps(screen.get(), BITSPIXEL) != 32) return nullptr;
    }
    DibSection section(TopDown32BitFormat(width, height));
    if (!section) return nullptr;
    return std::make_unique<FrameBackBuffer>(std::move(section));
}

FlyingTileComposer::FlyingTileComposer(HBITMAP picture, int width, int height)
    : picture_(picture), width_(width), height_(height) {
    BITMAP info{};
    // An early return leaves pictureRows_ empty and pictureWidth_ at 0, so CopiesRows and
    // ComposeInto say false and every frame goes through BitBlt.
    if (picture == nullptr || width <= 0 || height <= 0 || !Is32BitBitmap(picture, -1, -1)) return;
    // Is32BitBitmap has just succeeded, so this call fills info.
    GetObject(picture, sizeof info, &info);
    try {
        const UniqueMemoryDC memory(CreateCompatibleDC(nullptr));
        // One uint32 per pixel: 1920 by 1080 gives 2,073,600 entries, about 8 MB, hence the
        // bad_alloc handler.
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(info.bmWidth) * info.bmHeight);
        // Top-down, so row 0 of rows is the picture's top row, the same layout the frame uses.
        BITMAPINFO format = TopDown32BitFormat(info.bmWidth, info.bmHeight);
        // All bmHeight scan lines must come back; a partial read leaves the members untouched and
        // the composer on the BitBlt path.
        if (GetDIBits(memory.get(), picture, 0, info.bmHeight, rows.data(), &format, DIB_RGB_COLORS) != info.bmHeight)
            return;
        // The members are set only after a full read, so a non-empty pictureRows_ always comes
        // with a valid picture size.
        pictureRows_ = std::move(rows);
        pictureWidth_ = info.bmWidth;
        pictureHeight_ = info.bmHeight;
    } catch (const std::bad_alloc&) {
        pictureRows_.clear();  // BitBlt from the picture instead
    }
}

bool FlyingTileComposer::EnsureFrame() {
    // frameSelected_ is engaged only once frame_ and frameDC_ both exist and the frame is
    // selected.
    if (frameSelected_) return true;
    DibSection frame(TopDown32BitFormat(width_, height_));
    UniqueMemoryDC frameDC(CreateCompatibleDC(nullptr));
    // Nothing is stored on failure, so the next frame tries again, and Compose meanwhile uses
    // BitBlt.
    if (!frame || !frameDC) return false;
    frame_ = std::move(frame);
    frameDC_ = std::move(frameDC);
    // Selected last, once the members already own the DC and bitmap that the guard refers to.
    frameSelected_.emplace(frameDC_.get(), frame_.get());
    return true;
}

bool FlyingTileComposer::CopiesRows(HDC target) const {
    // Unlike the constructor's call, this one checks the size: the target's bitmap must be exactly
    // width_ by height_.
    return !pictureRows_.empty() &&
           Is32BitBitmap(static_cast<HBITMAP>(GetCurrentObject(target, OBJ_BITMAP)), width_, height_);
}

bool FlyingTileComposer::ComposeInto(const PixelRows& pixels, const TileGrid& grid,
                                     const std::vector<FlyingTile>& tiles) {
    // rowBytes must be exactly width_ * 4 (positive, no padding), because ComposeRows finds frame
    // row y at y * width_ pixels from the top; 1919 pixels need 7676 bytes.
    const bool frameRows = pixels && pixels.bitsPerPixel == 32 && pixels.width == width_ &&
                           pixels.height == height_ && pixels.rowBytes == std::ptrdiff_t{width_} * 4;
    // CopyTileRows indexes the picture by srcX and srcY without checks, so out-of-range tiles must
    // be turned away here.
    if (pictureRows_.empty() || !frameRows || !TilesInsidePicture(grid, tiles)) return false;
    ComposeRows(reinterpret_cast<std::uint32_t*>(pixels.top), grid, tiles);
    return true;
}

void FlyingTileComposer::Compose(HDC target, const TileGrid& grid, const std::vector<FlyingTile>& tiles) {
    // The cheap checks run before EnsureFrame, which may allocate.
    if (CopiesRows(target) && TilesInsidePicture(grid, tiles) && EnsureFrame()) {
        {
            // The block ends direct access to the frame's pixels before BitBlt reads them through
            // frameDC_.
            const DirectPixels frame(frame_);  // the last frame's copy out of it has landed
            ComposeRows(reinterpret_cast<std::uint32_t*>(frame.rows().top), grid, tiles);
        }
        BitBlt(target, 0, 0, width_, height_, frameDC_.get(), 0, 0, SRCCOPY);
        return;
    }
    ComposeWithBitBlt(target, grid, tiles);
}

bool FlyingTileComposer::TilesInsidePicture(const TileGrid& grid, const std::vector<FlyingTile>& tiles) const {
    // A tile that is empty or larger than the picture cannot be read from it, so only an empty
    // tile list passes.
    if (grid.tileWidth <= 0 || grid.tileHeight <= 0 || grid.tileWidth > pictureWidth_ ||
        grid.tileHeight > pictureHeight_)
        return tiles.empty();
    // Largest valid source corner: a picture 1920 wide with 64-pixel tiles gives lastX 1856.
    const std::int32_t lastX = pictureWidth_ - grid.tileWidth;
    const std::int32_t lastY = pictureHeight_ - grid.tileHeight;
    for (const FlyingTile& tile : tiles)
        if (tile.srcX < 0 || tile.srcY < 0 || tile.srcX > lastX || tile.srcY > lastY) return false;
    return true;
}

void FlyingTileComposer::EnsureTileBlocks(const TileGrid& grid) {
    // Blocks are cached per tile size; the starting 0 by 0 means any real grid builds them on
    // first use.
    if (grid.tileWidth == blockWidth_ && grid.tileHeight == blockHeight_) return;
    // Cleared first, so a failure below leaves no blocks cut for the old size.
    tileBlocks_.clear();
    blockWidth_ = grid.tileWidth;
    blockHeight_ = grid.tileHeight;
    blockColumns_ = blockRows_ = 0;
    try {
        // No cell anywhere until the blocks are made.
        blockColumnAt_.assign(static_cast<std::size_t>(pictureWidth_), -1);
        blockRowAt_.assign(static_cast<std::size_t>(pictureHeight_), -1);
    } catch (const std::bad_alloc&) {
        blockColumnAt_.clear();  // the tiles are copied from the picture's rows
        blockRowAt_.clear();
        return;
    }
    // With the tables all -1, tiles of a non-positive size are read from the picture's rows.
    if (grid.tileWidth <= 0 || grid.tileHeight <= 0) return;
    // Partial cells at the right and bottom get no block: 1920 / 100 gives 19 columns, and the
    // last 20 pixels are read from the picture's rows.
    const int columns = pictureWidth_ / grid.tileWidth;
    const int rows = pictureHeight_ / grid.tileHeight;
    const std::size_t blockSize = static_cast<std::size_t>(grid.tileWidth) * grid.tileHeight;
    try {
        tileBlocks_.resize(blockSize * columns * rows);
    } catch (const std::bad_alloc&) {
        // The tables are still all -1, so no tile looks for a block.
        return;  // the tiles are copied from the picture's rows
    }
    blockColumns_ = columns;
    blockRows_ = rows;
    // Only the pixel column where a whole cell starts gets an index; a tile whose srcX is anywhere
    // else finds -1.
    for (int column = 0; column < columns; ++column)
        blockColumnAt_[static_cast<std::size_t>(column) * grid.tileWidth] = column;
    for (int row = 0; row < rows; ++row) blockRowAt_[static_cast<std::size_t>(row) * grid.tileHeight] = row;
    std::uint32_t* block = tileBlocks_.data();
    // Blocks go column after column, index column * rows + row, the order CopyTileRows reads and
    // tiles are drawn; each block holds tileHeight rows of tileWidth pixels.
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const std::uint32_t* source = pictureRows_.data() +
                                          static_cast<std::size_t>(row) * grid.tileHeight * pictureWidth_ +
                                          static_cast<std::size_t>(column) * grid.tileWidth;
            for (int y = 0; y < grid.tileHeight; ++y, source += pictureWidth_, block += grid.tileWidth)
                std::memcpy(block, source, grid.tileWidth * sizeof *source);
        }
    }
}

void FlyingTileComposer::ComposeRows(std::uint32_t* frameRows, const TileGrid& grid,
                                     const std::vector<FlyingTile>& tiles) {
    EnsureTileBlocks(grid);
    const std::size_t frameWidth = static_cast<std::size_t>(width_);
    // The frame is built band after band of rows, each band black and then
    // every tile's part of it, in order: a band stays in the cache while its
    // tiles are copied in, where a whole frame would not. So first the tiles
    // of each band, in drawing order. Small tiles are built in one pass:
    // sorting tens of thousands of them into bands costs more than it saves.
    const int bandCount = (height_ + kBandRows - 1) / kBandRows;
    // 16 by 16 tiles (256 pixels) are banded; 15 by 16 are not.
    bool banded = grid.tileWidth * grid.tileHeight >= kBandedTileArea;
    if (banded) {
        try {
            bandTiles_.resize(static_cast<std::size_t>(bandCount));
            // The band lists are emptied but kept, so their capacity is reused from frame to
            // frame.
            for (std::vector<std::uint32_t>& band : bandTiles_) band.clear();
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                const std::int64_t top = std::max<std::int64_t>(tiles[i].y, 0);
                const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{tiles[i].y} + grid.tileHeight, height_);
                const std::int64_t left = std::max<std::int64_t>(tiles[i].x, 0);
                const std::int64_t right = std::min<std::int64_t>(std::int64_t{tiles[i].x} + grid.tileWidth, width_);
                // Clipped to the frame in 64 bits; a tile wholly outside joins no band.
                if (left >= right || top >= bottom) continue;
                // A tile joins every band it overlaps: y = 10 with height 32 covers rows 10 to 41,
                // so bands 0, 1 and 2.
                for (std::int64_t band = top / kBandRows; band <= (bottom - 1) / kBandRows; ++band)
                    bandTiles_[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
            }
        } catch (const std::bad_alloc&) {
            // Some band lists may be half filled, but the one-pass branch does not read them.
            banded = false;  // the frame as one band
        }
    }
    if (!banded) {
        FillBlack(frameRows, frameWidth * static_cast<std::size_t>(height_));
        for (const FlyingTile& tile : tiles) CopyTileRows(frameRows, grid, tile, 0, height_);
        return;
    }
    for (int band = 0; band < bandCount; ++band) {
        const int bandTop = band * kBandRows;
        // Only the last band can be short.
        const int bandBottom = std::min(bandTop + kBandRows, height_);
        FillBlack(frameRows + static_cast<std::size_t>(bandTop) * frameWidth,
                  static_cast<std::size_t>(bandBottom - bandTop) * frameWidth);
        // Indexes were added in rising order, so within each band a later tile still covers an
        // earlier one.
        for (const std::uint32_t i : bandTiles_[static_cast<std::size_t>(band)])
            CopyTileRows(frameRows, grid, tiles[i], bandTop, bandBottom);
    }
}

void FlyingTileComposer::CopyTileRows(std::uint32_t* frameRows, const TileGrid& grid, const FlyingTile& tile,
                                      int bandTop, int bandBottom) const {
    // The part of the tile inside the frame and the band, in frame
    // coordinates; 64 bits so that no far-flung tile overflows.
    const std::int64_t left = std::max<std::int64_t>(tile.x, 0);
    const std::int64_t top = std::max<std::int64_t>(tile.y, bandTop);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{tile.x} + grid.tileWidth, width_);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{tile.y} + grid.tileHeight, bandBottom);
    // Nothing to copy when the tile lies outside the frame or this band.
    if (left >= right || top >= bottom) return;
    const std::size_t frameWidth = static_cast<std::size_t>(width_);
    const std::size_t count = static_cast<std::size_t>(right - left);
    const std::size_t rows = static_cast<std::size_t>(bottom - top);
    // Offsets into the tile of its first visible pixel: tile.x = -5 gives left 0 and skipX 5.
    const std::size_t skipX = static_cast<std::size_t>(left - tile.x);
    const std::size_t skipY = static_cast<std::size_t>(top - tile.y);
    // A tile from its home cell comes from the cell's block, where its rows
    // follow each other; any other from the picture's rows.
    // (The cells come from tables: a division for every tile costs more
    // than copying the smallest ones.)
    const std::uint32_t* source;
    std::size_t sourceWidth;
    // The tables are empty after a bad_alloc in EnsureTileBlocks.
    const bool blocks = !blockColumnAt_.empty() && !blockRowAt_.empty();
    // TilesInsidePicture has kept srcX and srcY inside the picture, and the tables have one entry
    // per picture column and row.
    const std::int32_t column = blocks ? blockColumnAt_[static_cast<std::size_t>(tile.srcX)] : -1;
    const std::int32_t row = blocks ? blockRowAt_[static_cast<std::size_t>(tile.srcY)] : -1;
    // Both are set only when the source starts exactly at the corner of a whole cell.
    if (column >= 0 && row >= 0) {
        sourceWidth = static_cast<std::size_t>(grid.tileWidth);
        // Block column * blockRows_ + row, each tileWidth * tileHeight pixels; inside it, rows are
        // tileWidth apart.
        source = tileBlocks_.data() +
                 (static_cast<std::size_t>(column) * blockRows_ + row) * sourceWidth * grid.tileHeight +
                 skipY * sourceWidth + skipX;
    } else {
        // In the picture, rows are pictureWidth_ apart.
        sourceWidth = static_cast<std::size_t>(pictureWidth_);
        source = pictureRows_.data() + (static_cast<std::size_t>(tile.srcY) + skipY) * sourceWidth +
                 static_cast<std::size_t>(tile.srcX) + skipX;
    }
    std::uint32_t* destination =
        frameRows + static_cast<std::size_t>(top) * frameWidth + static_cast<std::size_t>(left);
    CopyPixelRows(destination, frameWidth, source, sourceWidth, count, rows);
}

void FlyingTileComposer::ComposeWithBitBlt(HDC target, const TileGrid& grid,
                                           const std::vector<FlyingTile>& tiles) const {
    // Without a picture the DC is null, and ComposeFlyingTiles then only fills black.
    const UniqueMemoryDC memory(picture_ ? CreateCompatibleDC(nullptr) : nullptr);
    // The picture is selected into the memory DC only for this call.
    const SelectionGuard select(memory.get(), picture_);
    ComposeFlyingTiles(target, memory.get(), width_, height_, grid, tiles);
}
