/*
 * Checks ParseCommandLine against tables of command lines: the mode and parent number each line
 * gives, a null text, and the further-monitor task. Each case is parsed from an exactly sized heap
 * copy. A task that is read is also turned back into its line by MonitorCommandLine to check the
 * round trip.
 */
#include "base/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using enum SaverMode;

// One row: the text, the mode it must give, and the parent number it must give.
struct CommandLineCase {
    const char* text;
    SaverMode mode;
    std::uint32_t parentNumber;
};

// The rules the rows fix: a letter after '/' in either case picks the mode, and anything else
// gives Configure. A number is read only after exactly one space; leading zeros are allowed and
// reading stops at the first non-digit. "/p 4294967296", one past the 32-bit maximum, gives 0, as
// does "/c:1234", which has no space.
const CommandLineCase kCases[] = {
    {"", Configure, 0},
    {"/c", Configure, 0},
    {"/x", Configure, 0},
    {"/c 1234", Configure, 1234},
    {"/c:1234", Configure, 0},
    {"/p 1234", Preview, 1234},
    {"/P 1234", Preview, 1234},
    {"/p", Preview, 0},
    {"/p ", Preview, 0},
    {"/p x12", Preview, 0},
    {"/p -12", Preview, 0},
    {"/p  12", Preview, 0},
    {"/p 0", Preview, 0},
    {"/p 0012", Preview, 12},
    {"/p 12ab", Preview, 12},
    {"/p 12 34", Preview, 12},
    {"/p 4294967295", Preview, 4294967295u},
    {"/p 4294967296", Preview, 0},
    {"/p 99999999999999999999999999999999", Preview, 0},
    {"/s 1234", FullScreen, 1234},
    {"/s1234", FullScreen, 0},
    {"/S", FullScreen, 0},
    {"/s", FullScreen, 0},
    {"/a", ChangePassword, 0},
    {"/A 77", ChangePassword, 77},
    {"-s", Configure, 0},
    {"s", Configure, 0},
    {"/", Configure, 0},
    {" /s", Configure, 0},
    {"/s\t12", FullScreen, 0},
};

TEST(ParseCommandLine, ReadsModeAndParentWindow) {
    for (const CommandLineCase& c : kCases) {
        SCOPED_TRACE(std::string("command line \"") + c.text + "\"");
        // An exactly sized heap copy: a read past the terminating zero is a
        // sanitizer report in the native build.
        const std::size_t size = std::strlen(c.text) + 1;
        const auto text = std::make_unique<char[]>(size);
        std::memcpy(text.get(), c.text, size);

        const CommandLine parsed = ParseCommandLine(text.get());
        EXPECT_EQ(c.mode, parsed.mode);
        EXPECT_EQ(c.parentNumber, parsed.parentNumber);
    }
}

TEST(ParseCommandLine, NullTextIsConfigure) {
    const CommandLine parsed = ParseCommandLine(nullptr);
    EXPECT_EQ(Configure, parsed.mode);
    EXPECT_EQ(0u, parsed.parentNumber);
}

// A task is accepted only after a lowercase "/s " with exactly four coordinates and a non-zero
// 32-bit starter, with no leading zeros, no "-0", no trailing text, and a rectangle that is not
// empty.
TEST(ParseCommandLine, ReadsTheTaskOfASaverForAFurtherMonitor) {
    const struct {
        const char* text;
        std::optional<MonitorTask> task;
    } cases[] = {
        {"/s /monitor:1024,0,1824,600:65562", MonitorTask{{1024, 0, 1824, 600}, 65562}},
        {"/s /monitor:-1280,-200,0,824:4294967295", MonitorTask{{-1280, -200, 0, 824}, 4294967295u}},
        {"/s /monitor:-2147483648,0,2147483647,1:1", MonitorTask{{-2147483648, 0, 2147483647, 1}, 1}},
        {"/s", std::nullopt},
        {"/s 1234", std::nullopt},
        {"/S /monitor:1024,0,1824,600:65562", std::nullopt},
        {"/p /monitor:1024,0,1824,600:65562", std::nullopt},
        {"/s /monitor:1024,0,1824,600", std::nullopt},
        {"/s /monitor:1024,0,1824,600:", std::nullopt},
        {"/s /monitor:1024,0,1824,600:0", std::nullopt},
        {"/s /monitor:1024,0,1824,600:4294967296", std::nullopt},
        {"/s /monitor:1024,0,1824,600:65562 ", std::nullopt},
        {"/s /monitor:1024,0,1824:65562", std::nullopt},
        {"/s /monitor:1024,0,1824,600,5:65562", std::nullopt},
        {"/s /monitor:1024, 0,1824,600:65562", std::nullopt},
        {"/s /monitor:01024,0,1824,600:65562", std::nullopt},
        {"/s /monitor:-0,0,1824,600:65562", std::nullopt},
        {"/s /monitor:1024,0,1824,600:-5", std::nullopt},
        {"/s /monitor:2147483648,0,2147483649,600:65562", std::nullopt},
        {"/s /monitor:1824,0,1024,600:65562", std::nullopt},  // empty
        {"/s /monitor:1024,600,1824,600:65562", std::nullopt},
        {"/s /monitor:", std::nullopt},
        {"/s /monitor", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("command line \"") + c.text + "\"");
        const std::size_t size = std::strlen(c.text) + 1;
        const auto text = std::make_unique<char[]>(size);
        std::memcpy(text.get(), c.text, size);

        const CommandLine parsed = ParseCommandLine(text.get());
        EXPECT_EQ(c.task, parsed.monitorTask);
        // Whatever else it holds, the line still runs its switch.
        EXPECT_EQ(c.text[1] == 'p' ? Preview : FullScreen, parsed.mode);
        if (c.task) {
            // A line that names a task carries no parent window number.
            EXPECT_EQ(0u, parsed.parentNumber);
            EXPECT_EQ(c.text, MonitorCommandLine(*c.task)) << "made as it is read";
        }
    }
}

}  // namespace
