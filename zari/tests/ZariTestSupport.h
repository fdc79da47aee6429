#pragma once
// Windows of the Zari tests: a known picture covering the screen, and a host
// window for a preview.

#include <windows.h>

#include "WinTestSupport.h"

namespace zari_testing {

// Four horizontal stripes in colours every display shows exactly (also the
// static colours of a 256-colour palette), top to bottom.
constexpr COLORREF kStripeColors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

// The stripe colour a point of a picture of the given height shows.
COLORREF StripeAt(int y, int height);

// A topmost popup over the whole screen showing the stripes; made once the
// screen shows them.
class StripedScreen {
public:
    StripedScreen();
    ~StripedScreen();
    StripedScreen(const StripedScreen&) = delete;
    StripedScreen& operator=(const StripedScreen&) = delete;

private:
    HWND window_;
};

// A plain window of the given client size at the screen's lower right corner,
// above the striped screen; made once it has been painted.
class HostWindow : public testing_support::TestWindow {
public:
    HostWindow(int width, int height);
};

}  // namespace zari_testing
