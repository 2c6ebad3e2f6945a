#include "filters/filter_run.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "filters/filter_run_state.h"
#include "scripts/game_system_params.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "textformat/filter_errors.h"
#include "textformat/formatting_commands.h"
#include "valuation/item_lookup.h"

#include <algorithm>

namespace {

constexpr std::size_t kFilterLineBuffer = 10240;
// The cancel key is looked at once in this many lines.
constexpr std::uint64_t kCancelPollLines = 4096;

// The filter error report: the message and its line, and the running
// script learns that something failed.
void showFilterErrorMessage(const std::string& message) {
    scriptRunState().messageShown = true;
    showMessageCaption(nullptr, "Filter Error", kMessageExclamation, "%s\r\n\r\nLine: %d",
                       message.c_str(), filterErrorLine());
}

bool outputExceeded() {
    FilterRunState& state = filterRunState();
    if (state.outputBytes <= state.limits.maxOutputBytes)
        return false;
    reportFilterError("The filter's output is larger than %llu bytes.",
                      static_cast<unsigned long long>(state.limits.maxOutputBytes));
    state.stopped = true;
    return true;
}

// A run-time "@trans": escaped character, one separator, escaped text.
int installRunTranslation(std::string_view line) {
    std::string_view rest = skipFilterBlanks(line.substr(1));
    rest.remove_prefix(std::min(rest.size(), filterCommandWord(rest).size()));
    rest = skipFilterBlanks(rest);
    const std::string operands(rest.substr(0, rest.find_first_of("\r\n")));
    char character = 0;
    const char* at = readEscapedChar(operands.c_str(), character);
    if (*at)
        ++at;
    std::string replacement;
    readEscapedText(at, replacement);
    if (replacement.size() > 255)
        replacement.resize(255);
    FilterRunState& state = filterRunState();
    std::optional<std::string>& entry = state.translations[static_cast<unsigned char>(character)];
    if (!entry)
        ++state.translationCount;
    entry = std::move(replacement);
    return 1;
}

// Inside an if whose branch is not taken, lines of text are passed over.
bool insideUntakenBranch() {
    const std::vector<FilterBlock>& blocks = filterRunState().blocks;
    return !blocks.empty() && blocks.back().kind == FilterBlockKind::kIf &&
           !blocks.back().executing;
}

int processLine(FilterLine& line) {
    const bool commandLine = line.atLine && line.formatting == 0;
    // Lines of text in a branch not taken are passed over unseen.
    const bool passedOver = !commandLine && insideUntakenBranch();
    if (!passedOver) {
        const FilterRunState& state = filterRunState();
        debugBeforeLine(state.filterName, state.debugLine, nullptr);
    }
    if (commandLine)
        return dispatchFilterCommand(line);
    if (passedOver)
        return 1;
    if (line.atLine) {
        if (line.formatting == kFormatTrans)
            return installRunTranslation(skipFilterBlanks(line.text));
        if (filterRunState().dropFormatting)
            return 1;
    }
    return processFilterLineText(line);
}

FilterRunLimits& runLimits() {
    static FilterRunLimits limits;
    return limits;
}

bool preferenceSaysOff(CharacterSheet& sheet, std::string_view name) {
    const std::optional<std::string> value = getGameSystemParam(sheet, name);
    return value && !value->empty() && (*value)[0] == '0';
}

bool preferenceSaysOn(CharacterSheet& sheet, std::string_view name) {
    const std::optional<std::string> value = getGameSystemParam(sheet, name);
    return value && !(!value->empty() && (*value)[0] == '0');
}

int runLineLoop() {
    FilterRunState& state = filterRunState();
    while (!state.stopped) {
        bool failed = false;
        FilterLine* line = readFilterLine(failed);
        if (line == nullptr)
            return failed ? 0 : closeFilterBlocksAtEnd();
        if (!processLine(*line))
            return 0;
    }
    return 0;
}

} // namespace

// Filters run on the window thread only.
FilterRunState theFilterRunState;

FilterRunLimits setFilterRunLimits(const FilterRunLimits& limits) {
    FilterRunLimits previous = runLimits();
    runLimits() = limits;
    return previous;
}

std::size_t getOutputSection(FilterOutput& output, int kind, std::string_view name) {
    name = name.substr(0, kMaxSectionName);
    for (std::size_t i = 0; i < output.sections.size(); ++i) {
        const FilterOutputSection& section = output.sections[i];
        if (section.kind == kind && equalTextNoCase(section.name, name))
            return i;
    }
    output.sections.push_back({std::string(name), kind, {}});
    return output.sections.size() - 1;
}

namespace {

// The indices of the sections in the order they are joined: the default
// headers, the bodies and named sections, the default footers.
std::vector<std::size_t> sectionJoinOrder(const FilterOutput& output) {
    std::vector<std::size_t> order;
    auto addDefault = [&](int kind) {
        for (std::size_t i = 0; i < output.sections.size(); ++i)
            if (output.sections[i].kind == kind && output.sections[i].name.empty())
                order.push_back(i);
    };
    addDefault(kSectionHeader);
    for (std::size_t i = 0; i < output.sections.size(); ++i)
        if (output.sections[i].kind == kSectionBody || !output.sections[i].name.empty())
            order.push_back(i);
    addDefault(kSectionFooter);
    return order;
}

} // namespace

std::string joinOutputSections(const FilterOutput& output) {
    const std::vector<std::size_t> order = sectionJoinOrder(output);
    std::size_t total = 0;
    for (std::size_t i : order)
        total += output.sections[i].text.size();
    std::string joined;
    joined.reserve(total);
    for (std::size_t i : order)
        joined += output.sections[i].text;
    return joined;
}

std::string joinOutputSections(FilterOutput&& output) {
    const std::vector<std::size_t> order = sectionJoinOrder(output);
    if (order.empty())
        return {};
    // Most of a long output is one section: its memory becomes the joined
    // text and the others are put before and after it, rather than the whole
    // copied into new memory.
    std::vector<FilterOutputSection>& sections = output.sections;
    std::size_t total = 0;
    std::size_t largest = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        total += sections[order[k]].text.size();
        if (sections[order[k]].text.size() > sections[order[largest]].text.size())
            largest = k;
    }
    std::string before;
    for (std::size_t k = 0; k < largest; ++k)
        before += sections[order[k]].text;
    std::string joined = std::move(sections[order[largest]].text);
    joined.reserve(total);
    joined.insert(0, before);
    for (std::size_t k = largest + 1; k < order.size(); ++k)
        joined += sections[order[k]].text;
    sections.clear();
    return joined;
}

void freeOutputSections(FilterOutput& output) {
    output.sections.clear();
}

std::string& currentSectionText() {
    FilterRunState& state = filterRunState();
    return state.output->sections[state.section].text;
}

bool putFilterChar(char c) {
    FilterRunState& state = filterRunState();
    if (state.outputOff)
        return true;
    currentSectionText() += c;
    ++state.outputBytes;
    return !outputExceeded();
}

bool putFilterBytes(std::string_view bytes) {
    FilterRunState& state = filterRunState();
    if (state.outputOff)
        return true;
    currentSectionText().append(bytes);
    state.outputBytes += bytes.size();
    return !outputExceeded();
}

bool putFilterText(std::string_view text) {
    FilterRunState& state = filterRunState();
    if (state.outputOff)
        return true;
    if (!state.translate || state.translationCount == 0)
        return putFilterBytes(text);
    std::string& section = currentSectionText();
    const std::size_t before = section.size();
    // Runs of characters without a translation are appended whole.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::optional<std::string>& entry =
            state.translations[static_cast<unsigned char>(text[i])];
        if (!entry)
            continue;
        section.append(text.substr(runStart, i - runStart));
        section += *entry;
        runStart = i + 1;
    }
    section.append(text.substr(runStart));
    state.outputBytes += section.size() - before;
    return !outputExceeded();
}

bool filterConditionTrue(const ExprValue& value) {
    if (value.isString())
        return !value.string().empty();
    if (value.isReal())
        return static_cast<int32_t>(value.real()) != 0;
    if (value.isInteger())
        return value.integer() != 0;
    return true;
}

FilterPosition currentFilterPosition() {
    const FilterRunState& state = filterRunState();
    return {state.position, state.lineNumber, state.debugLine, true};
}

void gotoFilterPosition(const FilterPosition& position) {
    FilterRunState& state = filterRunState();
    state.position = position.offset;
    state.lineNumber = position.line;
    state.debugLine = position.debugLine;
    setFilterErrorLine(state.lineNumber);
}

namespace {

// The line of the text that starts at the offset, as readFilterLine gives it.
FilterLine parseFilterLine(const std::string& text, std::size_t offset) {
    FilterLine line;
    std::size_t end = text.find('\n', offset);
    end = end == std::string::npos ? text.size() : end + 1;
    line.next = end;
    const std::size_t length = end - offset;
    const std::size_t lineEnd = text[end - 1] == '\n' ? length - 1 : length;
    if (lineEnd >= kFilterLineBuffer - 1) {
        line.tooLong = true;
        return line;
    }
    line.text.assign(text, offset, length);
    if (!line.text.empty() && line.text[0] == '#') {
        line.comment = true;
        return line;
    }
    const std::size_t hash = line.text.find('#');
    if (hash != std::string::npos && (hash == 0 || line.text[hash - 1] != '\\')) {
        line.text.resize(hash);
        line.text += "\r\n";
    }
    const std::string_view start = skipFilterBlanks(line.text);
    line.atLine = !start.empty() && start[0] == '@';
    if (line.atLine)
        line.formatting = lookupFormattingCommand(std::string(start.substr(0, 160)).c_str());
    return line;
}

} // namespace

FilterLine* readFilterLine(bool& failed) {
    FilterRunState& state = filterRunState();
    const std::string& text = *state.text;
    for (;;) {
        if (state.position >= text.size())
            return nullptr;
        if (++state.linesRun > state.limits.maxLines) {
            reportFilterError("The filter ran more than %llu lines.",
                              static_cast<unsigned long long>(state.limits.maxLines));
            failed = true;
            return nullptr;
        }
        if (state.linesRun % kCancelPollLines == 0 && checkFilterCancel()) {
            failed = true;
            return nullptr;
        }
        // Lines are read in order from the start, and a jump only goes back
        // to a line read before: the next new line is always the next index.
        const std::size_t index = static_cast<std::size_t>(state.debugLine);
        if (index == state.lines.size())
            state.lines.push_back(parseFilterLine(text, state.position));
        FilterLine& line = state.lines[index];
        ++state.lineNumber;
        ++state.debugLine;
        setFilterErrorLine(state.lineNumber);
        if (line.tooLong) {
            showMessageCaption(nullptr, "Error", kMessageStop,
                               "Filter line too long. Maximum line length is %d.",
                               static_cast<int>(kFilterLineBuffer));
            scriptRunState().messageShown = true;
            failed = true;
            return nullptr;
        }
        state.position = line.next;
        if (!line.comment)
            return &line;
    }
}

FilterLine& currentFilterLine() {
    FilterRunState& state = filterRunState();
    return state.lines[static_cast<std::size_t>(state.debugLine - 1)];
}

int runFilterText(CharacterSheet* sheet, const std::string& text, FilterOutput& output,
                  bool dropFormatting, int firstLine) {
    FilterRunState& state = filterRunState();
    if (state.running || !sheet || !sheet->symbols) {
        reportFilterError("A filter cannot run inside another filter run.");
        return 0;
    }
    SymbolTable& table = *sheet->symbols;
    SymbolTable* const previousOverlay = table.overlay;
    CharacterSheet* const previousSheet = state.sheet;
    state.running = true;
    state.stopped = false;
    state.sheet = sheet;
    state.output = &output;
    state.outputOff = false;
    state.translate = true;
    state.currentItem = nullptr;
    state.currentOption = nullptr;
    state.printInheritedOptions = !preferenceSaysOff(*sheet, "PrintInheritedOptions");
    state.useAliases = preferenceSaysOn(*sheet, "UseAliases");
    state.dropFormatting = dropFormatting;
    state.limits = runLimits();
    state.linesRun = 0;
    state.outputBytes = 0;
    for (const FilterOutputSection& section : output.sections)
        state.outputBytes += section.text.size();
    state.section = getOutputSection(output, kSectionBody, "");
    state.blocks.clear();
    state.lines.clear();
    state.constantFormulas.clear();
    resetFilterScopes();
    clearFilterSubroutines();
    clearFilterExpressions();
    int result = 0;
    std::unique_ptr<SymbolTable> base = createSymbolTable();
    if (base) {
        base->owner = sheet;
        pushFilterScope(std::move(base));
        NameResolver previousResolver = setNameResolver(table, resolveFilterName);
        state.text = &text;
        state.position = 0;
        state.lineNumber = firstLine - 1;
        state.debugLine = 0;
        const int savedLine = filterErrorLine();
        showHourglass(true);
        debugRegisterScript(state.filterName, text);
        ScriptDebugFrame frame;
        frame.label = "<filter>";
        frame.scriptName = state.filterName;
        frame.line = 1;
        frame.table = state.scopes.front().table.get();
        frame.source = frame.destination = sheet;
        const bool debugEntered = debugEnterSub(frame) != 0;
        result = runLineLoop();
        leaveOpenFilterCalls();
        if (debugEntered)
            debugLeaveSub(nullptr);
        showHourglass(false);
        if (state.stopped)
            result = 0;
        if (state.outputOff && !state.suppressedNoteShown) {
            state.suppressedNoteShown = true;
            showMessageCaption(
                nullptr, "Output Suppressed", kMessageExclamation,
                "The output was suppressed when this filter ended.\r\n\r\nThis probably means that "
                "there is an error in the filter: an @output off appeared, but no @output on "
                "appeared to turn output back on.");
        }
        setNameResolver(table, std::move(previousResolver));
        setFilterErrorLine(savedLine);
    }
    // Open foreach loops hold item look-ups of their own.
    while (!state.blocks.empty()) {
        if (state.blocks.back().pushedLookup)
            popItemLookup();
        state.blocks.pop_back();
    }
    clearFilterSubroutines();
    resetFilterScopes();
    clearFilterExpressions();
    table.overlay = previousOverlay;
    state.text = nullptr;
    state.lines.clear();
    state.constantFormulas.clear();
    state.output = nullptr;
    state.sheet = previousSheet;
    state.currentItem = nullptr;
    state.currentOption = nullptr;
    state.running = false;
    return result;
}

int runFilterIntoSections(CharacterSheet* sheet, FilterFile& filter, FilterOutput& output,
                          bool dropFormatting) {
    FilterRunState& state = filterRunState();
    // The entry read first from the file wins.
    std::vector<unsigned char> installed;
    for (auto it = filter.translations.rbegin(); it != filter.translations.rend(); ++it) {
        const unsigned char code = static_cast<unsigned char>(it->character);
        if (!state.translations[code])
            ++state.translationCount;
        state.translations[code] = it->replacement;
        installed.push_back(code);
    }
    const int result =
        runFilterText(sheet, filter.body, output, dropFormatting, filter.headerLines + 1);
    for (std::optional<std::string>& entry : state.translations)
        entry.reset();
    state.translationCount = 0;
    filter.runPosition = static_cast<uint32_t>(state.position);
    return result;
}

std::optional<std::string> runLoadedFilter(CharacterSheet* sheet, FilterFile& filter,
                                           bool dropFormatting) {
    FilterOutput output;
    if (!runFilterIntoSections(sheet, filter, output, dropFormatting))
        return std::nullopt;
    return joinOutputSections(std::move(output));
}

std::optional<std::string> runFilterOnString(CharacterSheet* sheet, const std::string& text,
                                             bool dropFormatting, int firstLine) {
    const std::string previousName = currentFilterName();
    setCurrentFilterName("<string>");
    FilterOutput output;
    const int result = runFilterText(sheet, text, output, dropFormatting, firstLine);
    setCurrentFilterName(previousName);
    if (!result)
        return std::nullopt;
    return joinOutputSections(std::move(output));
}

bool filterRunInProgress() {
    return filterRunState().running;
}

void setCurrentFilterName(const std::string& name) {
    filterRunState().filterName = name;
}

const std::string& currentFilterName() {
    return filterRunState().filterName;
}

void setBlankCharsheetFlag(int flag) {
    filterRunState().blankSheet = flag;
}

int blankCharSheetFlag() {
    return filterRunState().blankSheet;
}

CharacterSheet* setFilterCharsheet(CharacterSheet* sheet) {
    CharacterSheet* previous = filterRunState().sheet;
    filterRunState().sheet = sheet;
    return previous;
}

CharacterSheet* filterCharsheet() {
    return filterRunState().sheet;
}

void setFilterPageNumber(int page) {
    filterRunState().pageNumber = page;
}

int filterPageNumber() {
    return filterRunState().pageNumber;
}

void installFilterErrorReporter() {
    setFilterErrorReporter(showFilterErrorMessage);
}
