#pragma once
// Helpers for the maze tests: generated mazes, mazes drawn as text, and the
// passages between cells.

#include <cstdint>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

#include "VadiMaze.h"

// Shown by the test framework when points differ.
inline std::ostream& operator<<(std::ostream& out, const GridPoint& p) { return out << "(" << p.x << "," << p.y << ")"; }

namespace maze_test {

// Sizes from the smallest maze to the largest screen at the smallest width.
struct MazeSize {
    int columns;
    int rows;
};
inline const MazeSize kSizes[] = {{4, 4}, {5, 4}, {4, 9}, {18, 13}, {37, 23}, {127, 95}};

// A finished maze, with the segments in the order they grew.
inline VadiMaze GenerateMaze(int columns, int rows, std::uint32_t seed, std::vector<VadiSegment>* segments = nullptr) {
    VadiMaze maze;
    maze.Resize(columns, rows);
    CrtRandom random(seed);
    maze.StartGeneration();
    VadiSegment segment{};
    while (maze.GrowSegment(random, segment))
        if (segments != nullptr) segments->push_back(segment);
    return maze;
}

// A maze drawn as text, one line of "+--+" per row of posts and one line of
// "|  " per row of cells:
//   "+--+--+",
//   "      |",
//   "+  +--+",
//   "|      ",
//   "+--+--+",
// Walls are recorded on both sides.
inline VadiMaze MazeFromPicture(const std::vector<std::string>& picture) {
    const int columns = static_cast<int>(picture[0].size() / 3);
    const int rows = static_cast<int>(picture.size() / 2);
    VadiMaze maze;
    maze.Resize(columns, rows);
    const auto at = [&](std::size_t line, int column) {
        const std::string& text = picture[line];
        return static_cast<std::size_t>(column) < text.size() ? text[static_cast<std::size_t>(column)] : ' ';
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            std::uint8_t bits = 0;
            if (at(2 * y, 3 * x + 1) == '-') bits |= kTopWall;
            if (at(2 * y + 1, 3 * x) == '|') bits |= kLeftWall;
            if (at(2 * y + 2, 3 * x + 1) == '-') bits |= kBottomWall;
            if (at(2 * y + 1, 3 * x + 3) == '|') bits |= kRightWall;
            maze.cell(x, y) = bits;
        }
    }
    return maze;
}

// True when the side of the cell in walk heading e has no wall and leads to
// another cell of the grid.
inline bool Passage(const VadiMaze& maze, int x, int y, int e) {
    const WalkHeading& heading = kWalkHeadings[static_cast<std::size_t>(e)];
    return (maze.cell(x, y) & heading.wallAhead) == 0 && maze.InGrid(x + heading.dx, y + heading.dy);
}

// Cells reachable from (0, 0), and each cell's predecessor on the way there.
struct Reach {
    int reached = 0;
    std::vector<int> previous;  // index y * columns + x; -1 at the start and where unreached
};

inline Reach ReachFromEntrance(const VadiMaze& maze) {
    Reach reach;
    const int columns = maze.columns();
    std::vector<bool> seen(static_cast<std::size_t>(columns * maze.rows()), false);
    reach.previous.assign(seen.size(), -1);
    std::queue<GridPoint> queue;
    queue.push({0, 0});
    seen[0] = true;
    while (!queue.empty()) {
        const GridPoint p = queue.front();
        queue.pop();
        ++reach.reached;
        for (int e = 0; e < 4; ++e) {
            if (!Passage(maze, p.x, p.y, e)) continue;
            const int nx = p.x + kWalkHeadings[static_cast<std::size_t>(e)].dx;
            const int ny = p.y + kWalkHeadings[static_cast<std::size_t>(e)].dy;
            const auto index = static_cast<std::size_t>(ny * columns + nx);
            if (seen[index]) continue;
            seen[index] = true;
            reach.previous[index] = p.y * columns + p.x;
            queue.push({nx, ny});
        }
    }
    return reach;
}

// Cells of the way from the entrance cell to the exit cell, as flags by index.
inline std::vector<bool> WayToExit(const VadiMaze& maze) {
    const Reach reach = ReachFromEntrance(maze);
    std::vector<bool> onWay(reach.previous.size(), false);
    int index = maze.rows() * maze.columns() - 1;
    while (index >= 0) {
        onWay[static_cast<std::size_t>(index)] = true;
        index = reach.previous[static_cast<std::size_t>(index)];
    }
    return onWay;
}

}  // namespace maze_test
