// The grid, the post list and the growth of the walls, natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "MazeTestSupport.h"

namespace {

using namespace maze_test;

TEST(FitVadiGridTest, LowersTheWidthUntilFourByFourCellsFit) {
    const struct {
        int clientWidth, clientHeight, width;
        VadiGridSize expected;
    } cases[] = {
        {1024, 768, 8, {127, 95, 8}},    // frame lines at 1016 and 760
        {152, 112, 32, {5, 4, 27}},      // a preview lowers a large width
        {152, 112, 8, {18, 13, 8}},      // and keeps a small one
        {1920, 1080, 4, {479, 269, 4}},  // the largest maze
        {33, 33, 8, {4, 4, 8}},          // exactly 4 by 4 plus the frame line
        {32, 400, 8, {4, 57, 7}},        // one pixel short at width 8
        {5, 5, 32, {4, 4, 1}},           // the smallest area that fits any maze
        {4, 768, 8, {0, 0, 8}},          // too narrow at every width
        {1024, 4, 8, {0, 0, 8}},
        {1, 1, 32, {0, 0, 32}},
        {0, 0, 4, {0, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << " by " << c.clientHeight << " at width " << c.width);
        const VadiGridSize size = FitVadiGrid(c.clientWidth, c.clientHeight, c.width);
        EXPECT_EQ(c.expected.columns, size.columns);
        EXPECT_EQ(c.expected.rows, size.rows);
        EXPECT_EQ(c.expected.width, size.width);
    }
}

TEST(FitVadiGridTest, KeepsRoomForTheFrameWallsOfEveryThickness) {
    // The same screen at 100% to 200% (the width and the walls scaled by the
    // saver) gives the same maze; a thick wall needs its pixels below and
    // right of the last cells.
    const struct {
        int clientWidth, clientHeight, width, wall;
        VadiGridSize expected;
    } cases[] = {
        {1024, 768, 8, 1, {127, 95, 8}},
        {1280, 960, 10, 1, {127, 95, 10}},    // 125%: walls of 1.25 round to 1
        {1536, 1152, 12, 2, {127, 95, 12}},   // 150%
        {1792, 1344, 14, 2, {127, 95, 14}},   // 175%
        {2048, 1536, 16, 2, {127, 95, 16}},   // 200%
        {66, 66, 16, 2, {4, 4, 16}},          // exactly 4 by 4 and the frame
        {65, 400, 16, 2, {4, 26, 15}},        // one pixel short at 16
        {10, 10, 64, 2, {4, 4, 2}},           // lowered down to the wall's thickness
        {9, 9, 64, 2, {0, 0, 64}},            // but never thinner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << " by " << c.clientHeight << " at width " << c.width
                                        << ", walls " << c.wall);
        const VadiGridSize size = FitVadiGrid(c.clientWidth, c.clientHeight, c.width, c.wall);
        EXPECT_EQ(c.expected.columns, size.columns);
        EXPECT_EQ(c.expected.rows, size.rows);
        EXPECT_EQ(c.expected.width, size.width);
    }
}

TEST(DirectionOrdersTest, AreTheTwentyFourOrdersInLexicographicOrder) {
    std::array<std::uint8_t, 4> order{0, 1, 2, 3};
    for (std::size_t row = 0; row < DirectionOrders.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(order, DirectionOrders[row]);
        std::next_permutation(order.begin(), order.end());
    }
}

class PostListTest : public ::testing::Test {
protected:
    void SetUp() override { maze.Resize(4, 4); }
    VadiMaze maze;
    CrtRandom random{7};
};

TEST_F(PostListTest, EmptyListGivesNothingAndDrawsNoNumber) {
    GridPoint post{-5, -5};
    EXPECT_FALSE(maze.PopRandomPost(random, post));
    EXPECT_EQ((GridPoint{-5, -5}), post);
    EXPECT_EQ(0, maze.postCount());
    CrtRandom untouched{7};
    EXPECT_EQ(untouched.Next(), random.Next());
}

TEST_F(PostListTest, PushMarksThePost) {
    EXPECT_FALSE(maze.PostMarked(2, 3));
    maze.PushPost(2, 3);
    EXPECT_TRUE(maze.PostMarked(2, 3));
    EXPECT_EQ(1, maze.postCount());
    EXPECT_EQ((GridPoint{2, 3}), maze.post(0));
}

TEST_F(PostListTest, ASingleEntryIsReturnedAndTheListEmpties) {
    maze.PushPost(1, 2);
    GridPoint post{};
    ASSERT_TRUE(maze.PopRandomPost(random, post));
    EXPECT_EQ((GridPoint{1, 2}), post);
    EXPECT_EQ(0, maze.postCount());
    EXPECT_TRUE(maze.PostMarked(1, 2)) << "leaving the list keeps the mark";
}

TEST_F(PostListTest, TakesOneOfAllButTheLastAndFillsTheGapWithTheLast) {
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        maze.Resize(4, 4);
        const GridPoint entries[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
        for (const GridPoint& p : entries) maze.PushPost(p.x, p.y);
        random.Seed(seed);
        CrtRandom expected(seed);
        const int k = static_cast<int>(expected.Next() / 32768.0 * 4);

        GridPoint post{};
        ASSERT_TRUE(maze.PopRandomPost(random, post));
        EXPECT_EQ(entries[k], post);
        ASSERT_EQ(4, maze.postCount());
        std::vector<GridPoint> rest(entries, entries + 4);
        rest[static_cast<std::size_t>(k)] = entries[4];
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rest[static_cast<std::size_t>(i)], maze.post(i));
    }
}

// The frame, the post list and the marks before the first segment.
TEST(StartGenerationTest, FramesTheGridWithEntranceAndExitOpen) {
    VadiMaze maze;
    maze.Resize(5, 4);
    maze.StartGeneration();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
            std::uint8_t expected = 0;
            if (y == 0) expected |= kTopWall;
            if (y == 3) expected |= kBottomWall;
            if (x == 0 && y != 0) expected |= kLeftWall;
            if (x == 4 && y != 3) expected |= kRightWall;
            EXPECT_EQ(expected, maze.cell(x, y));
        }
    }
    EXPECT_EQ(2 * 6 + 2 * 3, maze.postCount()) << "every border post, once";
    for (int y = -1; y <= 5; ++y) {
        for (int x = -1; x <= 6; ++x) {
            const bool interior = x >= 1 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(!interior, maze.PostMarked(x, y)) << "post " << x << "," << y;
        }
    }
}

// The walls of a generated maze, checked over many seeds and sizes.
TEST(GenerationTest, GrowsATreeOfWallsHangingOnTheFrame) {
    for (const MazeSize& size : kSizes) {
        const int seeds = size.columns * size.rows > 2000 ? 5 : 100;
        for (int seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << size.columns << " by " << size.rows << ", seed " << seed);
            std::vector<VadiSegment> segments;
            const VadiMaze maze = GenerateMaze(size.columns, size.rows, static_cast<std::uint32_t>(seed), &segments);
            const int cellCount = size.columns * size.rows;

            // Each segment joins a marked post to one marked by it alone.
            std::set<std::pair<int, int>> marked;
            for (int x = 0; x <= size.columns; ++x) marked.insert({x, 0}), marked.insert({x, size.rows});
            for (int y = 0; y <= size.rows; ++y) marked.insert({0, y}), marked.insert({size.columns, y});
            for (const VadiSegment& s : segments) {
                EXPECT_EQ(1, std::abs(s.to.x - s.from.x) + std::abs(s.to.y - s.from.y));
                EXPECT_TRUE(marked.count({s.from.x, s.from.y})) << "grows from a marked post";
                EXPECT_TRUE(marked.insert({s.to.x, s.to.y}).second) << "into an unmarked post";
            }
            // Every interior post ends marked, so every segment there could be.
            for (int y = 1; y < size.rows; ++y)
                for (int x = 1; x < size.columns; ++x) ASSERT_TRUE(maze.PostMarked(x, y)) << x << "," << y;
            EXPECT_EQ(static_cast<std::size_t>((size.columns - 1) * (size.rows - 1)), segments.size());
            EXPECT_EQ(0, maze.postCount()) << "the list ends empty";

            // Walls agree on both sides; the frame is whole but for entrance and exit.
            for (int y = 0; y < size.rows; ++y) {
                for (int x = 0; x < size.columns; ++x) {
                    const std::uint8_t g = maze.cell(x, y);
                    EXPECT_EQ(0, g & ~0x0F);
                    const bool right = (g & kRightWall) != 0, bottom = (g & kBottomWall) != 0;
                    const bool left = (g & kLeftWall) != 0, top = (g & kTopWall) != 0;
                    EXPECT_EQ(x + 1 < size.columns ? (maze.cell(x + 1, y) & kLeftWall) != 0 : y != size.rows - 1,
                              right);
                    EXPECT_EQ(y + 1 < size.rows ? (maze.cell(x, y + 1) & kTopWall) != 0 : true, bottom);
                    EXPECT_TRUE(y != 0 || top);
                    EXPECT_TRUE(x != 0 || left == (y != 0));
                }
            }
            EXPECT_NE(kRightWall | kBottomWall, maze.cell(0, 0) & (kRightWall | kBottomWall));

            // A spanning tree of passages: all cells reached, with cells - 1
            // passages, so exactly one way joins any two cells.
            int passages = 0;
            for (int y = 0; y < size.rows; ++y)
                for (int x = 0; x < size.columns; ++x) passages += Passage(maze, x, y, 0) + Passage(maze, x, y, 3);
            EXPECT_EQ(cellCount, ReachFromEntrance(maze).reached);
            EXPECT_EQ(cellCount - 1, passages);
        }
    }
}

// Redrawing the two cells of every segment on top of the frame shows every
// wall: nothing is left out of the cells a segment reports.
TEST(GenerationTest, ReportsEveryCellWhoseDrawnWallsChange) {
    for (int seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        VadiMaze maze;
        maze.Resize(9, 6);
        CrtRandom random(static_cast<std::uint32_t>(seed));
        maze.StartGeneration();
        std::vector<std::uint8_t> shown(9 * 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) shown[static_cast<std::size_t>(y * 9 + x)] = maze.cell(x, y) & kDrawnWalls;
        VadiSegment segment{};
        while (maze.GrowSegment(random, segment)) {
            for (const GridPoint& c : segment.cells) {
                ASSERT_TRUE(maze.InGrid(c.x, c.y));
                // Both cells touch the post the segment grew from.
                EXPECT_TRUE(c.x == segment.from.x || c.x == segment.from.x - 1);
                EXPECT_TRUE(c.y == segment.from.y || c.y == segment.from.y - 1);
                shown[static_cast<std::size_t>(c.y * 9 + c.x)] = maze.cell(c.x, c.y) & kDrawnWalls;
            }
        }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(maze.cell(x, y) & kDrawnWalls, shown[static_cast<std::size_t>(y * 9 + x)]) << x << "," << y;
    }
}

TEST(GenerationTest, SameSeedSameMazeAndClearStartsAfresh) {
    VadiMaze first = GenerateMaze(12, 9, 42);
    VadiMaze again;
    again.Resize(12, 9);
    CrtRandom random(1);
    again.StartGeneration();
    VadiSegment segment{};
    while (again.GrowSegment(random, segment)) {
    }
    again.Clear();
    random.Seed(42);
    again.StartGeneration();
    while (again.GrowSegment(random, segment)) {
    }
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(first.cell(x, y), again.cell(x, y)) << x << "," << y;
}

TEST(GenerationTest, AnEmptyGridHasNothingToGrow) {
    VadiMaze maze;
    maze.Resize(0, 0);
    CrtRandom random(1);
    maze.StartGeneration();
    VadiSegment segment{};
    EXPECT_FALSE(maze.GrowSegment(random, segment));
}

}  // namespace
