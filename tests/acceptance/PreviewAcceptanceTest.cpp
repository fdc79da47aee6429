// Every saver as the preview of the display settings: "/p <hwnd>" inside a
// host window of this process. The hosts of one program run side by side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pixels.h"
#include "Programs.h"
#include "WinTestSupport.h"
#include "base/Handles.h"

namespace {

using namespace acceptance;
using namespace testing_support;

constexpr char kPreviewClass[] = "WindowsScreenSaverSmallPlayClass";
constexpr COLORREF kHostBackground = RGB(255, 0, 255);

struct Size {
    int width, height;
};

std::string Name(Size size) { return std::to_string(size.width) + " by " + std::to_string(size.height); }

// A host window of the given client size and the preview started in it.
struct Preview {
    Preview(const Program& program, Size size, int x, int y)
        : size(size),
          host(x, y, size.width, size.height, WS_POPUP | WS_VISIBLE, kHostBackground),
          process(PathOf(program), "/p " + WindowNumber(host.get())) {}
    Size size;
    TestWindow host;
    ChildProcess process;
    HWND window = nullptr;
};

using Previews = std::vector<std::unique_ptr<Preview>>;

Previews StartPreviews(const Program& program, const std::vector<Size>& sizes) {
    Previews previews;
    int x = 0;
    for (const Size size : sizes) {
        previews.push_back(std::make_unique<Preview>(program, size, x, 400));
        x += size.width + 10;
        if (x > 900) x = 0;
    }
    return previews;
}

// The preview window: a visible child of the host that fills its client area.
void ExpectFillsItsHost(const Program& program, Preview& preview) {
    SCOPED_TRACE(Step(program, "/p in " + Name(preview.size), "the window fills the host"));
    preview.window = preview.process.WaitForWindow(kPreviewClass, preview.host.get());
    ASSERT_NE(nullptr, preview.window) << "no child of class " << kPreviewClass;
    WaitUntil([&] { return IsWindowVisible(preview.window) != FALSE; }, kEndsWithin);
    EXPECT_EQ(preview.host.get(), GetParent(preview.window));
    EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE), GetWindowLongA(preview.window, GWL_STYLE));
    RECT client{};
    GetClientRect(preview.window, &client);
    EXPECT_EQ(preview.size.width, client.right);
    EXPECT_EQ(preview.size.height, client.bottom);
}

void ExpectEndsWithItsHost(const Program& program, Preview& preview) {
    SCOPED_TRACE(Step(program, "/p in " + Name(preview.size), "the host is destroyed"));
    DestroyWindow(preview.host.get());
    ASSERT_TRUE(preview.process.WaitForExit(kEndsWithin)) << "the preview outlived its host";
    EXPECT_EQ(0u, preview.process.ExitCode()) << "exit code";
}

class PreviewAcceptanceTest : public ::testing::TestWithParam<Program> {};

TEST_P(PreviewAcceptanceTest, FillsItsHostIgnoresInputAndEndsWithTheHost) {
    const Program& program = GetParam();
    const Previews previews = StartPreviews(program, {{152, 112}, {320, 240}, {640, 300}});
    for (const auto& preview : previews) ExpectFillsItsHost(program, *preview);
    for (const auto& preview : previews) {
        if (preview->window == nullptr) continue;
        PostMessageA(preview->window, WM_KEYDOWN, 'A', 0);
        PostMessageA(preview->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(preview->window, WM_MOUSEMOVE, 0, MAKELPARAM(7, 9));
    }
    // A settle: through the first two seconds, in which a preview starts
    // drawing, no preview may end on the input.
    PumpMessagesFor(2000);
    for (const auto& preview : previews) {
        SCOPED_TRACE(Step(program, "/p in " + Name(preview->size), "a key, a click and a move"));
        EXPECT_TRUE(preview->process.Running()) << "ended, exit code " << preview->process.ExitCode();
    }
    for (const auto& preview : previews) ExpectEndsWithItsHost(program, *preview);
}

TEST_P(PreviewAcceptanceTest, DrawsInsideItsHost) {
    const Program& program = GetParam();
    if (RunningUnderWine()) {
        // Wine does not show on the screen what a child window of another
        // process draws, so the pixels cannot be seen from here.
        GTEST_SKIP() << "under Wine the drawing of another process's child window does not reach the screen; "
                     << program.name << "'s preview drawing is read back in-process by "
                     << program.previewDrawingTests;
    }
    const Previews previews = StartPreviews(program, {{152, 112}});
    Preview& preview = *previews.front();
    ExpectFillsItsHost(program, preview);
    SCOPED_TRACE(Step(program, "/p in " + Name(preview.size), "draws"));
    RECT area{0, 0, preview.size.width, preview.size.height};
    MapWindowPoints(preview.host.get(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    const auto drawn = [&] {
        const WindowDC screen(nullptr);
        const Pixels pixels(screen.get(), area.left, area.top, preview.size.width, preview.size.height);
        for (const COLORREF pixel : pixels.values())
            if (pixel != kHostBackground) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil(drawn, kEndsWithin)) << "only the host's background shows";
    ExpectEndsWithItsHost(program, preview);
}

// Hosts too small for an effect. That the saver shows black in them is read
// back in-process, like the rest of the preview drawing (see DrawsInsideItsHost).
TEST_P(PreviewAcceptanceTest, DegenerateHostsKeepItRunningUntilTheHostGoes) {
    const Program& program = GetParam();
    const Previews previews = StartPreviews(
        program, {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {15, 15}, {16, 16}, {1, 300}, {300, 1}});
    for (const auto& preview : previews) ExpectFillsItsHost(program, *preview);
    // A settle: two seconds of drawing, or of black where the effect does not
    // fit, through which no preview may end.
    PumpMessagesFor(2000);
    for (const auto& preview : previews) {
        SCOPED_TRACE(Step(program, "/p in " + Name(preview->size), "runs for two seconds"));
        EXPECT_TRUE(preview->process.Running()) << "ended by itself, exit code " << preview->process.ExitCode();
    }
    for (const auto& preview : previews) ExpectEndsWithItsHost(program, *preview);
}

INSTANTIATE_TEST_SUITE_P(Programs, PreviewAcceptanceTest, ::testing::ValuesIn(Programs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
