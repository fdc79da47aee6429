// Every saver full screen, started with "/s" as the system starts it. One
// full-screen program at a time: each takes the screen and the input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Pixels.h"
#include "Programs.h"
#include "WinTestSupport.h"
#include "base/Handles.h"

namespace {

using namespace acceptance;
using namespace testing_support;

constexpr char kFullScreenClass[] = "WindowsScreenSaverClass";
// How long a mouse move may take to end the saver before it counts as unseen.
constexpr DWORD kMoveAnsweredWithin = 2000;
// The desktop that the saver finds: one colour that no effect keeps whole.
constexpr COLORREF kDesktop = RGB(200, 0, 200);

// Share of the screen, in percent, that no longer shows the desktop colour.
int ChangedPercent() {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const WindowDC screen(nullptr);
    const Pixels pixels(screen.get(), width, height);
    long long changed = 0;
    for (const COLORREF pixel : pixels.values())
        if (pixel != kDesktop) ++changed;
    return static_cast<int>(changed * 100 / (static_cast<long long>(width) * height));
}

// Starts the saver and checks its window: a topmost tool popup over the
// whole screen that takes the foreground.
HWND StartFullScreen(const Program& program, std::unique_ptr<ChildProcess>& process) {
    SetCursorPos(200, 150);  // a known resting place before the saver takes the mouse
    process = std::make_unique<ChildProcess>(PathOf(program), "/s");
    const HWND window = process->WaitForWindow(kFullScreenClass);
    EXPECT_NE(nullptr, window) << "no window of class " << kFullScreenClass;
    if (window == nullptr) return nullptr;
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kEndsWithin)) << "not in the foreground";
    // Shown after creation; the system adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS), GetWindowLongA(window, GWL_STYLE));
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, GetWindowLongA(window, GWL_EXSTYLE));
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rect.right);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rect.bottom);
    return window;
}

class FullScreenAcceptanceTest : public ::testing::TestWithParam<Program> {};

TEST_P(FullScreenAcceptanceTest, DrawsTheEffectUntilAKeyAClickOrAOnePixelMove) {
    const Program& program = GetParam();
    const ScratchRegistryKey key(program.key);
    const struct {
        const char* name;
        void (*send)();
        bool move;
    } inputs[] = {
        {"a key", [] { SendKey('A'); }, false},
        {"a click", [] { SendClick(); }, false},
        {"one pixel right", [] { SendMouseMove(1, 0); }, true},
        {"one pixel down", [] { SendMouseMove(0, 1); }, true},
    };
    bool first = true;
    for (const auto& input : inputs) {
        std::unique_ptr<ChildProcess> process;
        {
            SCOPED_TRACE(Step(program, "/s", std::string("the window, before ") + input.name));
            std::unique_ptr<TestWindow> desktop;
            if (first) {
                desktop = std::make_unique<TestWindow>(0, 0, GetSystemMetrics(SM_CXSCREEN),
                                                       GetSystemMetrics(SM_CYSCREEN), WS_POPUP | WS_VISIBLE, kDesktop,
                                                       WS_EX_TOPMOST);
                // The effect is seen as a change of this desktop: have it whole on the screen first.
                ASSERT_TRUE(WaitUntil([] { return ChangedPercent() == 0; }, kShownWithin))
                    << "the desktop never showed";
            }
            ASSERT_NE(nullptr, StartFullScreen(program, process));
            if (first) {
                SCOPED_TRACE(Step(program, "/s", "draws the effect over the desktop"));
                EXPECT_TRUE(WaitUntil([] { return ChangedPercent() >= 1; }, kEndsWithin))
                    << "the screen still shows the desktop";
                EXPECT_FALSE(process->WaitForExit(kStillRunningAfter)) << "ended by itself";
            }
            first = false;
        }
        SCOPED_TRACE(Step(program, "/s", input.name));
        input.send();
        bool ended = process->WaitForExit(input.move ? kMoveAnsweredWithin : kEndsWithin);
        if (!ended && input.move && RunningUnderWine()) {
            // Wine-only workaround: under Wine the first pointer move after
            // the window comes up is now and then not seen by the saver (with
            // any of the five, never a key or a click): one more one-pixel
            // move stands in for it. On Windows the first move must end it.
            input.send();
            ended = process->WaitForExit(kEndsWithin);
        }
        ASSERT_TRUE(ended) << "still running";
        EXPECT_EQ(0u, process->ExitCode()) << "exit code";
        EXPECT_FALSE(key.Exists()) << "running wrote settings";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FullScreenAcceptanceTest, ::testing::ValuesIn(Programs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
