#pragma once
// The $$ macro preprocessor: every hand-written text input (text data sheets,
// filters, print templates, macro data sheet includes) is read through one
// MacroProcessor, which expands macro calls, define references and
// directives on the way.

#include "core/host.h"
#include "core/text_compare.h"
#include "keywords/keyword_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct MacroArgType;

constexpr int kMaxMacroName = 31;
constexpr int kMaxMacroArguments = 30;
constexpr int kMaxMacroFrames = 10;
constexpr int kMaxDefineName = 32;
// Include files open at once.
constexpr std::size_t kMaxIncludeDepth = 16;
// Include directives obeyed in one read: each level of a chain that includes
// the next level many times multiplies the work, which the depth alone does
// not bound.
constexpr std::size_t kMaxIncludesPerRead = 1024;
// Longest include file name accepted, as the Windows path limit.
constexpr std::size_t kMaxIncludePath = 259;

enum MacroKind : int { kMacroBody = 0, kMacroRepeatBody = 2 };

// An argument value: none (not passed) differs from the empty text.
using MacroValue = std::optional<std::string>;
using MacroValues = std::array<MacroValue, kMaxMacroArguments>;

// The argument kind of a type made by $$argtype.
constexpr int kMacroArgUserDefined = 5;

struct MacroDefinition {
    std::string name;
    int kind = kMacroBody;
    std::vector<std::string> argumentNames;
    std::array<MacroValue, kMaxMacroArguments> argumentDescriptions;
    // 0 text, 1 requirement, 2 adjustment, 3 automatic items, 4 category,
    // 5 user-defined.
    std::array<int, kMaxMacroArguments> argumentTypes{};
    // Not owned; the processor owns the argument types.
    std::array<MacroArgType*, kMaxMacroArguments> userArgumentTypes{};
    MacroValue description;
    bool hidden = false;
    std::string body;
};

struct DefineEntry {
    std::string name;
    std::string value;
};

// The processor's macros, iterated newest first (the order the editor lists
// them in), with a name index so that a file of many definitions, each
// checked against those before it, is read in linear time. Of two with one
// name, the newest is found.
class MacroList {
    using Storage = std::vector<std::unique_ptr<MacroDefinition>>;

  public:
    MacroDefinition* find(std::string_view name) const;
    void addNewest(std::unique_ptr<MacroDefinition> definition);
    // Takes back the count newest; linear in the whole list.
    void removeNewest(std::size_t count);
    void clear();
    void swap(MacroList& other) noexcept;
    std::size_t size() const { return oldestFirst_.size(); }
    bool empty() const { return oldestFirst_.empty(); }
    Storage::const_reverse_iterator begin() const { return oldestFirst_.rbegin(); }
    Storage::const_reverse_iterator end() const { return oldestFirst_.rend(); }

  private:
    Storage oldestFirst_;
    std::unordered_map<std::string, MacroDefinition*, TextNoCaseHash, TextNoCaseEqual> byName_;
};

// The processor's defines, one per name (the name cut to kMaxDefineName),
// with a name index. Entries keep their place in memory while the list grows,
// so that what find and set return stays valid.
class DefineList {
  public:
    DefineEntry* find(std::string_view name) const;
    DefineEntry* set(std::string_view name, std::string_view value);
    void clear();
    void swap(DefineList& other) noexcept;

  private:
    std::deque<DefineEntry> entries_;
    std::unordered_map<std::string, DefineEntry*, TextNoCaseHash, TextNoCaseEqual> byName_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct IncludeFileEntry {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::string fullPath;
};

struct MacroFrame {
    // Names the frame in messages and its values; not owned.
    const MacroDefinition* definition = nullptr;
    const MacroValues* values = nullptr; // not owned
    const std::string* text = nullptr;   // not owned
    std::size_t position = 0;
    // A $$repeat body also sees the values of the frames around it.
    bool seesOuterValues = false;
};

struct MacroProcessor {
    // The next byte of the main input (0-255), or -1 at its end. The owner's
    // source advances `line` at each line feed it delivers.
    std::function<int()> byteSource;
    // Optional: the bytes of the main input that byteSource would give next
    // and holds ready, and taking n of them; plain text then passes in runs.
    // What takeInput takes may end in a line end ("\n" or "\r\n"), which
    // the processor counts in `line` itself.
    std::function<std::string_view()> peekInput;
    std::function<void(std::size_t)> takeInput;
    MacroList macros;
    // Shared so that the type may stay incomplete here.
    std::vector<std::shared_ptr<MacroArgType>> argTypes;
    DefineList defines;
    std::string output;
    std::size_t outputCapacity = 0;
    bool outputMade = false;
    std::size_t outputPosition = 0;
    std::string pushBackBytes;
    std::size_t pushBackIndex = 0;
    int line = 1;
    std::vector<IncludeFileEntry> includeStack;
    int frameDepth = 0;
    std::array<MacroFrame, kMaxMacroFrames> frames;
    int pushedBackChar = 0;
    std::string mainFilePath;
    // Searched after the main file's directory for include files.
    std::string sourceDirectory;
    // Line breaks that come next are skipped (after {{, }} and directives).
    bool skipLineBreaks = false;
    int argumentSubstitutionDepth = 0;
    // Characters read from macro bodies and calls made in this read, against
    // the expansion budget; the cancel key is polled when the count reaches
    // nextCancelPoll.
    std::uint64_t expansionSteps = 0;
    std::uint64_t nextCancelPoll = 0;
    // The steps one read may take. Depth and output are bounded, but macros
    // that each call the next many times multiply the work; ten million is
    // 100,000 calls of 100 characters, many times what a large real data
    // sheet makes (20,000 calls take about 600,000), and soon reached by a
    // runaway one.
    std::uint64_t expansionBudget = 10'000'000;
    std::size_t includeCount = 0;
    // Set by a macro error: the input has ended.
    bool failed = false;

    MacroProcessor();
    ~MacroProcessor();
    MacroProcessor(const MacroProcessor&) = delete;
    MacroProcessor& operator=(const MacroProcessor&) = delete;
};

MacroDefinition* findMacro(MacroProcessor& processor, std::string_view name);
int findMacroArgument(const MacroDefinition& definition, std::string_view name);
// The name a "$$macro name(...) {{...}}" text defines, read as the processor
// reads it (cut to kMaxMacroName); empty when the text starts otherwise.
std::string definedMacroName(std::string_view text);
DefineEntry* findDefine(MacroProcessor& processor, std::string_view name);
DefineEntry* setDefine(MacroProcessor& processor, std::string_view name, std::string_view value);
// Releases macros, defines, the output, include files and argument types.
void freeMacroProcessor(MacroProcessor& processor);

// The next preprocessed character 0-255, or -1 at the end and after any
// macro error (which has been reported).
int readMacroChar(MacroProcessor& processor);
// Characters held ready that readMacroChar would give next one by one, as
// far as none is a '$', a NUL or a line feed (those take their own way);
// empty when none are. takeMacroRun takes the first n of them, which must be
// free of those three and of carriage returns.
std::string_view peekMacroRun(const MacroProcessor& processor);
void takeMacroRun(MacroProcessor& processor, std::size_t n);
// Takes n characters of the run as takeMacroRun does, and then the line end
// ("\n" or "\r\n", lineEnd characters) that follows them; a line of the main
// input is counted in `line`, as its byte source counts one.
void takeMacroRunAndLineEnd(MacroProcessor& processor, std::size_t n, std::size_t lineEnd);

// The "Macro Error" box; the processor's line is appended.
void showMacroError(MacroProcessor& processor, const char* format, ...) VELL_PRINTF(2, 3);

// Feeds the keyword-token layer from a processor. The characters held ready
// are asked for once and handed out token by token; what the tokens took is
// told to the processor before it is read any other way, since nothing else
// changes what it holds ready.
class MacroCharSource : public KeywordCharSource {
  public:
    explicit MacroCharSource(MacroProcessor& processor) : processor_(processor) {}
    int nextChar() override {
        settleRun();
        return readMacroChar(processor_);
    }
    int lineNumber() const override { return processor_.line; }
    std::string_view peekRun() override {
        if (run_.empty()) {
            settleRun();
            run_ = peekMacroRun(processor_);
        }
        return run_;
    }
    void takeRun(std::size_t n) override {
        run_.remove_prefix(n);
        taken_ += n;
    }
    bool takeLineEnd() override {
        const std::size_t lineEnd = lineEndLength(run_);
        if (lineEnd == 0)
            return false;
        takeMacroRunAndLineEnd(processor_, taken_, lineEnd);
        // What follows the line end in the run is still what comes next.
        run_.remove_prefix(lineEnd);
        taken_ = 0;
        return true;
    }

  private:
    void settleRun() {
        takeMacroRun(processor_, taken_);
        taken_ = 0;
        run_ = {};
    }

    MacroProcessor& processor_;
    std::string_view run_;  // what is left of the last run asked for
    std::size_t taken_ = 0; // taken from it and not yet told
};
