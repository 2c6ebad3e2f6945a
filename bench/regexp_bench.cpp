// How fast regular expressions search data-file lines: each pattern over the
// same 20,000 lines of a generated data sheet, with ours and with the C
// library's POSIX regexec (extended syntax, whole-match position asked for)
// side by side. Both must find the same matches at the same places, or the
// benchmark reports an error instead of a time.
// Run: regexp_bench --benchmark_min_time=0.05

#include "core/host.h"
#include "core/regexp.h"

#include <benchmark/benchmark.h>
#include <regex.h>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 20000;

const char* const kBonuses[] = {"might", "speed", "luck", "wits"};

// Items as a data sheet writes them, with options and sublists between.
std::vector<std::string> dataFileLines() {
    std::vector<std::string> lines;
    for (int i = 0; lines.size() < kLines; ++i) {
        const std::string n = std::to_string(i);
        lines.push_back("item \"Thing " + n + "\" varname t" + n + " cat \"Cat" +
                        std::to_string(i % 20) + ";Things\" class C" + std::to_string(i % 13) +
                        " formula \"x*" + std::to_string(i % 5 + 1) + "\" level " +
                        std::to_string(i % 4 + 1) + " cost " + std::to_string(i % 40) + " adj \"" +
                        kBonuses[i % 4] + "+" + std::to_string(i % 3) + "\"");
        if (i % 10 == 0)
            lines.push_back("  opt begin text Edge Keen" + n + " end end");
        if (i % 50 == 0)
            lines.push_back("sublist Weapons" + n + " sort 0 memlist");
    }
    return lines;
}

const std::vector<std::string>& benchLines() {
    static const std::vector<std::string> lines = dataFileLines();
    return lines;
}

std::size_t totalBytes(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    return bytes;
}

struct Match {
    std::size_t start, end;
    bool operator==(const Match&) const = default;
};

// The whole-match position on each line, npos where there is none.
std::vector<Match> oursMatches(RegexpProgram& program, const std::vector<std::string>& lines) {
    std::vector<Match> matches;
    for (const std::string& line : lines)
        matches.push_back(executeRegexp(&program, line)
                              ? Match{program.groupStarts[0], program.groupEnds[0]}
                              : Match{std::string::npos, std::string::npos});
    return matches;
}

std::vector<Match> posixMatches(const regex_t& compiled, const std::vector<std::string>& lines) {
    std::vector<Match> matches;
    regmatch_t match[1];
    for (const std::string& line : lines)
        matches.push_back(regexec(&compiled, line.c_str(), 1, match, 0) == 0
                              ? Match{static_cast<std::size_t>(match[0].rm_so),
                                      static_cast<std::size_t>(match[0].rm_eo)}
                              : Match{std::string::npos, std::string::npos});
    return matches;
}

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

void searchWithOurs(benchmark::State& state, const char* pattern) {
    SilentHost host;
    const HostInstallation installedHost(&host);
    const std::vector<std::string>& lines = benchLines();
    std::unique_ptr<RegexpProgram> program = compileRegexp(pattern);
    regex_t compiled;
    if (!program || regcomp(&compiled, pattern, REG_EXTENDED) != 0) {
        state.SkipWithError("the pattern does not compile");
        return;
    }
    const std::vector<Match> expected = posixMatches(compiled, lines);
    regfree(&compiled);
    if (oursMatches(*program, lines) != expected) {
        state.SkipWithError("the matches differ from regexec's");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& line : lines)
            found += executeRegexp(program.get(), line);
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(found);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes(lines)));
}

void searchWithRegexec(benchmark::State& state, const char* pattern) {
    const std::vector<std::string>& lines = benchLines();
    regex_t compiled;
    if (regcomp(&compiled, pattern, REG_EXTENDED) != 0) {
        state.SkipWithError("the pattern does not compile");
        return;
    }
    regmatch_t match[1];
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& line : lines)
            found += regexec(&compiled, line.c_str(), 1, match, 0) == 0;
        benchmark::DoNotOptimize(found);
    }
    regfree(&compiled);
    state.counters["matches"] = static_cast<double>(found);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes(lines)));
}

// Each pattern twice, ours first, so that the two stand side by side.
#define REGEXP_BENCHMARK(name, pattern)                                                            \
    BENCHMARK_CAPTURE(searchWithOurs, name, pattern)->Unit(benchmark::kMillisecond);               \
    BENCHMARK_CAPTURE(searchWithRegexec, name, pattern)->Unit(benchmark::kMillisecond)

// Without a leading literal.
REGEXP_BENCHMARK(dotStarTwoLiterals, ".*level 1.*cost 3");
REGEXP_BENCHMARK(alternativesAtEnd, "(might|speed)\\+1\"$");
REGEXP_BENCHMARK(setRunThenLiteral, "[a-z]+ \"Cat1[0-9];Things\"");
REGEXP_BENCHMARK(classThenDigits, "[CD][0-9]+ formula");
// With one.
REGEXP_BENCHMARK(literalThing, "Thing 1[0-9]*\"");
REGEXP_BENCHMARK(literalCost, "cost 3[0-9] adj");
REGEXP_BENCHMARK(literalOption, "opt begin text [A-Z][a-z]+");

} // namespace

BENCHMARK_MAIN();
