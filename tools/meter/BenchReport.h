#pragma once
// What the benchmark programs share: the window they draw into, CPU time of
// the calling thread, medians, and the one line per measurement that tools/benchmark.sh gathers into its
// table:
//   RESULT|saver|WIDTHxHEIGHT|unit|cpu ms per unit|period ms|shortest period ms|what was measured
// The period is the one at the fastest speed; 0 means the saver does not wait
// between units at that speed, and the shortest period is then the shortest
// one above 0 (at the next slower speed); -1 means the saver has no period.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "WinTestSupport.h"

namespace bench {

// A shown, borderless window over the primary screen that is never erased,
// destroyed with this object: the benchmarks draw into it as a saver draws
// into its full-screen window.
class ScreenWindow {
public:
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HWND get() const { return window_.get(); }

private:
    testing_support::TestWindow window_{0, 0, width, height, WS_POPUP | WS_VISIBLE};
};

// CPU time (user and kernel) of the calling thread so far, in milliseconds.
// Under Wine it comes from the kernel's accounting in clock ticks of 10 ms,
// so a measurement should run for a good many ticks.
inline double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU ms per call of unit: repeats it until at least minCpuMs of CPU time
// and minUnits calls have gone by, runs times over; returns the median.
inline double CpuMsPerUnit(const std::function<void()>& unit, int runs, double minCpuMs, int minUnits = 5) {
    std::vector<double> perUnit;
    for (int run = 0; run < runs; ++run) {
        const double start = ThreadCpuMs();
        int units = 0;
        double spent = 0;
        do {
            unit();
            ++units;
            spent = ThreadCpuMs() - start;
        } while (spent < minCpuMs || units < minUnits);
        perUnit.push_back(spent / units);
    }
    return Median(perUnit);
}

inline void PrintResult(const char* saver, int width, int height, const char* unit, double cpuMs, double periodMs,
                        double shortestPeriodMs, const char* what) {
    std::printf("RESULT|%s|%dx%d|%s|%.3f|%.0f|%.0f|%s\n", saver, width, height, unit, cpuMs, periodMs, shortestPeriodMs,
                what);
    std::fflush(stdout);
}

// The benchmark's run count from its first argument (at least 1).
inline int Runs(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

}  // namespace bench
