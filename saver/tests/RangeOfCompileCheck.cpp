// Compiled by CTest, never built: RangeOf of a field with a range compiles,
// and of a field without one (WITHOUT_RANGE) it must not.
#include "settings/SettingValue.h"

struct Record {
    std::int32_t ranged = 1;
    std::int32_t unranged = 2;
    static constexpr const char* kKey = "Software\\Test";
    static constexpr SettingValue<Record> kValues[] = {{"Ranged", &Record::ranged, SettingRange{0, 9}},
                                                       {"Unranged", &Record::unranged}};
};

int main() {
#ifdef WITHOUT_RANGE
    return RangeOf(&Record::unranged).high;
#else
    return RangeOf(&Record::ranged).high;
#endif
}
