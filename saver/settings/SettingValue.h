#pragma once
// The settings part of the framework: the records that describe a saver's
// settings (here), their loading and saving in the registry (SettingsStore.h
// over Registry.h), the dialog controls that show them (SettingControls.h)
// and the author's e-mail link of every settings dialog (LinkLabel.h).
//
// How a settings record describes itself, once: its registry key, its fields
// with their defaults as initialisers, and one row per value, in registry
// order, with the value's name, its field and, for a value with a range, the
// range. Clamping and the settings dialogs' control ranges come from the rows.
// Platform-free, so records and their clamping are tested natively; the
// registry side (LoadSettings, SaveSettings) lives in SettingsStore.h.
//
// A record is a plain struct with 32-bit fields and:
//   std::int32_t field = default;
//   static constexpr const char* kKey = "Software\\...";
//   static constexpr SettingValue<Record> kValues[] = {{"Name", &Record::field, SettingRange{low, high}}, ...};
//   void ClampSettings() { ClampToRanges(*this); /* rules that are not a range */ }

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

// The values a signed setting may take, both ends included.
struct SettingRange {
    std::int32_t low;
    std::int32_t high;
};

template <typename Record>
class SettingValue {
public:
    constexpr SettingValue(const char* name, std::int32_t Record::*field, std::optional<SettingRange> range = {})
        : name(name), range(range), field_(field) {}
    constexpr SettingValue(const char* name, std::uint32_t Record::*field) : name(name), field_(field) {}

    const char* name;                   // the registry value's name
    std::optional<SettingRange> range;  // signed values only; none: the record's own rules

    // The field as the 32 bits stored in the registry.
    std::uint32_t Get(const Record& record) const {
        return std::visit([&](auto member) { return static_cast<std::uint32_t>(record.*member); }, field_);
    }
    void Set(Record& record, std::uint32_t bits) const {
        std::visit([&](auto member) { record.*member = static_cast<std::remove_reference_t<decltype(record.*member)>>(bits); },
                   field_);
    }
    // Brings a ranged value to the nearer end of its range.
    void Clamp(Record& record) const {
        if (!range) return;
        std::int32_t& value = record.*std::get<std::int32_t Record::*>(field_);
        value = value < range->low ? range->low : value > range->high ? range->high : value;
    }
    constexpr bool Holds(std::int32_t Record::*field) const {
        const auto* member = std::get_if<std::int32_t Record::*>(&field_);
        return member != nullptr && *member == field;
    }

private:
    std::variant<std::int32_t Record::*, std::uint32_t Record::*> field_;
};

// Every field of the record at its default.
template <typename Record>
void SetDefaults(Record& record) {
    record = Record{};
}

// Every ranged field brought into its range.
template <typename Record>
void ClampToRanges(Record& record) {
    for (const auto& value : Record::kValues) value.Clamp(record);
}

// The range of a field's row, for a dialog's control. Evaluated while
// compiling: a field without a range does not compile.
template <typename Record>
consteval SettingRange RangeOf(std::int32_t Record::*field) {
    for (const auto& value : Record::kValues)
        if (value.Holds(field) && value.range) return *value.range;
    throw "this field has no range";
}
