#pragma once
// Helpers of the Vadi tests that run under Wine: the settings key; texts and
// pixels come from the shared test support.

#include <windows.h>

#include "Pixels.h"
#include "StoredSettings.h"
#include "VadiSettings.h"
#include "WinTestSupport.h"

namespace vadi_test {

using testing_support::Pixels;
using testing_support::Wide;
using testing_support::WindowTextW;

// The Vadi settings key, deleted before and after each test.
class ScratchVadiKey : public testing_support::ScratchRegistryKey {
public:
    ScratchVadiKey() : ScratchRegistryKey(VadiSettings::kKey) {}
    // Every value of a record, as the program would store it.
    void Store(const VadiSettings& settings) const { testing_support::StoreRecord(*this, settings); }
};

}  // namespace vadi_test
