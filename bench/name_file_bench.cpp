// Names files: reading a names block of 1,000 to 80,000 tiny records and
// walking it once as a search over every name does (time should grow
// linearly).
// Run: name_file_bench --benchmark_min_time=0.05

#include "shell/name_file.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void put32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A header, two attributes and the records, each a short name, one code and
// no information.
std::vector<unsigned char> namesFile(int records) {
    std::vector<unsigned char> bytes(kNameFileHeaderSize + 2 * kNameAttributeSize);
    std::memcpy(bytes.data(), "NMKB", 4);
    bytes[4] = static_cast<unsigned char>(kNameFileVersion);
    bytes[6] = 2;
    put32(bytes, 8, kNameFileHeaderSize);
    std::memcpy(bytes.data() + kNameFileHeaderSize + kNameAttributeSize, "Hillfolk", 8);
    const std::size_t start = bytes.size();
    for (int i = 0; i < records; ++i) {
        const std::string name = "N" + std::to_string(i);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.insert(bytes.end(), {0, 1, 0, 0});
    }
    put32(bytes, 12, static_cast<std::uint32_t>(bytes.size() - start));
    put32(bytes, 16, static_cast<std::uint32_t>(start));
    bytes[28] = 1;
    return bytes;
}

void BM_NamesFileReadAndSearch(benchmark::State& state) {
    const std::vector<unsigned char> bytes = namesFile(static_cast<int>(state.range(0)));
    const AttributeSet primary = [] {
        AttributeSet set(256);
        set[1] = true;
        return set;
    }();
    const AttributeSet secondary(256);
    for (auto _ : state) {
        NameFile file;
        if (parseNamesFile(bytes, "bench.nam", file) != 1) {
            state.SkipWithError("the names file did not read");
            break;
        }
        std::size_t matched = 0;
        for (const NameRecord& record : file.names)
            matched += nameMatches(record, primary, 1, secondary, 0);
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_NamesFileReadAndSearch)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
