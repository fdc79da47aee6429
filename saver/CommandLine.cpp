#include "CommandLine.h"

#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

SaverMode ModeOfLetter(char letter) {
    switch (letter) {
    case 'a': case 'A': return ChangePassword;
    case 'p': case 'P': return Preview;
    case 's': case 'S': return FullScreen;
    default: return Configure;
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

}  // namespace

CommandLine ParseCommandLine(const char* text) {
    CommandLine result;
    if (text == nullptr || text[0] != '/') return result;
    // Each test stops at the terminating zero, so no character past it is read.
    result.mode = ModeOfLetter(text[1]);
    if (text[1] != '\0' && text[2] == ' ' && IsDigit(text[3]))
        result.parentNumber = ParseWindowNumber(text + 3);
    return result;
}
