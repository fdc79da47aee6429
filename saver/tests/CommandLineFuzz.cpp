// libFuzzer target: any text as a command line. The parser must neither read
// past the terminating zero nor overflow, and its result must be consistent.
#include "base/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exactly sized copy that ends at its first zero, as WinMain's text does.
    const auto text = std::make_unique<char[]>(size + 1);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    const CommandLine parsed = ParseCommandLine(text.get());
    const bool switched = text[0] == '/';
    if (!switched && parsed.mode != SaverMode::Configure) std::abort();
    if (parsed.parentNumber != 0 && !(switched && text[1] != '\0' && text[2] == ' ')) std::abort();
    // A further monitor's task comes only from exactly the line that names it.
    if (parsed.monitorTask &&
        (parsed.mode != SaverMode::FullScreen || parsed.monitorTask->monitor.Empty() || parsed.monitorTask->startedBy == 0 ||
         MonitorCommandLine(*parsed.monitorTask) != text.get()))
        std::abort();
    return 0;
}
