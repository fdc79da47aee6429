/*
 * Checks the Zari settings record in memory. Stored Rewind values, including both int32 extremes,
 * must clamp into 1 to 60. The record must describe exactly one registry value, named Rewind,
 * under the saver's key, and its default for Rewind is 5.
 */
#include "ZariSettings.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ZariSettingsTest, ClampsRewindIntoOneToSixty) {
    const struct {
        std::int32_t stored, clamped;
    } cases[] = {{INT_MIN, 1}, {-1, 1}, {0, 1}, {1, 1}, {5, 5}, {60, 60}, {61, 60}, {99, 60}, {0x10000, 60}, {INT_MAX, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ZariSettings settings;
        settings.rewind = c.stored;
        settings.ClampSettings();
        EXPECT_EQ(c.clamped, settings.rewind);
    }
}

TEST(ZariSettingsTest, DescribesOneValueUnderItsKey) {
    EXPECT_STREQ("Software\\Vostik\\ssaver\\Zari", ZariSettings::kKey);
    ASSERT_EQ(1u, std::size(ZariSettings::kValues));
    EXPECT_STREQ("Rewind", ZariSettings::kValues[0].name);
    ZariSettings settings;
    settings.rewind = 42;
    SetDefaults(settings);
    EXPECT_EQ(5, settings.rewind);
}

}  // namespace
