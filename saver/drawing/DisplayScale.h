#pragma once
// The display scale of a monitor: its DPI against the 96 DPI of 100%.
// Platform-free. Every length an effect takes from its settings or its own
// constants is meant at 100%; the effect multiplies it by the scale of the
// monitor its window draws on, so that it keeps its size on the glass.

#include <cstdint>

class DisplayScale {
public:
    static constexpr int kBaseDpi = 96;  // 100%

    constexpr DisplayScale() = default;
    // A DPI that is not positive (the system did not say) counts as 100%.
    explicit constexpr DisplayScale(int dpi) : dpi_(dpi > 0 ? dpi : kBaseDpi) {}

    constexpr int dpi() const { return dpi_; }
    constexpr bool IsUnscaled() const { return dpi_ == kBaseDpi; }

    // A length at 100% in whole pixels at this scale: the nearest whole
    // number (halves away from zero); a length that is not 0 never becomes 0.
    constexpr std::int32_t Length(std::int32_t length) const { return Ratio(length, dpi_, kBaseDpi); }

    // The span of a random step from -span/2 to span/2 - 1 at 100%, at this
    // scale: twice the scaled half, so that the steps stay as symmetric.
    constexpr std::int32_t Span(std::int32_t span) const { return 2 * Length(span / 2); }

    // Pixels at this scale back to a length at 100%, rounded as Length.
    constexpr std::int32_t Unscaled(std::int32_t pixels) const { return Ratio(pixels, kBaseDpi, dpi_); }

    friend constexpr bool operator==(DisplayScale, DisplayScale) = default;

private:
    static constexpr std::int32_t Ratio(std::int32_t value, int numerator, int denominator) {
        const std::int64_t product = std::int64_t{value < 0 ? -std::int64_t{value} : value} * numerator;
        std::int64_t magnitude = (2 * product + denominator) / (2 * std::int64_t{denominator});
        if (magnitude == 0 && value != 0) magnitude = 1;
        return static_cast<std::int32_t>(value < 0 ? -magnitude : magnitude);
    }

    int dpi_ = kBaseDpi;
};
