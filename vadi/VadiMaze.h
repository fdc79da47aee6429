#pragma once
// The Vadi maze without the platform: the grid of cells and the posts at their
// corners, the growth of the walls from the outer frame one segment at a time,
// the walker that keeps its right hand on the wall from the entrance to the
// exit, and the random colours. Every operation that changes what is on screen
// reports the cells to redraw; the saver draws them. Random choices come from
// a CrtRandom that the saver seeds once per run, in the order the drawing
// relies on (a post, then a direction; red, green, blue).
//
// Geometry, with W the passage width in pixels: cell (x, y) is the W by W
// square at (x*W, y*W); post (x, y), 0 <= x <= columns, 0 <= y <= rows, is the
// grid corner at (x*W, y*W). A wall joins two neighbouring posts and is drawn
// on the top rows or the left columns of the cell below or right of it (one
// at 100% of display scale, as many as the scale makes of one). The
// entrance is the left side of cell (0, 0), the exit the right side of cell
// (columns - 1, rows - 1).

#include <array>
#include <cstdint>
#include <vector>

#include "VadiSettings.h"
#include "base/Random.h"

struct GridPoint {
    int x;
    int y;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

// Bits of a cell byte. A wall is recorded in both cells it separates.
enum VadiCellBits : std::uint8_t {
    kTopWall = 0x01,
    kLeftWall = 0x02,
    kBottomWall = 0x04,
    kRightWall = 0x08,
    kDrawnWalls = kTopWall | kLeftWall,  // the bits a cell's tile shows
    kReachedOnce = 0x10,                 // junction visit marks of the walk
    kReachedTwice = 0x20,
    kReachedThrice = 0x40,               // only at a crossing of four ways
};

// A maze has at least this many cells across and down.
constexpr int kMinMazeCells = 4;

struct VadiGridSize {
    int columns;
    int rows;
    int width;  // the passage width, lowered until the maze fits
};

// Cells of `width` pixels that fit in the client area, `wall` pixels (the
// thickness of a wall) kept for the right and bottom frame lines. The width is
// lowered one pixel at a time, down to the wall's thickness, until at least 4
// by 4 cells fit. When no width does (a client area under 5 pixels either way
// with walls of 1) the result has 0 columns and 0 rows and the width unchanged.
VadiGridSize FitVadiGrid(int clientWidth, int clientHeight, int width, int wall = 1);

// Directions of growth, u = 0 right, 1 down, 2 left, 3 up.
struct GrowthDirection {
    int dx, dy;                      // from a post to its neighbour
    int firstX, firstY;              // first cell, as an offset from the post
    std::uint8_t firstBit;
    int secondX, secondY;            // second cell
    std::uint8_t secondBit;
};
inline constexpr std::array<GrowthDirection, 4> kGrowthDirections{{
    {+1, 0, 0, -1, kBottomWall, 0, 0, kTopWall},
    {0, +1, 0, 0, kLeftWall, -1, 0, kRightWall},
    {-1, 0, -1, 0, kTopWall, -1, -1, kBottomWall},
    {0, -1, -1, -1, kRightWall, 0, -1, kLeftWall},
}};

// The 24 orders of the four directions, in lexicographic order.
inline constexpr std::array<std::array<std::uint8_t, 4>, 24> DirectionOrders{{
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 3, 2, 1},
    {1, 0, 2, 3}, {1, 0, 3, 2}, {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 3, 2, 0},
    {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 3, 0, 1}, {2, 3, 1, 0},
    {3, 0, 1, 2}, {3, 0, 2, 1}, {3, 1, 0, 2}, {3, 1, 2, 0}, {3, 2, 0, 1}, {3, 2, 1, 0},
}};

// One wall segment: the posts it joins and the two cells whose wall bits it
// set, to be redrawn in this order.
struct VadiSegment {
    GridPoint from;
    GridPoint to;
    std::array<GridPoint, 2> cells;
};

class VadiMaze {
public:
    // Room for columns by rows cells; everything cleared.
    void Resize(int columns, int rows);
    // Zero cells and post marks, empty post list: ready for a new maze.
    void Clear();

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool empty() const { return columns_ == 0 || rows_ == 0; }
    std::uint8_t& cell(int x, int y) { return cells_[static_cast<std::size_t>(y * columns_ + x)]; }
    std::uint8_t cell(int x, int y) const { return cells_[static_cast<std::size_t>(y * columns_ + x)]; }
    bool InGrid(int x, int y) const { return x >= 0 && x < columns_ && y >= 0 && y < rows_; }

    // Post marks: a post is marked once it carries a wall. Posts from -1 to
    // columns + 1 and rows + 1 have a mark; the ones outside the grid are
    // marked by StartGeneration so that walls only grow into interior posts.
    bool PostMarked(int x, int y) const { return postMarks_[MarkIndex(x, y)] != 0; }

    // The list of posts that walls may still grow from.
    int postCount() const { return postCount_; }
    GridPoint post(int index) const { return posts_[static_cast<std::size_t>(index)]; }
    // Appends the post to the list and marks it.
    void PushPost(int x, int y);
    // False, changing nothing, when the list is empty. Otherwise removes one
    // post and returns it: one of all but the last entry, chosen at random
    // (the last entry only when it is the only one); the last entry fills the
    // gap.
    bool PopRandomPost(CrtRandom& random, GridPoint& post);

    // The outer frame in the cells (open at the entrance and the exit), every
    // border post in the list, the posts outside the grid marked.
    void StartGeneration();
    // Grows one wall segment from the newest post of the current stretch, or
    // from a post taken at random from the list when that stretch can grow no
    // further. False when the list is empty: the maze is complete.
    bool GrowSegment(CrtRandom& random, VadiSegment& segment);

private:
    std::size_t MarkIndex(int x, int y) const {
        return static_cast<std::size_t>((y + 1) * (columns_ + 3) + (x + 1));
    }
    void MarkPost(int x, int y) { postMarks_[MarkIndex(x, y)] = 1; }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> cells_;      // row-major, columns by rows
    std::vector<GridPoint> posts_;         // room for every post, plus one
    int postCount_ = 0;
    std::vector<std::uint8_t> postMarks_;  // (columns + 3) by (rows + 3)
    bool stretchGrowing_ = false;          // current_ may grow further
    GridPoint current_{};
};

// Walk headings, e = 0 right, 1 up, 2 left, 3 down.
struct WalkHeading {
    int dx, dy;
    std::uint8_t wallAhead;  // the wall bit in front, in the walker's cell
};
inline constexpr std::array<WalkHeading, 4> kWalkHeadings{{
    {+1, 0, kRightWall},
    {0, -1, kTopWall},
    {-1, 0, kLeftWall},
    {0, +1, kBottomWall},
}};

// One step of the walker: the cell it left and the cell it entered, and what
// to draw in each.
struct VadiStep {
    GridPoint left;
    bool restoreLeft;   // wiping a failed branch: the left cell gets its wall tile back
    GridPoint entered;
    bool paintEntered;  // painting: the entered cell gets the trail tile
};

// Walks a finished maze from cell (0, 0), facing right, keeping its right hand
// on the wall: it prefers right, then straight on, then left, then back. Cells
// are painted as they are entered; from a dead end on, cells are wiped as they
// are left, until the walker is back at the junction the branch began at. The
// junction visit marks go into the maze's cells.
class VadiWalker {
public:
    explicit VadiWalker(VadiMaze& maze) : maze_(maze) {}

    // At the exit cell, or stopped at a side of the grid that a maze with an
    // intact frame never leaves open.
    bool Finished() const { return atExit() || blocked_; }
    bool atExit() const { return x_ == maze_.columns() - 1 && y_ == maze_.rows() - 1; }
    // Turns by the walls around the walker and the visit marks, then moves
    // one cell. Call only while not Finished().
    VadiStep Step();

    GridPoint position() const { return {x_, y_}; }
    int heading() const { return heading_; }
    bool erasing() const { return erasing_; }

private:
    VadiMaze& maze_;
    int x_ = 0;
    int y_ = 0;
    int heading_ = 0;
    bool erasing_ = false;
    bool blocked_ = false;
};

// For each colour type that is 1, a new random colour in the settings (which
// are never saved from here). A random wall colour is at least 192 long in RGB
// space; a random trail colour is that bright, or else passes a distance test
// that takes the wall colour's components but white's length: with white
// walls it is the squared distance from white, at least 192 squared; with
// any other walls it is that distance plus (white's length minus the wall's),
// so a dark trail passes more easily than the distance alone would let it.
void PickRandomColors(VadiSettings& settings, CrtRandom& random);

// The acceptance rules of PickRandomColors, for one triple.
constexpr std::int32_t kMinBrightness = 36864;  // 192 squared
constexpr std::int32_t kWhiteLength = 195075;   // 3 * 255 squared
bool AcceptableWallColor(int r, int g, int b);
bool AcceptableTrailColor(int r, int g, int b, std::uint32_t wallColor);
