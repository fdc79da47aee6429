/*
 * Builds a maze by growing walls from posts, walks it, and picks its colours. Each cell holds a
 * mask of wall and visit bits. Posts are cell corners that walls may still grow from, kept in a
 * list, with marks that also cover a ring just outside the grid. StartGeneration runs after Resize
 * or Clear, then GrowSegment adds one segment per call. VadiWalker follows the walls through the
 * same cells and uses their visit bits to switch between painting and erasing.
 */
#include "VadiMaze.h"

#include <algorithm>

// Tries cell widths from width down to wall (never below 1), after one wall's thickness is
// subtracted from the client. The first width that gives at least kMinMazeCells cells each way
// wins; for example a 100-pixel client with wall 2 and width 10 gives 98/10 = 9 columns. If no
// width fits, the grid is 0 by 0 at the requested width.
VadiGridSize FitVadiGrid(int clientWidth, int clientHeight, int width, int wall) {
    for (int w = width; w >= wall && w >= 1; --w) {
        const int columns = (clientWidth - wall) / w;
        const int rows = (clientHeight - wall) / w;
        if (columns >= kMinMazeCells && rows >= kMinMazeCells) return {columns, rows, w};
    }
    return {0, 0, width};
}

void VadiMaze::Resize(int columns, int rows) {
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
    // Posts sit on cell corners, so there are (columns+1)(rows+1) of them, plus one spare slot.
    // Marks also cover the ring at -1 and columns+1, hence columns+3 by rows+3.
    posts_.assign(static_cast<std::size_t>(columns_ + 1) * static_cast<std::size_t>(rows_ + 1) + 1, GridPoint{});
    postMarks_.assign(static_cast<std::size_t>(columns_ + 3) * static_cast<std::size_t>(rows_ + 3), 0);
    postCount_ = 0;
    stretchGrowing_ = false;
}

void VadiMaze::Clear() {
    std::fill(cells_.begin(), cells_.end(), std::uint8_t{0});
    std::fill(postMarks_.begin(), postMarks_.end(), std::uint8_t{0});
    postCount_ = 0;
    stretchGrowing_ = false;
}

void VadiMaze::PushPost(int x, int y) {
    posts_[static_cast<std::size_t>(postCount_)] = {x, y};
    MarkPost(x, y);
    ++postCount_;
}

bool VadiMaze::PopRandomPost(CrtRandom& random, GridPoint& post) {
    if (postCount_ == 0) return false;
    const int last = --postCount_;
    // For Next below 32768, k falls in [0, last) and the last post moves into the popped slot.
    // With one post left, k and last are both 0.
    const int k = static_cast<int>(random.Next() / 32768.0 * last);
    post = posts_[static_cast<std::size_t>(k)];
    posts_[static_cast<std::size_t>(k)] = posts_[static_cast<std::size_t>(last)];
    return true;
}

void VadiMaze::StartGeneration() {
    if (empty()) return;
    const int lastColumn = columns_ - 1;
    const int lastRow = rows_ - 1;
    // The frame: no left wall at the entrance, no right wall at the exit.
    cell(0, 0) = kTopWall;
    cell(0, lastRow) = kBottomWall;
    for (int x = 1; x <= lastColumn; ++x) {
        cell(x, 0) = kTopWall;
        cell(x, lastRow) = kBottomWall;
    }
    // Left walls start at row 1 and right walls stop one row short, which leaves those two
    // openings.
    for (int y = 1; y <= lastRow; ++y) {
        cell(0, y) |= kLeftWall;
        cell(lastColumn, y - 1) |= kRightWall;
    }
    // Every border post carries the frame; walls may grow from each.
    for (int x = 0; x <= columns_; ++x) {
        // Pushing marks each border post, so no wall grows onto the frame. The corners come from
        // this loop only: 2(columns+1) + 2(rows-1) posts in all.
        PushPost(x, 0);
        PushPost(x, rows_);
    }
    for (int y = 1; y < rows_; ++y) {
        PushPost(0, y);
        PushPost(columns_, y);
    }
    // A ring of marked posts outside the grid.
    for (int x = -1; x <= columns_ + 1; ++x) {
        MarkPost(x, -1);
        MarkPost(x, rows_ + 1);
    }
    for (int y = 0; y <= rows_; ++y) {
        MarkPost(-1, y);
        MarkPost(columns_ + 1, y);
    }
    stretchGrowing_ = false;
}

bool VadiMaze::GrowSegment(CrtRandom& random, VadiSegment& segment) {
    for (;;) {
        if (!stretchGrowing_) {
            if (!PopRandomPost(random, current_)) return false;
            stretchGrowing_ = true;
        }
        // Picks one of 24 direction orders and tries it from its end. The first direction whose
        // target post is unmarked sets its two wall bits in the cells it names, and the stretch
        // carries on from that post.
        const auto& order = DirectionOrders[static_cast<std::size_t>(random.Next() * (1.0 / 32768) * 24)];
        for (auto u = order.rbegin(); u != order.rend(); ++u) {
            const GrowthDirection& direction = kGrowthDirections[*u];
            const GridPoint from = current_;
            const GridPoint to{from.x + direction.dx, from.y + direction.dy};
            if (PostMarked(to.x, to.y)) continue;
            const GridPoint first{from.x + direction.firstX, from.y + direction.firstY};
            const GridPoint second{from.x + direction.secondX, from.y + direction.secondY};
            cell(first.x, first.y) |= direction.firstBit;
            cell(second.x, second.y) |= direction.secondBit;
            segment = {from, to, {first, second}};
            current_ = to;
            PushPost(to.x, to.y);
            return true;
        }
        stretchGrowing_ = false;  // boxed in: start a new stretch
    }
}

VadiStep VadiWalker::Step() {
    std::uint8_t& here = maze_.cell(x_, y_);
    const std::uint8_t g = here;
    const int right = (heading_ + 3) % 4;
    const int left = (heading_ + 1) % 4;
    // In m, bit 1 means a wall ahead, bit 2 a wall to the right and bit 4 one to the left.
    const int m = ((g & kWalkHeadings[static_cast<std::size_t>(heading_)].wallAhead) ? 1 : 0) |
                  ((g & kWalkHeadings[static_cast<std::size_t>(right)].wallAhead) ? 2 : 0) |
                  ((g & kWalkHeadings[static_cast<std::size_t>(left)].wallAhead) ? 4 : 0);
    switch (m) {
    case 3:  // only left open
        heading_ = left;
        break;
    case 5:  // only right open
        heading_ = right;
        break;
    case 6:  // only ahead open
        break;
    case 7:  // dead end: back out, wiping the branch (or painting again)
        heading_ = (heading_ + 2) % 4;
        erasing_ = !erasing_;
        break;
    // Here m is 0, 1, 2 or 4. A second pass through the junction, or a third through a four-way
    // one, turns erasing off. The walker turns right if that side is open; otherwise, with m of 2,
    // it goes straight on.
    default:  // a junction of three or four ways
        if (g & kReachedThrice) {
        } else if (g & kReachedTwice) {
            if (m == 0) {
                here |= kReachedThrice;
                erasing_ = false;
            }
        } else if (g & kReachedOnce) {
            here |= kReachedTwice;
            erasing_ = false;
        } else {
            here |= kReachedOnce;
        }
        if ((m & 2) == 0) heading_ = right;
        break;
    }

    const WalkHeading& step = kWalkHeadings[static_cast<std::size_t>(heading_)];
    const GridPoint from{x_, y_};
    const GridPoint to{x_ + step.dx, y_ + step.dy};
    // A step out of the grid, as through an opening of the frame, blocks the walker and returns a
    // step to the same cell.
    if (!maze_.InGrid(to.x, to.y)) {
        blocked_ = true;
        return {from, false, from, false};
    }
    x_ = to.x;
    y_ = to.y;
    return {from, erasing_, to, !erasing_};
}

bool AcceptableWallColor(int r, int g, int b) { return r * r + g * g + b * b >= kMinBrightness; }

bool AcceptableTrailColor(int r, int g, int b, std::uint32_t wallColor) {
    const int s = r * r + g * g + b * b;
    if (s >= kMinBrightness) return true;
    const int wallR = static_cast<int>(wallColor & 0xFF);
    const int wallG = static_cast<int>((wallColor >> 8) & 0xFF);
    const int wallB = static_cast<int>((wallColor >> 16) & 0xFF);
    // This has the shape of the squared distance |c−w|² = |c|² − 2c·w + |w|², with kWhiteLength in
    // place of |w|². The wall colour is unpacked with red in the low byte, as DrawColor packs it.
    return s - 2 * (r * wallR + g * wallG + b * wallB) + kWhiteLength >= kMinBrightness;
}

namespace {

template <typename Accept>
std::uint32_t DrawColor(CrtRandom& random, Accept accept) {
    // Keeps drawing the low bytes of red, green and blue until accept takes them.
    for (;;) {
        const int r = random.Next() & 0xFF;
        const int g = random.Next() & 0xFF;
        const int b = random.Next() & 0xFF;
        if (accept(r, g, b))
            return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
                   static_cast<std::uint32_t>(b) << 16;
    }
}

}  // namespace

void PickRandomColors(VadiSettings& settings, CrtRandom& random) {
    // The wall colour is drawn first, so the corridor colour is checked against the new wall
    // colour.
    if (settings.wallColorType == 1) settings.wallColor = DrawColor(random, AcceptableWallColor);
    if (settings.corridorColorType == 1) {
        const std::uint32_t wall = settings.wallColor;
        settings.corridorColor =
            DrawColor(random, [wall](int r, int g, int b) { return AcceptableTrailColor(r, g, b, wall); });
    }
}
