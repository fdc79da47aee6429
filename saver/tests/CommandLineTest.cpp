#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct CommandLineCase {
    const char* text;
    SaverMode mode;
    std::uint32_t parentNumber;
};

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

}  // namespace
