// The settings record's defaults, registry order and clamping, natively.
#include <gtest/gtest.h>

#include <string>

#include "VadiSettings.h"

namespace {

// Checks the defaults from SetDefaults and that kValues names the registry values in this fixed
// order.
TEST(VadiSettingsTest, DefaultsAndRegistryOrder) {
    VadiSettings settings{};
    SetDefaults(settings);
    EXPECT_EQ(8, settings.width);
    EXPECT_EQ(0u, settings.wallColorType);
    EXPECT_EQ(1u, settings.corridorColorType);
    EXPECT_EQ(0xFFFFFFu, settings.wallColor);
    EXPECT_EQ(0x0000FFu, settings.corridorColor);
    EXPECT_EQ(10, settings.speed);

    const char* const order[] = {"Width", "Wall Color", "Wall Color Type", "Corridor Color", "Corridor Color Type",
                                 "Speed"};
    // The sizes are compared first, so the loop below never indexes past the end of kValues.
    ASSERT_EQ(std::size(order), std::size(VadiSettings::kValues));
    for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_STREQ(order[i], VadiSettings::kValues[i].name);
    EXPECT_STREQ("Software\\Vostik\\ssaver\\Vadi", VadiSettings::kKey);
}

// Each row stores one value by name (as the registry would) and clamps.
TEST(VadiSettingsTest, ClampsEachValueIntoItsRange) {
    // The rows at 4, 32, 0 and 0xFFFFFF check that each bound itself is kept, and the rows just
    // past each bound check that values there are clamped.
    const struct {
        const char* name;
        std::uint32_t stored;
        std::uint32_t expected;
    } cases[] = {
        {"Width", 2, 4},
        {"Width", 4, 4},
        {"Width", 32, 32},
        {"Width", 100, 32},
        {"Width", 0xFFFFFFFF, 4},  // -1, compared signed
        {"Speed", static_cast<std::uint32_t>(-3), 0},
        {"Speed", 0, 0},
        {"Speed", 11, 10},
        {"Wall Color", 0xFFFFFF, 0xFFFFFF},
        {"Wall Color", 0x1000000, 0x0000FF},  // any bit above the low 24: pure red
        {"Wall Color", 0x80FFFFFF, 0x0000FF},
        {"Corridor Color", 0x123456, 0x123456},
        {"Corridor Color", 0xFF000000, 0x0000FF},
        {"Wall Color Type", 1, 1},
        {"Wall Color Type", 2, 1},
        {"Corridor Color Type", 0, 0},
        {"Corridor Color Type", 5, 1},
        {"Corridor Color Type", 0xFFFFFFFF, 1},  // -1, compared unsigned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " = " << c.stored);
        VadiSettings settings{};
        SetDefaults(settings);
        // The value is found by its name in kValues, the way the registry would find it; the
        // ASSERT fails if a name in the table above is missing.
        const SettingValue<VadiSettings>* value = nullptr;
        for (const auto& v : VadiSettings::kValues)
            if (std::string(v.name) == c.name) value = &v;
        ASSERT_NE(nullptr, value);
        // Set writes the raw number without any check, and ClampSettings then clamps the whole
        // record.
        value->Set(settings, c.stored);
        settings.ClampSettings();
        EXPECT_EQ(c.expected, value->Get(settings));
        // The other fields keep their defaults.
        VadiSettings defaults{};
        SetDefaults(defaults);
        for (const auto& v : VadiSettings::kValues) {
            // Comparing addresses skips the field under test, so only the five other fields must
            // still equal their defaults.
            if (&v != value) {
                EXPECT_EQ(v.Get(defaults), v.Get(settings)) << v.name;
            }
        }
    }
}

}  // namespace
