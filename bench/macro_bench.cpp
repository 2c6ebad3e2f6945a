// How fast a large text data sheet comes through the $$ preprocessor: 20,000
// macro calls expanded, beside GNU m4 on the same sheet written for m4 (run as
// a process; skipped when /usr/bin/m4 is missing). The flat sheet calls one
// macro; the nested one calls a macro that calls another, with $$if,
// $$elseif, $$else and $$ifdef (m4: ifelse and eval) in both.
// Run: macro_bench --benchmark_min_time=0.05

#include "core/host.h"
#include "macros/macro_processor.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kCalls = 20000;

struct BenchSheet {
    std::string macros; // our form
    std::string m4;     // the same for m4
};

std::string callArguments(int i, bool withWeight) {
    std::string arguments = "Sword" + std::to_string(i) + ", " + std::to_string(i % 97);
    return withWeight ? arguments + ", " + std::to_string(i % 7 + 1) : arguments;
}

BenchSheet flatSheet() {
    BenchSheet sheet{"$$macro item(name, cost) {{\r\nentry \"$(name)\" cost $(cost)\r\n}}\r\n",
                     "define(`item', `entry \"$1\" cost $2\n')dnl\n"};
    for (int i = 0; i < kCalls; ++i) {
        sheet.macros += "$$item(" + callArguments(i, false) + ")";
        sheet.m4 += "item(" + callArguments(i, false) + ")";
    }
    return sheet;
}

// Every other call leaves the weight out, so that both branches of the
// $$ifdef are taken.
BenchSheet nestedSheet() {
    BenchSheet sheet{
        "$$macro grade(cost) {{$$if(cost > 60)costly$$elseif(cost > 20)fair$$else "
        "cheap$$endif}}\r\n"
        "$$macro item(name, cost, weight) {{entry \"$(name)\" cost $(cost) "
        "$$grade($(cost))$$ifdef(weight) weight $(weight)$$endif\r\n}}\r\n",
        "define(`grade', `ifelse(eval($1 > 60), 1, `costly', eval($1 > 20), 1, `fair', "
        "` cheap')')dnl\n"
        "define(`item', `entry \"$1\" cost $2 grade($2)`'ifelse(`$3', `', `', ` weight "
        "$3')\n')dnl\n"};
    for (int i = 0; i < kCalls; ++i) {
        sheet.macros += "$$item(" + callArguments(i, i % 2 == 0) + ")";
        sheet.m4 += "item(" + callArguments(i, i % 2 == 0) + ")";
    }
    return sheet;
}

void expandSheet(benchmark::State& state, BenchSheet (*makeSheet)()) {
    const std::string input = makeSheet().macros;
    std::size_t bytes = 0;
    for (auto _ : state) {
        MacroProcessor processor;
        std::size_t position = 0;
        processor.byteSource = [&]() {
            return position < input.size() ? static_cast<unsigned char>(input[position++]) : -1;
        };
        bytes = 0;
        while (readMacroChar(processor) >= 0)
            ++bytes;
        freeMacroProcessor(processor);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(expandSheet, flat, flatSheet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(expandSheet, nested, nestedSheet)->Unit(benchmark::kMillisecond);

void expandSheetWithM4(benchmark::State& state, BenchSheet (*makeSheet)()) {
    if (!std::filesystem::exists("/usr/bin/m4")) {
        state.SkipWithError("/usr/bin/m4 is not installed");
        return;
    }
    std::filesystem::path file = std::filesystem::temp_directory_path() / "vell_macro_bench.m4";
    std::ofstream(file, std::ios::binary) << makeSheet().m4;
    std::string command = "/usr/bin/m4 " + file.string() + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("m4 failed");
            break;
        }
    }
    std::filesystem::remove(file);
}
BENCHMARK_CAPTURE(expandSheetWithM4, flat, flatSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(expandSheetWithM4, nested, nestedSheet)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
