// How fast a large text data sheet comes through the $$ preprocessor: 20,000
// macro calls expanded, beside GNU m4 on the same sheet written for m4 (run as
// a process; skipped when /usr/bin/m4 is missing).
// Run: macro_bench --benchmark_min_time=0.05

#include "core/messages.h"
#include "macros/macro_processor.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kCalls = 20000;

std::string macroSheet() {
    std::string text = "$$macro item(name, cost) {{\r\nentry \"$(name)\" cost $(cost)\r\n}}\r\n";
    for (int i = 0; i < kCalls; ++i)
        text += "$$item(Sword" + std::to_string(i) + ", " + std::to_string(i % 97) + ")";
    return text;
}

std::string m4Sheet() {
    std::string text = "define(`item', `entry \"$1\" cost $2\n')dnl\n";
    for (int i = 0; i < kCalls; ++i)
        text += "item(Sword" + std::to_string(i) + ", " + std::to_string(i % 97) + ")";
    return text;
}

void expandSheet(benchmark::State& state) {
    const std::string input = macroSheet();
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
BENCHMARK(expandSheet)->Unit(benchmark::kMillisecond);

void expandSheetWithM4(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/bin/m4")) {
        state.SkipWithError("/usr/bin/m4 is not installed");
        return;
    }
    std::filesystem::path file = std::filesystem::temp_directory_path() / "vell_macro_bench.m4";
    std::ofstream(file, std::ios::binary) << m4Sheet();
    std::string command = "/usr/bin/m4 " + file.string() + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("m4 failed");
            break;
        }
    }
    std::filesystem::remove(file);
}
BENCHMARK(expandSheetWithM4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
