// How fast sheets recompute: formulas compiled once and run many times, and a
// change of one variable carried to thousands of dependants.
// Run: expr_bench --benchmark_min_time=0.05

#include "expr/arrays_functions.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/interpreter.h"
#include "expr/propagation.h"
#include "expr/value_numbers.h"

#include <benchmark/benchmark.h>
#ifdef VELL_HAVE_MUPARSER
#include <muParser.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

// Counts heap allocations, so that the benchmarks can show that numeric
// formulas run without any. The replacements pair malloc with free, which
// GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::size_t allocationCount = 0;

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// Formulas of the kind a character sheet is made of.
constexpr const char* kSheetFormulas[] = {
    "(Str - 10) / 2",
    "Level * 4 + (Con - 10) * Level",
    "Dex > 14 ? 2 : 0",
    "Str >= 13 and Dex >= 13 or Level > 5",
    "Class = 'Fighter'",
    "Race <> 'Elf' and Level mod 2 = 0",
    "modifier(Str) + modifier(Dex) * 2",
    "armor[Level] + 10",
    "~Str + &Str",
    "2 ^ (Level / 4) * 1.5",
    "-(Wis - 10) + Int * 0.5",
};

// Purely numeric formulas, written alike in both languages, for the
// comparison with muparser.
constexpr const char* kArithmeticFormulas[] = {
    "(Str - 10) / 2",          "Level * 4 + (Con - 10) * Level",
    "Dex > 14 ? 2 : 0",        "2 ^ (Level / 4) * 1.5",
    "-(Wis - 10) + Int * 0.5", "(Str + Dex + Con) / 3 - Level * 0.25",
};

// The formulas timed beside muparser one by one, over Str 16, Dex 15 and
// Level 5: arithmetic, division giving an integer's worth or a fraction,
// and calls of built-ins.
constexpr const char* kComparedFormulas[] = {
    "(Str - 10) / 2",
    "Level * 4 + (Dex - 10) * Level",
    "Dex > 14 ? 2 : 0",
    "2 ^ (Level / 4) * 1.5",
    "-(Str - 10) + Dex * 0.5",
    "(Str + Dex + Level) / 3 - Level * 0.25",
    "max(Str, Dex) - min(Level, 3) + abs(Dex - 20)",
    "sqrt(Str * Dex) + Level",
};

constexpr int kDependantCount = 5000;

void require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", what.c_str(), exprErrorText().c_str());
        std::abort();
    }
}

void define(SymbolTable& table, const std::string& name, const std::string& formula) {
    require(defineVariable(table, name, formula, nullptr, nullptr, nullptr) != nullptr, name);
}

std::unique_ptr<SymbolTable> makeSheetTable() {
    auto table = createSymbolTable();
    const char* const variables[][2] = {
        {"Str", "16"}, {"Dex", "14"},  {"Con", "12"},          {"Int", "10"},       {"Wis", "13"},
        {"Cha", "8"},  {"Level", "5"}, {"Class", "'Fighter'"}, {"Race", "'Dwarf'"},
    };
    for (const auto& variable : variables)
        define(*table, variable[0], variable[1]);
    require(defineFunction(*table, "modifier(score)", "(score - 10) / 2") != nullptr, "modifier");
    require(defineArray(*table, "armor[]", "1, 1, 2, 2, 3, 3, 4, 4, 5, 5") != nullptr, "armor");
    require(setSymbolBonus(*table, findSymbol(*table, "Str"), 2.0) == 0, "bonus");
    return table;
}

void compileSheetFormulas(benchmark::State& state) {
    auto table = makeSheetTable();
    ExprCode code;
    bool constant = false;
    for (auto _ : state) {
        for (const char* formula : kSheetFormulas)
            benchmark::DoNotOptimize(compileExpression(table.get(), formula, code, {}, constant));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(kSheetFormulas));
}

void compileArithmeticFormulas(benchmark::State& state) {
    auto table = makeSheetTable();
    ExprCode code;
    bool constant = false;
    for (auto _ : state) {
        for (const char* formula : kArithmeticFormulas)
            benchmark::DoNotOptimize(compileExpression(table.get(), formula, code, {}, constant));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(kArithmeticFormulas));
}

// The formulas compiled over the table, each run once so that its decoded
// form is made outside the timing.
std::vector<ExprCode> compileFormulas(SymbolTable& table, std::span<const char* const> formulas) {
    std::vector<ExprCode> codes;
    for (const char* formula : formulas) {
        bool constant = false;
        require(compileExpression(&table, formula, codes.emplace_back(), {}, constant) >= 0,
                formula);
        ExprValue value;
        require(runExprCode(table, "bench", codes.back(), value, nullptr, 0, nullptr) == 0,
                formula);
    }
    return codes;
}

void evaluateFormulas(benchmark::State& state, std::span<const char* const> formulas) {
    auto table = makeSheetTable();
    const std::vector<ExprCode> codes = compileFormulas(*table, formulas);
    // Named once, as a sheet names each formula by its variable.
    const std::string name = "bench";
    std::size_t allocationsBefore = allocationCount;
    for (auto _ : state) {
        for (const ExprCode& code : codes) {
            ExprValue value;
            benchmark::DoNotOptimize(runExprCode(*table, name, code, value, nullptr, 0, nullptr));
            benchmark::DoNotOptimize(value);
        }
    }
    const auto runs = static_cast<double>(state.iterations()) * static_cast<double>(codes.size());
    state.SetItemsProcessed(static_cast<int64_t>(runs));
    state.counters["allocs/formula"] =
        benchmark::Counter(static_cast<double>(allocationCount - allocationsBefore) / runs);
}

void evaluateSheetFormulas(benchmark::State& state) {
    evaluateFormulas(state, kSheetFormulas);
}

void evaluateArithmeticFormulas(benchmark::State& state) {
    evaluateFormulas(state, kArithmeticFormulas);
}

// One formula at a time, by its place in kArithmeticFormulas, for the
// comparison formula by formula.
void evaluateArithmeticFormula(benchmark::State& state) {
    evaluateFormulas(state, std::span(kArithmeticFormulas).subspan(state.range(0), 1));
}

#ifdef VELL_HAVE_MUPARSER
// muparser compiles a formula to its byte code on the first evaluation.
void compileArithmeticFormulasWithMuparser(benchmark::State& state) {
    double str = 16, dex = 14, con = 12, intelligence = 10, wis = 13, level = 5;
    mu::Parser parser;
    parser.DefineVar("Str", &str);
    parser.DefineVar("Dex", &dex);
    parser.DefineVar("Con", &con);
    parser.DefineVar("Int", &intelligence);
    parser.DefineVar("Wis", &wis);
    parser.DefineVar("Level", &level);
    for (auto _ : state) {
        for (const char* formula : kArithmeticFormulas) {
            parser.SetExpr(formula);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(kArithmeticFormulas));
}

// The values muparser's formulas read, as the sheet table holds them.
struct MuparserValues {
    double str = 16, dex = 14, con = 12, intelligence = 10, wis = 13, level = 5;
};

// One parser per formula over the values, each compiled to its byte code.
std::vector<mu::Parser> makeMuparsers(std::span<const char* const> formulas,
                                      MuparserValues& values) {
    std::vector<mu::Parser> parsers(formulas.size());
    for (std::size_t i = 0; i < parsers.size(); ++i) {
        mu::Parser& parser = parsers[i];
        parser.DefineVar("Str", &values.str);
        parser.DefineVar("Dex", &values.dex);
        parser.DefineVar("Con", &values.con);
        parser.DefineVar("Int", &values.intelligence);
        parser.DefineVar("Wis", &values.wis);
        parser.DefineVar("Level", &values.level);
        parser.SetExpr(formulas[i]);
        parser.Eval();
    }
    return parsers;
}

void evaluateFormulasWithMuparser(benchmark::State& state, std::span<const char* const> formulas) {
    MuparserValues values;
    std::vector<mu::Parser> parsers = makeMuparsers(formulas, values);
    for (auto _ : state) {
        for (mu::Parser& parser : parsers)
            benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(formulas));
}

void evaluateArithmeticFormulasWithMuparser(benchmark::State& state) {
    evaluateFormulasWithMuparser(state, kArithmeticFormulas);
}

void evaluateArithmeticFormulaWithMuparser(benchmark::State& state) {
    evaluateFormulasWithMuparser(state, std::span(kArithmeticFormulas).subspan(state.range(0), 1));
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Ours and muparser on the same formulas, in turns of a few thousand
// evaluations each, timed by the thread's CPU time: on a shared machine both meet the
// same conditions, so their ratio holds where the times of two separate
// benchmarks drift apart.
void evaluateInTurnsWithMuparser(benchmark::State& state, SymbolTable& table,
                                 std::span<const char* const> formulas, MuparserValues& values) {
    const std::vector<ExprCode> codes = compileFormulas(table, formulas);
    std::vector<mu::Parser> parsers = makeMuparsers(formulas, values);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        ExprValue ours;
        require(runExprCode(table, "bench", codes[i], ours, nullptr, 0, nullptr) == 0, formulas[i]);
        if (valueAsDouble(ours) != parsers[i].Eval()) {
            state.SkipWithError("muparser gives another result");
            return;
        }
    }
    // Thousands of evaluations a turn: reading the thread's CPU time takes a
    // system call, which on a virtual machine costs as much as hundreds of
    // evaluations, and would be counted in both times alike.
    const int passesPerTurn = static_cast<int>(8192 / codes.size());
    const std::string name = "bench";
    // Each result goes to a value of its own that outlives the runs, as a
    // recalculation stores each formula's in its variable beside its code;
    // muparser's alike.
    struct OurFormula {
        const ExprCode& code;
        ExprValue value;
    };
    struct TheirFormula {
        mu::Parser& parser;
        double value;
    };
    std::vector<OurFormula> ourFormulas;
    for (const ExprCode& code : codes)
        ourFormulas.push_back({code, {}});
    std::vector<TheirFormula> theirFormulas;
    for (mu::Parser& parser : parsers)
        theirFormulas.push_back({parser, 0.0});
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        double start = threadSeconds();
        for (int pass = 0; pass < passesPerTurn; ++pass) {
            for (OurFormula& formula : ourFormulas) {
                benchmark::DoNotOptimize(
                    runExprCode(table, name, formula.code, formula.value, nullptr, 0, nullptr));
                benchmark::DoNotOptimize(formula.value);
            }
        }
        double middle = threadSeconds();
        for (int pass = 0; pass < passesPerTurn; ++pass) {
            for (TheirFormula& formula : theirFormulas) {
                formula.value = formula.parser.Eval();
                benchmark::DoNotOptimize(formula.value);
            }
        }
        ours += middle - start;
        theirs += threadSeconds() - middle;
    }
    const double runs =
        static_cast<double>(state.iterations()) * passesPerTurn * static_cast<double>(codes.size());
    state.counters["ours_ns"] = ours * 1e9 / runs;
    state.counters["muparser_ns"] = theirs * 1e9 / runs;
    state.counters["ours/muparser"] = ours / theirs;
}

void evaluateArithmeticFormulasInTurnsWithMuparser(benchmark::State& state) {
    auto table = makeSheetTable();
    MuparserValues values;
    evaluateInTurnsWithMuparser(state, *table, kArithmeticFormulas, values);
}

// One of kComparedFormulas by its place, or all of them for -1.
void evaluateComparedFormulaInTurnsWithMuparser(benchmark::State& state) {
    auto table = createSymbolTable();
    define(*table, "Str", "16");
    define(*table, "Dex", "15");
    define(*table, "Level", "5");
    MuparserValues values;
    values.dex = 15;
    std::span<const char* const> formulas = kComparedFormulas;
    if (state.range(0) >= 0)
        formulas = formulas.subspan(state.range(0), 1);
    evaluateInTurnsWithMuparser(state, *table, formulas, values);
}
#endif

// The text followed by the number. Appended rather than added to a literal,
// which GCC 12 takes at -O3 for an overlapping copy and warns about.
std::string numbered(const char* text, int number) {
    std::string result = text;
    result += std::to_string(number);
    return result;
}

// root, then v1 = root + 1, v2 = v1 + 1, ...
std::unique_ptr<SymbolTable> makeChain(int links = kDependantCount) {
    auto table = createSymbolTable();
    define(*table, "root", "0");
    std::string previous = "root";
    for (int i = 1; i <= links; ++i) {
        std::string name = numbered("v", i);
        define(*table, name, previous + " + 1");
        previous = name;
    }
    return table;
}

// root, then every vi = root * 2 + i.
std::unique_ptr<SymbolTable> makeFan() {
    auto table = createSymbolTable();
    define(*table, "root", "0");
    for (int i = 1; i <= kDependantCount; ++i)
        define(*table, numbered("v", i), numbered("root * 2 + ", i));
    return table;
}

void changeRoot(benchmark::State& state, SymbolTable& table) {
    ExprSymbol* root = findSymbol(table, "root");
    int32_t value = 0;
    for (auto _ : state)
        require(setVariableValue(table, root, ExprValue(++value)) == 0, "propagation");
    state.SetItemsProcessed(state.iterations() * kDependantCount);
}

// The same chain with 50,000 unrelated variables beside it: the cost of a
// change must not grow with the size of the table.
std::unique_ptr<SymbolTable> makeChainInLargeTable() {
    auto table = makeChain();
    for (int i = 1; i <= 10 * kDependantCount; ++i)
        define(*table, numbered("unrelated", i), "7");
    return table;
}

void propagateThroughChain(benchmark::State& state) {
    static const std::unique_ptr<SymbolTable> table = makeChain();
    changeRoot(state, *table);
}

void propagateThroughChainInLargeTable(benchmark::State& state) {
    static const std::unique_ptr<SymbolTable> table = makeChainInLargeTable();
    changeRoot(state, *table);
}

void propagateThroughFan(benchmark::State& state) {
    static const std::unique_ptr<SymbolTable> table = makeFan();
    changeRoot(state, *table);
}

// Defining link by link, as a data sheet does: the time per link must not
// grow with the length of the chain.
void defineChain(benchmark::State& state) {
    const auto links = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(makeChain(links));
    state.SetComplexityN(links);
    state.SetItemsProcessed(state.iterations() * links);
}

} // namespace

BENCHMARK(compileSheetFormulas);
BENCHMARK(compileArithmeticFormulas);
#ifdef VELL_HAVE_MUPARSER
BENCHMARK(compileArithmeticFormulasWithMuparser);
#endif
BENCHMARK(evaluateSheetFormulas);
BENCHMARK(evaluateArithmeticFormulas);
#ifdef VELL_HAVE_MUPARSER
BENCHMARK(evaluateArithmeticFormulasWithMuparser);
#endif
#ifdef VELL_HAVE_MUPARSER
BENCHMARK(evaluateArithmeticFormulasInTurnsWithMuparser);
BENCHMARK(evaluateComparedFormulaInTurnsWithMuparser)
    ->DenseRange(-1, std::ssize(kComparedFormulas) - 1)
    ->ArgName("formula");
#endif
BENCHMARK(evaluateArithmeticFormula)->DenseRange(0, std::ssize(kArithmeticFormulas) - 1);
#ifdef VELL_HAVE_MUPARSER
BENCHMARK(evaluateArithmeticFormulaWithMuparser)
    ->DenseRange(0, std::ssize(kArithmeticFormulas) - 1);
#endif
BENCHMARK(propagateThroughChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(propagateThroughChainInLargeTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(propagateThroughFan)->Unit(benchmark::kMicrosecond);
BENCHMARK(defineChain)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

BENCHMARK_MAIN();
