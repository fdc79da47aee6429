// The link label on real static controls: slots, clicks, painting.
#include "WinTestSupport.h"
#include "base/Handles.h"
#include "drawing/BackBuffer.h"  // TopDown32BitFormat
#include "settings/LinkLabel.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// The URL every attached label is given; each opening case checks that the recorded shell call's
// file equals it.
constexpr char kUrl[] = "mailto:author@example.com";
constexpr int kLabelWidth = 1000;
// Together with the 25-pixel step in AddLabel this leaves 5 pixels between rows, so no two labels
// overlap.
constexpr int kLabelHeight = 20;

// One call of the shell-open hook, keeping its string arguments as std::string copies because the
// caller's pointers need not live past the call.
struct ShellCall {
    HWND owner;
    std::string verb, file;
    INT show;
};
// Global because the hook is a plain function pointer with no context of its own; SetUp empties it
// before every test.
std::vector<ShellCall> shellCalls;

// Takes the place of ShellExecuteA through linkLabelShellOpen; 33 follows ShellExecute's
// convention that a result greater than 32 means success.
HINSTANCE WINAPI RecordShellOpen(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
    shellCalls.push_back({owner, verb, file, show});
    return reinterpret_cast<HINSTANCE>(33);
}

// A visible window holding static controls to turn into link labels.
class LinkLabelTest : public ::testing::Test {
protected:
    // The parent is created by the member initializers before SetUp runs, so a failed creation
    // stops the test here; installing the recorder keeps every test from really opening a URL.
    void SetUp() override {
        ASSERT_NE(nullptr, parent);
        shellCalls.clear();
        linkLabelShellOpen = RecordShellOpen;
    }

    void TearDown() override {
        DestroyWindow(parent);  // frees every slot through WM_NCDESTROY
        linkLabelShellOpen = ShellExecuteA;
        // Runs after the parent and all its labels are gone: a slot still holding a control would
        // be taken in the next test.
        for (const LinkLabelEntry& entry : linkLabels) EXPECT_EQ(nullptr, entry.control);
    }

    // The id is also the control ID that AttachLinkLabel looks up under the parent; the row is 10
    // + 25 * (id % 10), so id 1013 sits at y 85 and ids 100 to 105 at y 10 to 135.
    HWND AddLabel(int id, const char* text = "author@example.com") {
        return CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE, 10, 10 + 25 * (id % 10), kLabelWidth,
                               kLabelHeight, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
    }

    // The label's pixels as it shows them now, 0x00RRGGBB per pixel.
    std::vector<std::uint32_t> Capture(HWND label) {
        // Erasing and updating the parent, then the label, makes both paint now, so the copy shows
        // the current state, such as enabled or disabled.
        InvalidateRect(label, nullptr, TRUE);
        UpdateWindow(parent);
        UpdateWindow(label);
        BITMAPINFO info = TopDown32BitFormat(kLabelWidth, kLabelHeight);
        void* bits = nullptr;
        const UniqueBitmap dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        const UniqueMemoryDC memory(CreateCompatibleDC(nullptr));
        {
            // The inner scope deselects the bitmap and releases the window DC before the bits are
            // read; the DIB memory stays valid as long as dib lives.
            SelectionGuard select(memory.get(), dib.get());
            WindowDC dc(label);
            BitBlt(memory.get(), 0, 0, kLabelWidth, kLabelHeight, dc.get(), 0, 0, SRCCOPY);
        }
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        // Copies 1000 * 20 = 20000 pixels into the result before dib frees the section.
        return {pixels, pixels + kLabelWidth * kLabelHeight};
    }

    static int CountOf(const std::vector<std::uint32_t>& pixels, std::uint32_t color) {
        int count = 0;
        // The top byte is masked off because BitBlt leaves the fourth byte of each 32-bit pixel
        // undefined; 0x0000FF is then pure blue, RGB(0, 0, 255).
        for (const std::uint32_t pixel : pixels) count += (pixel & 0xFFFFFF) == color;
        return count;
    }

    // A visible topmost popup keeps other windows off the labels, so pixels read through a window
    // DC are the labels' own; 20 extra pixels leave 10 on each side of a label at x 10.
    TestWindow parentWindow{0, 0, kLabelWidth + 20, 300, WS_POPUP | WS_VISIBLE, RGB(255, 255, 255), WS_EX_TOPMOST};
    // Valid only because parentWindow is declared, and so initialized, before it.
    HWND parent = parentWindow.get();
};

TEST_F(LinkLabelTest, AttachesOnlyLiveControlsOnce) {
    const HWND label = AddLabel(1013);
    const HCURSOR cursor = LoadCursorA(nullptr, IDC_HAND);
    EXPECT_FALSE(AttachLinkLabel(parent, 4242, kUrl, cursor)) << "no such control";
    EXPECT_TRUE(AttachLinkLabel(parent, 1013, kUrl, cursor));
    EXPECT_EQ(label, linkLabels[0].control);
    EXPECT_EQ(kUrl, linkLabels[0].url);
    EXPECT_EQ(cursor, linkLabels[0].cursor);
    // The same control is refused whether named by parent and ID or by its own handle.
    EXPECT_FALSE(AttachLinkLabel(parent, 1013, kUrl, cursor)) << "attached twice";
    EXPECT_FALSE(AttachLinkLabel(label, 0, kUrl, cursor)) << "attached twice as the window itself";
    // A refused attach must leave the next slot free.
    EXPECT_EQ(nullptr, linkLabels[1].control);
}

TEST_F(LinkLabelTest, HasFiveSlotsAndReusesAFreedOne) {
    HWND labels[6];
    for (int i = 0; i < 6; ++i) labels[i] = AddLabel(100 + i);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(AttachLinkLabel(parent, 100 + i, kUrl, nullptr)) << i;
    EXPECT_FALSE(AttachLinkLabel(parent, 105, kUrl, nullptr)) << "a sixth label";

    // Destroying the control alone, not its parent, must free its slot, and the next attach must
    // take exactly that slot.
    DestroyWindow(labels[2]);
    EXPECT_EQ(nullptr, linkLabels[2].control);
    EXPECT_TRUE(AttachLinkLabel(parent, 105, kUrl, nullptr));
    EXPECT_EQ(labels[5], linkLabels[2].control);
}

TEST_F(LinkLabelTest, OpensTheUrlOnlyForAPressAndReleaseInside) {
    const struct {
        const char* name;
        bool press;
        int releaseX, releaseY;
        bool opens;
    } cases[] = {
        {"inside", true, 5, 5, true},
        {"released right of it", true, kLabelWidth + 3, 5, false},
        {"released below it", true, 5, kLabelHeight, false},
        {"released left of it", true, -4, 5, false},
        {"released above it", true, 5, -1, false},
        {"released without a press", false, 5, 5, false},
    };
    const HWND label = AddLabel(1013);
    ASSERT_TRUE(AttachLinkLabel(parent, 1013, kUrl, nullptr));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shellCalls.clear();
        if (c.press) {
            // A press takes the capture and the focus, so the release reaches the label even when
            // the pointer has left it.
            EXPECT_EQ(0, SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)));
            EXPECT_EQ(label, GetCapture());
            EXPECT_EQ(label, GetFocus());
        }
        EXPECT_EQ(0, SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(c.releaseX, c.releaseY)));
        // The capture is released on every release, whether the URL opens or not.
        EXPECT_EQ(nullptr, GetCapture());
        // An assertion, so that shellCalls[0] below is never read from an empty vector.
        ASSERT_EQ(c.opens ? 1u : 0u, shellCalls.size());
        if (c.opens) {
            EXPECT_EQ(label, shellCalls[0].owner);
            EXPECT_EQ("open", shellCalls[0].verb);
            EXPECT_EQ(kUrl, shellCalls[0].file);
            EXPECT_EQ(SW_SHOW, shellCalls[0].show);
        }
    }
}

// Throws out of the hook to check that the label's window procedure stops the exception before it
// reaches SendMessageA's system frames.
HINSTANCE WINAPI FailingShellOpen(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) { throw std::bad_alloc(); }

TEST_F(LinkLabelTest, AFailedClickStaysInsideTheLabel) {
    const HWND label = AddLabel(1013);
    ASSERT_TRUE(AttachLinkLabel(parent, 1013, kUrl, nullptr));
    linkLabelShellOpen = FailingShellOpen;
    SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    bool escaped = false;
    try {
        SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    } catch (...) {
        escaped = true;
    }
    EXPECT_FALSE(escaped) << "the exception unwound through the system's frames";
    // The capture must be released even when opening fails.
    EXPECT_EQ(nullptr, GetCapture());
    // The label goes on working.
    linkLabelShellOpen = RecordShellOpen;
    // A second click after the failure opens once, so no state was left stuck.
    SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(1u, shellCalls.size());
}

TEST_F(LinkLabelTest, TakesTheMouseAndShowsItsCursor) {
    const HWND label = AddLabel(1013);
    const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    ASSERT_TRUE(AttachLinkLabel(parent, 1013, kUrl, hand));
    // A plain static control answers WM_NCHITTEST with HTTRANSPARENT; the label must answer
    // HTCLIENT to receive mouse messages at all.
    EXPECT_EQ(HTCLIENT, SendMessageA(label, WM_NCHITTEST, 0, MAKELPARAM(15, 15)));
    // Clearing the cursor first makes GetCursor prove that the handler itself set the hand.
    SetCursor(nullptr);
    EXPECT_EQ(0, SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, 0)));
    EXPECT_EQ(hand, GetCursor());
}

TEST_F(LinkLabelTest, PaintsBlueWhenEnabledAndAsAStaticWhenDisabled) {
    const HWND label = AddLabel(1013);
    ASSERT_TRUE(AttachLinkLabel(parent, 1013, kUrl, nullptr));
    EXPECT_GT(CountOf(Capture(label), 0x0000FF), 0) << "no blue text";
    EnableWindow(label, FALSE);
    // Disabled, the label must leave no pixel of pure link blue.
    EXPECT_EQ(0, CountOf(Capture(label), 0x0000FF)) << "a disabled label painted blue";
}

TEST_F(LinkLabelTest, FocusDrawsAndRemovesTheFocusRectangle) {
    const HWND label = AddLabel(1013);
    ASSERT_TRUE(AttachLinkLabel(parent, 1013, kUrl, nullptr));
    // Paints once so the pixel at 0, 0 is the unfocused baseline for the comparisons.
    Capture(label);
    WindowDC dc(label);
    const COLORREF unfocused = GetPixel(dc.get(), 0, 0);
    const auto changedOnTopRow = [&] {
        int changed = 0;
        // Counts how many of the first 40 pixels of the top row differ from the baseline.
        for (int x = 0; x < 40; ++x) changed += GetPixel(dc.get(), x, 0) != unfocused;
        return changed;
    };
    // Nothing pumps messages after this send, so the rectangle must be drawn while the message is
    // handled, not merely invalidated.
    EXPECT_EQ(0, SendMessageA(label, WM_SETFOCUS, 0, 0));
    EXPECT_GT(changedOnTopRow(), 0) << "no focus rectangle";
    EXPECT_EQ(0, SendMessageA(label, WM_KILLFOCUS, 0, 0));
    EXPECT_EQ(0, changedOnTopRow()) << "the focus rectangle stayed";
}

TEST_F(LinkLabelTest, DrawsAtMostTheFirst255Characters) {
    const UniqueFont tiny(CreateFontA(-8, 2, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    // Each text in a label of its own, created with it: a static control
    // paints a new text itself at once, under the link's own painting.
    const auto shown = [&](const std::string& text) {
        // Each text gets a fresh label at ID 1013, which is destroyed again, freeing its slot for
        // the next call.
        const HWND label = AddLabel(1013, text.c_str());
        SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(tiny.get()), FALSE);
        EXPECT_TRUE(AttachLinkLabel(parent, 1013, kUrl, nullptr));
        const std::vector<std::uint32_t> pixels = Capture(label);
        DestroyWindow(label);
        return pixels;
    };
    const std::string first255(255, 'i');
    {
        WindowDC dc(parent);
        SelectionGuard select(dc.get(), tiny.get());
        SIZE extent{};
        // Measures 255 narrow characters plus two wide ones to be sure that any text compared
        // below would fit the label if drawn in full.
        GetTextExtentPoint32A(dc.get(), (first255 + "WW").c_str(), 257, &extent);
        ASSERT_LT(extent.cx, kLabelWidth) << "the test text does not fit the label";
    }
    const auto drawn255 = shown(first255);
    // Changing only the 255th character from i to W must change the picture, so the 255th is
    // drawn.
    ASSERT_NE(drawn255, shown(std::string(254, 'i') + "W")) << "the 255th character does not show";
    // Appending 45 W after the first 255 must change nothing, so characters past the 255th are not
    // drawn.
    EXPECT_EQ(drawn255, shown(first255 + std::string(45, 'W')));
}

}  // namespace
