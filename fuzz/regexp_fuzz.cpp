// Feeds a pattern and a subject to the regular-expression compiler and
// matcher: the input up to its first line feed is the pattern, the rest the
// text, which is walked match by match as the string built-ins do. Each
// search is made again with the same program stripped of its hints, which
// must find the same match unless that slower search ran out of budget.

#include "core/host.h"
#include "core/regexp.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override {
        ++messages;
        return kAnswerOk;
    }
    int messages = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SilentHost host;
    const HostInstallation installedHost(&host);
    // Enough work for every ordinary match; a pathological one is given up
    // early instead of costing the fuzzer a large share of a second.
    setRegexpStepBudget(100'000);

    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\n');
    std::string pattern = input.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);

    std::unique_ptr<RegexpProgram> program = compileRegexp(pattern.c_str());
    if (!program)
        return 0;
    RegexpProgram plain;
    plain.program = program->program;
    std::size_t from = 0;
    for (;;) {
        const int found = executeRegexp(program.get(), text, from);
        const int messagesBefore = host.messages;
        const int plainFound = executeRegexp(&plain, text, from);
        if (host.messages == messagesBefore &&
            (plainFound != found || plain.groupStarts != program->groupStarts ||
             plain.groupEnds != program->groupEnds))
            __builtin_trap();
        if (!found)
            break;
        std::size_t start = program->groupStarts[0];
        std::size_t end = program->groupEnds[0];
        if (start < from || end < start || end > text.size())
            __builtin_trap();
        for (int group = 1; group < kRegexpSlots; ++group) {
            std::size_t groupStart = program->groupStarts[group];
            std::size_t groupEnd = program->groupEnds[group];
            if (groupStart != kRegexpNoPosition && groupEnd != kRegexpNoPosition &&
                groupEnd > text.size())
                __builtin_trap();
        }
        from = end > start ? end : end + 1;
    }
    return 0;
}
