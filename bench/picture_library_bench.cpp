// The picture library's keyword index: reading a description file of many
// pictures, and answering queries over it.
#include "dialogs/picture_keyword_index.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A description file of that many pictures, three words each from a
// vocabulary a tenth as large, with a few synonyms.
std::string writeLibrary(int pictures) {
    const int words = pictures / 10 + 1;
    std::string text = "[Synonyms]\nword0: alias0 other0\nword1: alias1\n[Files]\n";
    for (int i = 0; i < pictures; ++i)
        text += "folder\\picture" + std::to_string(i) + ".png: word" + std::to_string(i % words) +
                " word" + std::to_string((i * 7) % words) + " common\n";
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vell-bench-" + std::to_string(pictures) + ".pdsc"))
                                 .string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void readIndex(benchmark::State& state) {
    const int pictures = static_cast<int>(state.range(0));
    const std::string path = writeLibrary(pictures);
    for (auto _ : state) {
        KeywordIndex index;
        std::string error;
        benchmark::DoNotOptimize(index.readDescriptionFile(path, error));
    }
    state.SetItemsProcessed(state.iterations() * pictures);
    std::remove(path.c_str());
}
BENCHMARK(readIndex)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

void searchIndex(benchmark::State& state, bool allWords) {
    const int pictures = static_cast<int>(state.range(0));
    const std::string path = writeLibrary(pictures);
    KeywordIndex index;
    std::string error;
    index.readDescriptionFile(path, error);
    std::vector<PictureFileEntry*> results;
    for (auto _ : state) {
        // "common" hits every picture: the query ranks the whole library.
        benchmark::DoNotOptimize(index.search("the alias0 word1 common", allWords, results));
    }
    state.SetItemsProcessed(state.iterations() * pictures);
    std::remove(path.c_str());
}
BENCHMARK_CAPTURE(searchIndex, anyWord, false)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchIndex, allWords, true)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
