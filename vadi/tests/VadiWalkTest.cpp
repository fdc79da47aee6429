// The walker on hand-made and generated mazes, natively.
#include <gtest/gtest.h>

#include "MazeTestSupport.h"

namespace {

using namespace maze_test;

// What the screen shows of each cell while a walk goes on.
enum class Shown { Walls, Trail };

struct WalkRecord {
    std::vector<VadiStep> steps;
    std::vector<Shown> shown;  // by cell index, after the last step
    bool finishedAtExit = false;
};

// Walks to the end, or for at most maxSteps, painting the entrance first as
// the saver does.
WalkRecord Walk(VadiMaze& maze, std::size_t maxSteps) {
    WalkRecord record;
    record.shown.assign(static_cast<std::size_t>(maze.columns() * maze.rows()), Shown::Walls);
    record.shown[0] = Shown::Trail;
    VadiWalker walker(maze);
    while (!walker.Finished() && record.steps.size() < maxSteps) {
        const VadiStep step = walker.Step();
        record.steps.push_back(step);
        if (step.restoreLeft) record.shown[static_cast<std::size_t>(step.left.y * maze.columns() + step.left.x)] = Shown::Walls;
        if (step.paintEntered)
            record.shown[static_cast<std::size_t>(step.entered.y * maze.columns() + step.entered.x)] = Shown::Trail;
    }
    record.finishedAtExit = walker.atExit();
    return record;
}

// Two one-cell dead ends below the top row: one beside the entrance cell,
// one beside the junction (1, 0). The way runs along the top and down.
const std::vector<std::string> kTwoDeadEnds = {
    "+--+--+--+",
    "         |",
    "+  +  +  +",
    "|  |  |   ",
    "+--+--+--+",
};

TEST(WalkTest, DeadEndsArePaintedThenWipedAndTheirJunctionsStayPainted) {
    VadiMaze maze = MazeFromPicture(kTwoDeadEnds);
    const WalkRecord record = Walk(maze, 100);
    const struct {
        GridPoint left;
        bool restoreLeft;
        GridPoint entered;
        bool paintEntered;
    } expected[] = {
        {{0, 0}, false, {0, 1}, true},   // the entrance cell is a junction: right first, down
        {{0, 1}, true, {0, 0}, false},   // dead end: back up, wiping it
        {{0, 0}, false, {1, 0}, true},   // second visit of the junction: painting again
        {{1, 0}, false, {1, 1}, true},   // right first again: down into the dead end
        {{1, 1}, true, {1, 0}, false},   // wiped on the way out
        {{1, 0}, false, {2, 0}, true},   // the junction, reached twice, keeps its paint
        {{2, 0}, false, {2, 1}, true},   // only right open: down into the exit cell
    };
    ASSERT_EQ(std::size(expected), record.steps.size());
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_EQ(expected[i].left, record.steps[i].left);
        EXPECT_EQ(expected[i].restoreLeft, record.steps[i].restoreLeft);
        EXPECT_EQ(expected[i].entered, record.steps[i].entered);
        EXPECT_EQ(expected[i].paintEntered, record.steps[i].paintEntered);
    }
    EXPECT_TRUE(record.finishedAtExit);
    const std::vector<Shown> shown = {Shown::Trail, Shown::Trail, Shown::Trail,
                                      Shown::Walls, Shown::Walls, Shown::Trail};
    EXPECT_EQ(shown, record.shown);
    EXPECT_EQ(kReachedOnce | kReachedTwice, maze.cell(1, 0) & 0x70);
}

// A side branch off the way whose own branches all fail: a junction of three
// ways is wiped as the walker backs out after its second failed branch, a
// crossing of four ways after its third; painting resumes at the junction of
// the way. The way: along the top row, then down the right column.
TEST(WalkTest, AJunctionIsWipedOnceAllItsBranchesFailed) {
    const struct {
        const char* name;
        std::vector<std::string> picture;
        std::uint8_t marks;  // at the junction (1, 1)
    } cases[] = {
        {"three ways",
         {
             "+--+--+--+--+",
             "            |",
             "+--+  +--+  +",
             "|        |  |",
             "+--+--+--+  +",
             "|  |  |  |   ",
             "+--+--+--+--+",
         },
         kReachedOnce | kReachedTwice},
        {"four ways",
         {
             "+--+--+--+--+",
             "            |",
             "+--+  +--+  +",
             "|        |  |",
             "+--+  +--+  +",
             "|  |  |  |   ",
             "+--+--+--+--+",
         },
         kReachedOnce | kReachedTwice | kReachedThrice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VadiMaze maze = MazeFromPicture(c.picture);
        const WalkRecord record = Walk(maze, 100);
        ASSERT_TRUE(record.finishedAtExit);
        EXPECT_EQ(c.marks, maze.cell(1, 1) & 0x70);
        EXPECT_EQ(kReachedOnce | kReachedTwice, maze.cell(1, 0) & 0x70);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
                const bool onWay = y == 0 || x == 3;
                EXPECT_EQ(onWay ? Shown::Trail : Shown::Walls, record.shown[static_cast<std::size_t>(y * 4 + x)]);
            }
        }
    }
}

TEST(WalkTest, StartsInTheEntranceCellFacingRightAndStopsOnEnteringTheExit) {
    // A straight corridor: the exit cell's open right side is never looked at.
    VadiMaze maze = MazeFromPicture({
        "+--+--+--+",
        "          ",
        "+--+--+--+",
    });
    VadiWalker walker(maze);
    EXPECT_EQ((GridPoint{0, 0}), walker.position());
    EXPECT_EQ(0, walker.heading());
    EXPECT_FALSE(walker.erasing());
    walker.Step();
    walker.Step();
    EXPECT_TRUE(walker.Finished());
    EXPECT_TRUE(walker.atExit());
    EXPECT_EQ((GridPoint{2, 0}), walker.position());
}

TEST(WalkTest, NeverStepsOutOfTheGrid) {
    // No top wall in the entrance cell, walls ahead and on the right: the
    // walker turns left, towards the top edge.
    VadiMaze maze;
    maze.Resize(4, 4);
    maze.cell(0, 0) = kRightWall | kBottomWall;
    VadiWalker walker(maze);
    const VadiStep step = walker.Step();
    EXPECT_TRUE(walker.Finished());
    EXPECT_FALSE(walker.atExit());
    EXPECT_FALSE(step.restoreLeft);
    EXPECT_FALSE(step.paintEntered);
    EXPECT_EQ((GridPoint{0, 0}), walker.position());
}

// On every generated maze the walk reaches the exit, walks each passage at
// most once each way, and leaves painted exactly the way from the entrance.
TEST(WalkTest, OnGeneratedMazesEndsAtTheExitWithOnlyTheWayPainted) {
    for (const MazeSize& size : kSizes) {
        const int seeds = size.columns * size.rows > 2000 ? 5 : 100;
        for (int seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << size.columns << " by " << size.rows << ", seed " << seed);
            VadiMaze maze = GenerateMaze(size.columns, size.rows, static_cast<std::uint32_t>(seed));
            const std::vector<bool> way = WayToExit(maze);
            const auto cells = static_cast<std::size_t>(size.columns * size.rows);
            const WalkRecord record = Walk(maze, 2 * cells);
            ASSERT_TRUE(record.finishedAtExit);
            for (const VadiStep& step : record.steps) {
                ASSERT_TRUE(maze.InGrid(step.entered.x, step.entered.y));
                EXPECT_NE(step.restoreLeft, step.paintEntered);
            }
            for (std::size_t i = 0; i < cells; ++i)
                EXPECT_EQ(way[i] ? Shown::Trail : Shown::Walls, record.shown[i]) << "cell index " << i;
        }
    }
}

}  // namespace
