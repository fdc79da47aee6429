#pragma once
// A saver run at its slowest settings on a virtual clock, stopped during one
// chosen wait after another: every wait must be cut into slices of at most
// 100 ms and the wait during which the stop came must be the last one. The
// same runs in client areas too small for any effect.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "program/ScreenSaver.h"

namespace testing_support {

struct SlowestRun {
    std::function<std::unique_ptr<ScreenSaver>()> makeSaver;
    const char* key;                                  // the saver's settings key
    std::vector<std::pair<const char*, DWORD>> slowest;  // values stored for the run
    int width, height;                                // client area of the run
    std::size_t cycleWaits;  // waits that cover every kind of wait the saver has
};

// Runs the saver as a preview in each client size from 0 by 0 to 300 by 1
// for that many waits, expecting it to pace itself and to end at the stop.
void ExpectEveryTinyPreviewRunsUntilStopped(const SlowestRun& run, std::size_t waits);

// Stops the saver during each wait of its first cycleWaits where the kind of
// wait changes, and during a spread of the others.
void ExpectEveryWaitAnswersAStop(const SlowestRun& run);

}  // namespace testing_support
