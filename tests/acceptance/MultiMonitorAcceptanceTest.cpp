// Every saver started with "/s" on several monitors (the heads of
// tools/with-monitors: two, or three with --three): each monitor runs the
// effect over its own piece of the desktop, a desktop whose every pixel tells
// its position, and any input on any monitor ends every process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MonitorSupport.h"
#include "Programs.h"
#include "WinTestSupport.h"

namespace {

using namespace acceptance;
using namespace testing_support;

// How long a mouse move may take to end the saver before it counts as unseen.
constexpr DWORD kMoveAnsweredWithin = 2000;

// Whether a monitor shows the effect: the savers that work on the desktop
// show pieces of it, and only of the monitor's own piece; Vadi draws its
// maze over black, keeping nothing of the desktop.
::testing::AssertionResult ShowsTheEffect(const Program& program, const RECT& monitor) {
    const MonitorPicture picture = ReadMonitor(monitor);
    const bool showsDesktop = std::string(program.name) != "Vadi";
    const bool shown = showsDesktop ? picture.fromThisMonitor >= picture.total / 100 &&
                                          picture.fromElsewhere * 100 <= picture.fromThisMonitor
                                    : picture.fromThisMonitor + picture.fromElsewhere < picture.total / 100 &&
                                          picture.black < picture.total;
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "of " << picture.total << " pixels " << picture.black << " black, "
                                         << picture.fromThisMonitor << " from the monitor's own desktop ("
                                         << picture.inPlace << " in place), " << picture.fromElsewhere
                                         << " from elsewhere";
}

class MultiMonitorAcceptanceTest : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override { ASSERT_GE(monitors.size(), 2u) << "run through tools/with-monitors"; }

    // Starts the saver with the mouse at rest in the middle of a monitor.
    std::unique_ptr<SaverOnEveryMonitor> Start(const RECT& rest) {
        SetCursorPos((rest.left + rest.right) / 2, (rest.top + rest.bottom) / 2);
        auto saver = std::make_unique<SaverOnEveryMonitor>(PathOf(GetParam()));
        EXPECT_TRUE(saver->WaitUntilShown()) << saver->failure();
        return saver;
    }

    const std::vector<RECT> monitors = Monitors();
};

TEST_P(MultiMonitorAcceptanceTest, EveryMonitorShowsTheEffectOverItsOwnPieceOfTheDesktop) {
    const Program& program = GetParam();
    const ScratchRegistryKey key(program.key);
    std::unique_ptr<SaverOnEveryMonitor> saver;
    {
        const PositionDesktop desktop;
        ASSERT_TRUE(desktop.Shown()) << "the desktop never showed";
        saver = Start(monitors[0]);
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        SCOPED_TRACE(Step(program, "/s", "monitor " + std::to_string(i + 1)));
        EXPECT_TRUE(WaitUntil([&] { return static_cast<bool>(ShowsTheEffect(program, monitors[i])); }, kEndsWithin));
        EXPECT_TRUE(ShowsTheEffect(program, monitors[i]));
    }
    // The primary as on a single monitor.
    RECT rect{};
    GetWindowRect(saver->saverWindow(), &rect);
    EXPECT_TRUE(EqualRect(&monitors[0], &rect));
    EXPECT_EQ(saver->saverWindow(), GetForegroundWindow());

    SendKey('A');
    EXPECT_TRUE(saver->AllEnded(kEndsWithin)) << "a saver process is still running";
    EXPECT_EQ(0u, saver->primary().ExitCode());
    EXPECT_FALSE(key.Exists()) << "running wrote settings";
}

TEST_P(MultiMonitorAcceptanceTest, AKeyAClickOrAMouseMoveOnAnyMonitorEndsEveryProcess) {
    const Program& program = GetParam();
    const struct {
        const char* name;
        // The input on monitor i, whose window is given. A key reaches the
        // window with the keyboard: the saver window; elsewhere it is posted.
        void (*send)(std::size_t i, HWND window);
        bool move;
    } inputs[] = {
        {"a key",
         [](std::size_t i, HWND window) { i == 0 ? SendKey('A') : void(PostMessageA(window, WM_KEYDOWN, 'A', 0)); },
         false},
        {"a click", [](std::size_t, HWND) { SendClick(); }, false},
        {"a mouse move", [](std::size_t, HWND) { SendMouseMove(1, 0); }, true},
    };
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(Step(program, "/s", std::string(input.name) + " on monitor " + std::to_string(i + 1)));
            const std::unique_ptr<SaverOnEveryMonitor> saver = Start(monitors[i]);
            if (HasFailure()) return;
            input.send(i, saver->windowOn(i));
            bool ended = saver->AllEnded(input.move ? kMoveAnsweredWithin : kEndsWithin);
            if (!ended && input.move && RunningUnderWine()) {
                // Wine-only workaround, as on one monitor: under Wine the first
                // pointer move after the windows come up is now and then not
                // seen. On Windows the first move must end them.
                input.send(i, saver->windowOn(i));
                ended = saver->AllEnded(kEndsWithin);
            }
            ASSERT_TRUE(ended) << "a saver process is still running";
            EXPECT_EQ(0u, saver->primary().ExitCode());
        }
    }
}

TEST_P(MultiMonitorAcceptanceTest, KillingTheFirstProcessLeavesNothingBehind) {
    const std::unique_ptr<SaverOnEveryMonitor> saver = Start(monitors[0]);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(TerminateProcess(saver->primary().handle(), 1));
    EXPECT_TRUE(saver->AllEnded(kEndsWithin)) << "a monitor's saver outlived the first process";
}

INSTANTIATE_TEST_SUITE_P(Programs, MultiMonitorAcceptanceTest, ::testing::ValuesIn(Programs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
