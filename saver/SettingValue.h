#pragma once
// How a settings record describes itself, once: its registry key, its values
// in their registry order with their defaults, and its clamping. Platform-free,
// so records and their clamping are tested natively; the registry side
// (LoadSettings, SaveSettings) lives in SettingsStore.h.
//
// A record is a plain struct with 32-bit fields and:
//   static constexpr const char* kKey = "Software\\...";
//   static constexpr SettingValue<Record> kValues[] = {{"Name", &Record::field, default}, ...};
//   void ClampSettings();   // forces every field into its range

#include <cstdint>
#include <variant>

template <typename Record>
class SettingValue {
public:
    constexpr SettingValue(const char* name, std::int32_t Record::*field, std::int32_t defaultValue)
        : name(name), field_(field), defaultBits_(static_cast<std::uint32_t>(defaultValue)) {}
    constexpr SettingValue(const char* name, std::uint32_t Record::*field, std::uint32_t defaultValue)
        : name(name), field_(field), defaultBits_(defaultValue) {}

    const char* name;  // the registry value's name

    // The field as the 32 bits stored in the registry.
    std::uint32_t Get(const Record& record) const {
        return std::visit([&](auto member) { return static_cast<std::uint32_t>(record.*member); }, field_);
    }
    void Set(Record& record, std::uint32_t bits) const {
        std::visit([&](auto member) { record.*member = static_cast<std::remove_reference_t<decltype(record.*member)>>(bits); },
                   field_);
    }
    void SetDefault(Record& record) const { Set(record, defaultBits_); }

private:
    std::variant<std::int32_t Record::*, std::uint32_t Record::*> field_;
    std::uint32_t defaultBits_;
};

// Every field of the record at its default.
template <typename Record>
void SetDefaults(Record& record) {
    for (const auto& value : Record::kValues) value.SetDefault(record);
}

// Clamping helpers for ClampSettings.
constexpr std::int32_t ClampSigned(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low ? low : value > high ? high : value;
}
