#pragma once
// The C runtime's classic generator, made explicit so that the effects'
// models draw the same sequence natively and on Windows, and tests can seed
// it: state = state * 214013 + 2531011 (mod 2^32), result (state >> 16) & 0x7FFF.
// Each effect's Run seeds one with GetTickCount on its render thread.

#include <cstdint>

class CrtRandom {
public:
    static constexpr int kMax = 0x7FFF;  // results run from 0 to 32767

    explicit CrtRandom(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }  // srand
    int Next() {                                       // rand
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};
