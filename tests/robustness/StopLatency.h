#pragma once
// A saver run at its slowest settings on a virtual clock, stopped during one
// chosen wait after another: every wait must be cut into slices of at most
// 100 ms and the wait during which the stop came must be the last one.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ScreenSaver.h"

namespace testing_support {

struct SlowestRun {
    std::function<std::unique_ptr<ScreenSaver>()> makeSaver;
    const char* key;                                  // the saver's settings key
    std::vector<std::pair<const char*, DWORD>> slowest;  // values stored for the run
    int width, height;                                // client area of the run
    std::size_t cycleWaits;  // waits that cover every kind of wait the saver has
};

// Stops the saver during each wait of its first cycleWaits where the kind of
// wait changes, and during a spread of the others.
void ExpectEveryWaitAnswersAStop(const SlowestRun& run);

}  // namespace testing_support
