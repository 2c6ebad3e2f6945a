// How fast data sheets load: a generated data sheet of 1,000 to 80,000 items in 20
// categories (with sublists, options and defines), read into the registry's
// game system in the text form (through the $$ preprocessor) and in the
// binary form written from it. Where expat is installed, it parses the
// same items written as XML, for comparison.
// Run: data_sheet_bench --benchmark_min_time=0.05

#include "core/host.h"
#include "datasheets/data_sheet_format.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_writer.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "valuation/sheet_release.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#ifdef VELL_HAVE_EXPAT
#include <expat.h>
#endif

namespace {

constexpr int kCategories = 20;

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

// The items' fields, as both forms write them.
struct ItemFields {
    std::string n;
    std::string category;
    std::string className;
    std::string factor;
    std::string cost;
};

ItemFields itemFields(int number, int category) {
    return {std::to_string(number), std::to_string(category), std::to_string(number % 13),
            std::to_string(number % 5 + 1), std::to_string(number % 40)};
}

// Categories of plain items with a sublist of ten at every fiftieth place;
// the form writes each part.
template <typename Form>
void layOut(int items, Form& form) {
    int number = 0;
    for (int category = 0; category < kCategories; ++category) {
        form.beginCategory(category);
        const int count = items / kCategories;
        for (int i = 0; i < count;) {
            if (i % 50 == 0 && i + 11 <= count) {
                form.beginSublist(number++);
                for (int child = 0; child < 10; ++child)
                    form.item(itemFields(number++, category), " ");
                form.endSublist();
                i += 11;
            } else {
                form.item(itemFields(number++, category), "");
                ++i;
            }
        }
        form.endCategory();
    }
}

struct TextForm {
    std::string text = "\"Data Sheet file v. 1\"\ngamesystem Bench title \"Bench\" version 253 "
                       "level 1\ndefine\nvar base \"3\"\nfunc twice \"twice(a) a*2\"\nend\n";

    void beginCategory(int category) { text += "cat Cat" + std::to_string(category) + " sort 1\n"; }
    void beginSublist(int number) {
        text += "sublist \"Group " + std::to_string(number) + "\" memlist\n";
    }
    void item(const ItemFields& f, const char* indent) {
        text += indent + ("item \"Thing " + f.n + "\" varname t" + f.n + " cat \"Cat" + f.category +
                          ";Things\" class C" + f.className + " formula \"x*" + f.factor +
                          "\" level 1 cost " + f.cost + " adj \"might+1\"\n");
    }
    void endSublist() { text += "end\n"; }
    void endCategory() { text += "end\n"; }
};

std::string generatedTextSheet(int items) {
    TextForm form;
    layOut(items, form);
    return form.text + "options\nlist Grades\nbegin text Grade Fine end\nend\nend\nend\n";
}

bool readInto(GameSystemList& list, const std::string& bytes, int32_t& serial) {
    MemoryFileTarget target(bytes);
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = "bench.cds";
    KeywordFileContext recordContext;
    recordContext.file = &target;
    int32_t level = 0;
    const bool read = readDataSheet(record, recordContext, list, serial, true, level);
    freeCharacterSheetData(record);
    return read;
}

std::string binaryForm(const std::string& text) {
    GameSystemList list;
    MemoryFileTarget input(text);
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = "bench.cds";
    KeywordFileContext inputContext;
    inputContext.file = &input;
    int32_t serial = 0;
    int32_t level = 0;
    if (!readDataSheet(record, inputContext, list, serial, false, level))
        return {};
    std::unique_ptr<ItemRecord> categories;
    std::unique_ptr<ItemRecord>* end = &categories;
    for (DataSheetCategory& category : record.gameSystem->categories) {
        *end = std::make_unique<ItemRecord>();
        (*end)->kind = kItemKindSublist;
        (*end)->name = category.name;
        setItemSortMode(**end, category.sortMode);
        (*end)->firstChild = std::move(category.firstItem);
        end = &(*end)->next;
    }
    MemoryFileTarget output;
    KeywordFileContext outputContext;
    outputContext.file = &output;
    outputContext.binary = true;
    writeDataSheet(record, outputContext, DataSheetPageFormat{}, categories.get(),
                   *record.gameSystem);
    freeCharacterSheetData(record);
    for (auto& gameSystem : list)
        freeGameSystemContents(*gameSystem);
    return output.takeBytes();
}

// Loads the bytes as a fresh game system and frees it again.
bool loadAndFree(const std::string& bytes) {
    GameSystemList list;
    int32_t serial = 0;
    const bool read = readInto(list, bytes, serial);
    for (auto& gameSystem : list)
        freeGameSystemContents(*gameSystem);
    return read;
}

void loadDataSheet(benchmark::State& state, bool binary) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const int items = static_cast<int>(state.range(0));
    const std::string text = generatedTextSheet(items);
    const std::string bytes = binary ? binaryForm(text) : text;
    // The first load of a process takes its memory from the system page by
    // page; the loads timed find it in the heap, as reloads do.
    loadAndFree(bytes);
    for (auto _ : state) {
        GameSystemList list;
        int32_t serial = 0;
        if (!readInto(list, bytes, serial))
            state.SkipWithError("the data sheet did not load");
        state.PauseTiming();
        for (auto& gameSystem : list)
            freeGameSystemContents(*gameSystem);
        state.ResumeTiming();
    }
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

void textDataSheet(benchmark::State& state) {
    loadDataSheet(state, false);
}
void binaryDataSheet(benchmark::State& state) {
    loadDataSheet(state, true);
}

// Data sheets of one game system that add to the same category, loaded one
// after the other: each must cost what it would alone.
std::string stockSheet(int number, int items) {
    const std::string n = std::to_string(number);
    std::string text = "\"Data Sheet file v. 1\"\ngamesystem Stock title \"Stock " + n +
                       "\" version 253 level 1\ncat Stock sort 1\n";
    for (int i = 0; i < items; ++i)
        text += "item Stock" + n + "x" + std::to_string(i) + " cat Stock cost 1\n";
    return text + "end\nend\n";
}

void loadSheetsIntoOneCategory(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    std::vector<std::string> sheets;
    for (int i = 0; i < state.range(0); ++i)
        sheets.push_back(stockSheet(i, static_cast<int>(state.range(1))));
    for (auto _ : state) {
        GameSystemList list;
        int32_t serial = 0;
        for (const std::string& sheet : sheets)
            if (!readInto(list, sheet, serial))
                state.SkipWithError("a data sheet did not load");
        state.PauseTiming();
        for (auto& gameSystem : list)
            freeGameSystemContents(*gameSystem);
        state.ResumeTiming();
    }
}

#ifdef VELL_HAVE_EXPAT
struct XmlForm {
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<datasheet "
                       "gamesystem=\"Bench\" title=\"Bench\" version=\"253\" level=\"1\">\n";

    void beginCategory(int category) {
        text += "<cat name=\"Cat" + std::to_string(category) + "\" sort=\"1\">\n";
    }
    void beginSublist(int number) {
        text += "<sublist name=\"Group " + std::to_string(number) + "\" memlist=\"1\">\n";
    }
    void item(const ItemFields& f, const char* indent) {
        text += indent + ("<item name=\"Thing " + f.n + "\" varname=\"t" + f.n + "\" cat=\"Cat" +
                          f.category + ";Things\" class=\"C" + f.className + "\" formula=\"x*" +
                          f.factor + "\" level=\"1\" cost=\"" + f.cost + "\" adj=\"might+1\"/>\n");
    }
    void endSublist() { text += "</sublist>\n"; }
    void endCategory() { text += "</cat>\n"; }
};

// What a reader keeps of each element: its attributes' texts.
struct XmlTally {
    std::size_t elements = 0;
    std::string kept;
};

void XMLCALL keepElement(void* data, const XML_Char*, const XML_Char** attributes) {
    auto* tally = static_cast<XmlTally*>(data);
    ++tally->elements;
    tally->kept.clear();
    for (const XML_Char** attribute = attributes; *attribute; attribute += 2)
        tally->kept.append(attribute[1]);
}

// The elements parsed, or none when the XML did not parse.
std::size_t parseXml(const std::string& text) {
    XmlTally tally;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &tally);
    XML_SetStartElementHandler(parser, keepElement);
    const bool parsed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed ? tally.elements : 0;
}

void expatDataSheet(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    XmlForm form;
    layOut(items, form);
    const std::string text = form.text + "</datasheet>\n";
    // Warmed up as the loads are.
    parseXml(text);
    for (auto _ : state) {
        const std::size_t elements = parseXml(text);
        if (elements == 0)
            state.SkipWithError("the XML did not parse");
        benchmark::DoNotOptimize(elements);
    }
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
#endif

} // namespace

// Each size is warmed up by one untimed load (the library runs no warm-up
// for a benchmark without a minimum time of its own): the large sizes run
// few iterations, and the first load of a process spends much of its time
// taking fresh pages from the system.
BENCHMARK(textDataSheet)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(binaryDataSheet)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond);
#ifdef VELL_HAVE_EXPAT
BENCHMARK(expatDataSheet)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond);
#endif
// Ten data sheets against one, and against one holding as many items as the
// ten: a load that walks what is loaded already makes the ten cost more.
BENCHMARK(loadSheetsIntoOneCategory)
    ->Args({1, 4000})
    ->Args({10, 4000})
    ->Args({1, 40000})
    ->ArgNames({"sheets", "items"})
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
