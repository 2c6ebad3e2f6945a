// How fast the sample HTML filter writes the sample character with 1,000,
// 20,000 and 80,000 more skills, and how fast the RTF reader reads a 10 MB
// document. Time should grow linearly with the items (t(80k)/t(20k) <= 4.5)
// and the filter should write 50 MB/s or more.
//
// Every size gets the same passes: one untimed pass first (the first run of
// a filter compiles its expressions and the output grows into fresh memory),
// then the timed passes, of which the median CPU time is reported. Each size
// runs in a process of its own: after a smaller sheet is freed, the C
// library hands the memory of large blocks back and forth to the system on
// every pass of the next size, which would time the allocator's history
// rather than the filter (--one-process shows that).
// MB are 2^20 bytes.
// Run: filter_bench [--one-process] [passes] [items...] (items: those sizes
// only, for profiling)

#include "bench/sample_character.h"
#include "core/host.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "filters/filters_seams.h"
#include "filters/rtf_converter.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "valuation/sheet_release.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median CPU time of the timed passes of the work, after one untimed.
template <typename Work>
double medianSeconds(int passes, Work&& work) {
    work();
    std::vector<double> times;
    for (int i = 0; i < passes; ++i) {
        const double start = cpuSeconds();
        work();
        times.push_back(cpuSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The sample character with that many more skills, every fifth with an
// option.
std::string sheetWithSkills(int skills) {
    return sampleCharacterWithSkills(skills, [](int i) {
        return addedSkillLine(i) + (i % 5 == 0 ? "\n  opt begin text Style Careful end end" : "");
    });
}

struct FilterFigures {
    std::size_t bytes = 0;
    double seconds = 0;
};

// The median time of the sample HTML filter over the sheet with that many
// more skills; no figures when the sheet or the filter does not load or run.
bool timeHtmlFilter(int skills, int passes, FilterFigures& figures) {
    MemoryFileTarget input(sheetWithSkills(skills));
    auto sheet = std::make_unique<CharacterSheet>();
    sheet->title = "tamsin.chr";
    KeywordFileContext context;
    context.file = &input;
    if (!readCharacterSheet(*sheet, context, 0, false)) {
        std::fprintf(stderr, "the sheet with %d skills does not read\n", skills);
        return false;
    }
    FilterFile filter;
    if (!loadFilterFile(sheet.get(), std::string(VELL_SAMPLES_DIR) + "/emberfall_html.flt", filter,
                        true)) {
        std::fprintf(stderr, "the filter does not load\n");
        freeCharacterSheetData(*sheet);
        return false;
    }
    bool ran = true;
    figures.seconds = medianSeconds(passes, [&] {
        const std::optional<std::string> output = runLoadedFilter(sheet.get(), filter, true);
        ran = ran && output.has_value();
        figures.bytes = output ? output->size() : 0;
    });
    freeFilterFile(filter);
    freeCharacterSheetData(*sheet);
    if (!ran)
        std::fprintf(stderr, "the filter failed on %d skills\n", skills);
    return ran;
}

// timeHtmlFilter in a child process.
bool timeInOwnProcess(int skills, int passes, FilterFigures& figures) {
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(ends[0]);
        FilterFigures measured;
        const bool timed = timeHtmlFilter(skills, passes, measured) &&
                           write(ends[1], &measured, sizeof measured) == sizeof measured;
        _exit(timed ? 0 : 1);
    }
    close(ends[1]);
    const bool received = read(ends[0], &figures, sizeof figures) == sizeof figures;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double megabytesPerSecond(std::size_t bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds : 0;
}

// About 10 MB of paragraphs in several fonts and styles, with hex escapes
// and skipped groups.
std::string largeRtf() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}}"
                      "{\\info{\\title Bench}}\r\n";
    const std::string paragraph =
        "\\pard\\li720\\qj The \\b river\\b0  runs \\i past\\i0  the {\\f1\\fs20 mill} and "
        "the ferry, caf\\'e9 by caf\\'e9, {\\*\\bookmark hidden} under the bridge.\\par\r\n";
    while (rtf.size() < 10u << 20)
        rtf += paragraph;
    return rtf + "}";
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool oneProcess = argc > 1 && std::string_view(argv[1]) == "--one-process";
    if (oneProcess)
        ++first;
    const int passes = argc > first ? std::max(1, std::atoi(argv[first])) : 9;
    std::vector<int> sizes;
    for (int i = first + 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    const bool chosenSizes = !sizes.empty();
    if (!chosenSizes)
        sizes = {1000, 20000, 80000};
    SilentHost host;
    const HostInstallation installedHost(&host);
    installFiltersSeams();
    gameSystemList.clear();

    std::printf("HTML filter, median CPU time of %d passes, %s\n", passes,
                oneProcess ? "all sizes in one process" : "each size in a process of its own");
    std::printf("%8s %12s %10s %9s\n", "skills", "output", "ms", "MB/s");
    std::vector<double> seconds;
    for (int skills : sizes) {
        FilterFigures figures;
        const bool timed = oneProcess ? timeHtmlFilter(skills, passes, figures)
                                      : timeInOwnProcess(skills, passes, figures);
        if (!timed)
            return 1;
        seconds.push_back(figures.seconds);
        std::printf("%8d %12zu %10.2f %9.1f\n", skills, figures.bytes, figures.seconds * 1e3,
                    megabytesPerSecond(figures.bytes, figures.seconds));
    }
    if (chosenSizes)
        return 0;
    std::printf("growth t(80k)/t(20k) = %.2f\n", seconds[2] / seconds[1]);

    const std::string rtf = largeRtf();
    const double rtfSeconds = medianSeconds(passes, [&] {
        RtfConverter converter;
        converter.parseRtf(rtf);
    });
    std::printf("RTF reader: %zu bytes, %.2f ms, %.1f MB/s\n", rtf.size(), rtfSeconds * 1e3,
                megabytesPerSecond(rtf.size(), rtfSeconds));
    return 0;
}
