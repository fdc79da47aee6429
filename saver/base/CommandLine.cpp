#include "base/CommandLine.h"

#include <cstring>
#include <limits>

namespace {

constexpr char kMonitorSwitch[] = "/s /monitor:";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

SaverMode ModeOfLetter(char letter) {
    switch (letter) {
    case 'a': case 'A': return SaverMode::ChangePassword;
    case 'p': case 'P': return SaverMode::Preview;
    case 's': case 'S': return SaverMode::FullScreen;
    default: return SaverMode::Configure;
    }
}

// The decimal number at the start of digits; 0 when it exceeds 32 bits.
std::uint32_t ParseWindowNumber(const char* digits) {
    std::uint64_t number = 0;
    for (const char* p = digits; IsDigit(*p); ++p) {
        number = number * 10 + static_cast<unsigned>(*p - '0');
        if (number > std::numeric_limits<std::uint32_t>::max()) return 0;
    }
    return static_cast<std::uint32_t>(number);
}

// Reads a decimal number at text as std::to_string writes it (a minus sign
// when allowed, no leading zeros, no "-0") into value within [minimum,
// maximum]; moves text past it. False, with text anywhere, when there is
// none, it is written otherwise or it is out of range.
bool ReadNumber(const char*& text, bool signedNumber, std::int64_t minimum, std::int64_t maximum,
                std::int64_t& value) {
    const bool negative = signedNumber && *text == '-';
    if (negative) ++text;
    if (text[0] == '0' && (negative || IsDigit(text[1]))) return false;
    std::int64_t number = 0;
    int digits = 0;
    for (; IsDigit(*text); ++text) {
        if (++digits > 10) return false;
        number = number * 10 + (*text - '0');
    }
    if (digits == 0) return false;
    value = negative ? -number : number;
    return value >= minimum && value <= maximum;
}

bool ReadChar(const char*& text, char expected) {
    if (*text != expected) return false;
    ++text;
    return true;
}

// The task of a line that MonitorCommandLine made, or none.
std::optional<MonitorTask> ParseMonitorTask(const char* text) {
    if (std::strncmp(text, kMonitorSwitch, sizeof kMonitorSwitch - 1) != 0) return std::nullopt;
    text += sizeof kMonitorSwitch - 1;
    std::int64_t edges[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !ReadChar(text, ',')) return std::nullopt;
        if (!ReadNumber(text, true, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max(), edges[i]))
            return std::nullopt;
    }
    std::int64_t window = 0;
    if (!ReadChar(text, ':') || !ReadNumber(text, false, 1, std::numeric_limits<std::uint32_t>::max(), window) ||
        *text != '\0')
        return std::nullopt;
    MonitorTask task;
    task.monitor = {static_cast<std::int32_t>(edges[0]), static_cast<std::int32_t>(edges[1]),
                    static_cast<std::int32_t>(edges[2]), static_cast<std::int32_t>(edges[3])};
    if (task.monitor.Empty()) return std::nullopt;
    task.startedBy = static_cast<std::uint32_t>(window);
    return task;
}

}  // namespace

CommandLine ParseCommandLine(const char* text) {
    CommandLine result;
    if (text == nullptr || text[0] != '/') return result;
    // Each test stops at the terminating zero, so no character past it is read.
    result.mode = ModeOfLetter(text[1]);
    if (text[1] != '\0' && text[2] == ' ' && IsDigit(text[3]))
        result.parentNumber = ParseWindowNumber(text + 3);
    result.monitorTask = ParseMonitorTask(text);
    return result;
}

std::string MonitorCommandLine(const MonitorTask& task) {
    const PixelRect& r = task.monitor;
    return kMonitorSwitch + std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right) +
           ',' + std::to_string(r.bottom) + ':' + std::to_string(task.startedBy);
}
