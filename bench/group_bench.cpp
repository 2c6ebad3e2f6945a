// Group work: reading and writing a group file of 1,000 to 80,000 entries
// (time should grow linearly), and one filter over a group of 50 sample
// characters with 1,000 skills each into one output, in the group's order
// and sorted by an expression (which reads every sheet once more).
// Run: group_bench --benchmark_min_time=0.05

#include "bench/sample_character.h"
#include "core/host.h"
#include "files/group_file.h"
#include "files/group_filter.h"
#include "filters/filters_seams.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheetfile_seams.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

// Writes the header lines and then one path per entry: every third entry lies in a folder beside
// the group's own, the rest in one below it. With four entries that gives ..\others\hero0.chr,
// party\hero1.chr, party\hero2.chr and ..\others\hero3.chr, so both kinds of relative path are
// parsed and formatted.
std::string groupText(int entries) {
    std::string text = "?filelist 1\n?gamesystem Emberfall\n?template emberfall.cst\n"
                       "?pixinch 96 96\n?filter plain.flt\n?size 400 300\n?location 10 20\n";
    for (int i = 0; i < entries; ++i)
        text += (i % 3 == 0 ? "..\\others\\hero" : "party\\hero") + std::to_string(i) + ".chr\n";
    return text;
}

void BM_GroupFileReadWrite(benchmark::State& state) {
    const std::string text = groupText(static_cast<int>(state.range(0)));
    const ScreenResolution screen;
    for (auto _ : state) {
        // Made anew in each pass, so that entries of earlier passes cannot pile up in it and make
        // later passes longer.
        GroupFileContents group;
        parseGroupFileText(text, "D:\\Games\\Groups", screen, group);
        benchmark::DoNotOptimize(formatGroupFileText(group, "D:\\Games\\Groups", screen));
    }
    state.SetComplexityN(state.range(0));
}

// The first argument is the number of sheets, the second whether the filter sorts. Writing the
// files and the filter comes before the loop and is not timed.
void BM_FilterGroupOfSheets(benchmark::State& state) {
    SilentHost host;
    const HostInstallation installedHost(&host);
    installSheetFileSeams();
    installFiltersSeams();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "vell-group-bench";
    // A run that was cut short leaves its folder behind, and copy() fails on a file that already
    // exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {"emberfall_skills.cds", "emberfall_macros.inc"})
        std::filesystem::copy(std::string(VELL_SAMPLES_DIR) + "/" + name, folder / name);
    std::string filter = readSample("plain.flt");
    if (state.range(1)) {
        const std::string mark = "@tabwidth 8\r\n";
        // The sort line goes in straight after the tabwidth line, so the sample must hold that
        // line exactly as in the mark, CRLF included.
        filter.insert(filter.find(mark) + mark.size(), "@sortexp might\r\n");
    }
    // The temporary stream closes at the end of the statement, so the filter is on disk before the
    // first pass reads it.
    std::ofstream(folder / "plain.flt", std::ios::binary) << filter;
    const std::string sheet = sampleCharacterWithSkills(1000, addedSkillLine);
    GroupFilterRun run;
    run.filterPath = (folder / "plain.flt").string();
    for (int i = 0; i < state.range(0); ++i) {
        const std::filesystem::path path = folder / ("hero" + std::to_string(i) + ".chr");
        std::ofstream(path, std::ios::binary) << sheet;
        run.sheetPaths.push_back(path.string());
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const GroupFilterOutcome outcome = filterGroup(run);
        if (!outcome.text || outcome.processed != run.sheetPaths.size()) {
            // The loop is left but not the function, so the working directory and the folder are
            // still put right below.
            state.SkipWithError("the group did not filter");
            break;
        }
        bytes += outcome.text->size();
    }
    // The library wants the total over all passes and divides it by the time itself.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Goes back first, so that the folder is not the working directory when it is removed.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_GroupFileReadWrite)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterGroupOfSheets)
    ->Args({50, 0})
    ->Args({50, 1})
    ->ArgNames({"sheets", "sorted"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
