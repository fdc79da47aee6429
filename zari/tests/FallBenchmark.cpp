// Not a test: times whole falls of the pixel model at screen sizes and sets
// them against this machine's memory copy speed, measured in the same run.
//   zari_fall_benchmark [runs]
#include "PixelFall.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class NullSink : public FallOffSink {
public:
    void PixelFellOff(int, int) override { ++fallen; }
    long long fallen = 0;
};

struct FallResult {
    double seconds = 0;
    long long steps = 0;
    long long moves = 0;  // particle steps that moved a pixel or let it fall off
};

FallResult TimeOneFall(int width, int height, int bytesPerPixel, int pickerIndex, bool countMoves) {
    // Each row is rounded up to a multiple of 4 bytes: width 1023 at 3 bytes gives (3069 + 3) & ~3
    // = 3072, and 1024 at 1 byte stays 1024.
    const std::ptrdiff_t rowBytes = (static_cast<std::ptrdiff_t>(width) * bytesPerPixel + 3) & ~3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes * height), 0x5A);
    // A fixed seed makes every call for one size follow the same fall, so the moves counted in one
    // run hold for the timed runs as well.
    ZariRandom random(12345);
    PixelFall fall(width, height, PixelFall::kFullScreenGravity, random);
    fall.BeginFall(kColumnPickers[pickerIndex]);
    NullSink sink;
    const PixelSurface surface{pixels.data(), rowBytes, bytesPerPixel};
    FallResult result;
    const auto start = Clock::now();
    // Each step runs the release phase and then the move phase, until no pixel is left falling.
    do {
        fall.ReleasePhase();
        if (countMoves) {
            // A particle in a column's ring is one that moves or falls off in this step, so head
            // minus tail is counted, wrapped by the ring size. For example, head 1 and tail 6 in a
            // ring of 8 gives -5 + 8 = 3.
            for (std::size_t c = 0; c < fall.head.size(); ++c) {
                const int inFlight = fall.head[c] - fall.tail[c];
                result.moves += inFlight >= 0 ? inFlight : inFlight + fall.ringSize();
            }
        }
        fall.MovePhase(surface, sink);
        ++result.steps;
    } while (fall.Falling());
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

// The result is the median rate of five copies of 64 MB, so one slow copy does not skew it.
double MemoryCopyBytesPerSecond() {
    const std::size_t size = 64u << 20;
    std::vector<std::uint8_t> from(size, 1), to(size, 0);
    std::vector<double> rates;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), size);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        rates.push_back(static_cast<double>(size) / seconds);
        // Between copies, a byte of the destination is read back into the source, so each copy's
        // result is used.
        from[static_cast<std::size_t>(i)] = to[size - 1 - static_cast<std::size_t>(i)];
    }
    std::sort(rates.begin(), rates.end());
    // Five sorted rates give index 2, the middle one.
    return rates[rates.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // A missing count gives 3 runs. A count of 0, a negative one or one that is not a number gives
    // 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double copyRate = MemoryCopyBytesPerSecond();
    std::printf("memory copy: %.0f MB/s (median of 5 copies of 64 MB)\n", copyRate / 1e6);
    const struct {
        int width, height;
    } sizes[] = {{1024, 768}, {1920, 1080}};
    for (const auto& size : sizes) {
        for (const int bytesPerPixel : {3, 1}) {
            // Moves are counted in a run of their own, because counting inside the loop would add
            // to the time of the timed runs.
            const FallResult counted = TimeOneFall(size.width, size.height, bytesPerPixel, 0, true);
            std::vector<double> seconds;
            for (int run = 0; run < runs; ++run)
                seconds.push_back(TimeOneFall(size.width, size.height, bytesPerPixel, 0, false).seconds);
            std::sort(seconds.begin(), seconds.end());
            // With an even number of runs this takes the upper of the two middle times.
            const double median = seconds[seconds.size() / 2];
            // A moved pixel costs a copy and a clear of its bytes.
            const double bytesPerSecond = static_cast<double>(counted.moves) * 2 * bytesPerPixel / median;
            std::printf("%4d x %4d, %d byte(s) a pixel: one fall %.3f s (median of %d), %lld steps, %.0f steps/s, "
                        "%.1f M pixel moves/s, %.0f MB/s moved = %.1f%% of memory copy speed\n",
                        size.width, size.height, bytesPerPixel, median, runs, counted.steps,
                        static_cast<double>(counted.steps) / median, static_cast<double>(counted.moves) / median / 1e6,
                        bytesPerSecond / 1e6, 100.0 * bytesPerSecond / copyRate);
            // The saver steps without a wait; the 3-byte surface is the one
            // it uses on a screen of more than 8 bits per pixel.
            if (bytesPerPixel == 3)
                std::printf("RESULT|Zari|%dx%d|fall step|%.3f|-1|-1|pixel model only (wall time), no drawing\n",
                            size.width, size.height, 1e3 * median / static_cast<double>(counted.steps));
        }
    }
    return 0;
}
