/*
 * Runs a filter text against one character sheet and gathers what it writes in output sections,
 * which are then joined into one text. Each entry point makes its own run, and runFilterText
 * prepares the sheet's symbol table, drives the line loop and puts the table back. The loop reads
 * a line, parsing it on the first visit, and either dispatches it as a command or writes it as
 * text through the put functions into the current section. Jumps only move the run's position, so
 * a loop body is read again from the stored lines. A stopped run gives no joined text.
 */
#include "filters/filter_run.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "filters/filter_run_state.h"
#include "scripts/game_system_params.h"
#include "scripts/script_debug_hooks.h"
#include "sheet/character_sheet.h"
#include "textformat/filter_errors.h"
#include "textformat/formatting_commands.h"
#include "valuation/item_lookup.h"

#include <algorithm>
#include <cstdarg>

namespace {

// A line is refused when it has 10239 or more characters before its "\n", so 10238 is the longest
// accepted, a "\r" included.
constexpr std::size_t kFilterLineBuffer = 10240;
// The cancel key is looked at once in this many lines.
constexpr std::uint64_t kCancelPollLines = 4096;

// Called after the bytes were appended, so the output can pass the bound by one write before the
// run stops. Exactly maxOutputBytes is still allowed. Setting stopped is what ends the line loop,
// even if a caller goes on after the false result.
bool outputExceeded(FilterRun& run) {
    if (run.outputBytes <= run.limits.maxOutputBytes)
        return false;
    reportRunError(run, "The filter's output is larger than %llu bytes.",
                   static_cast<unsigned long long>(run.limits.maxOutputBytes));
    run.stopped = true;
    return true;
}

// A run-time "@trans": escaped character, one separator, escaped text.
int installRunTranslation(FilterRun& run, std::string_view line) {
    std::string_view rest = skipFilterBlanks(line.substr(1));
    rest.remove_prefix(std::min(rest.size(), filterCommandWord(rest).size()));
    rest = skipFilterBlanks(rest);
    // The copy leaves out the line end, so that it does not become part of the replacement, and
    // gives the readers a terminated string.
    const std::string operands(rest.substr(0, rest.find_first_of("\r\n")));
    char character = 0;
    const char* at = readEscapedChar(operands.c_str(), character);
    // Whatever character follows the first operand is taken as the separator. At the end of the
    // text nothing is skipped, which keeps the pointer within the string.
    if (*at)
        ++at;
    std::string replacement;
    readEscapedText(at, replacement);
    if (replacement.size() > 255)
        replacement.resize(255);
    // The cast keeps the index within 0 to 255 where char is signed. A later "@trans" for the same
    // character replaces the earlier one, and the count grows only for a character that had no
    // entry.
    std::optional<std::string>& entry = run.translations[static_cast<unsigned char>(character)];
    if (!entry)
        ++run.translationCount;
    entry = std::move(replacement);
    return 1;
}

// Inside an if whose branch is not taken, lines of text are passed over.
bool insideUntakenBranch(FilterRun& run) {
    // Only the innermost open block decides; the blocks around it are not looked at.
    const std::vector<FilterBlock>& blocks = run.blocks;
    return !blocks.empty() && blocks.back().kind == FilterBlockKind::kIf &&
           !blocks.back().executing;
}

int processLine(FilterRun& run, FilterLine& line) {
    // A command line is dispatched even in a branch not taken; only text and formatting lines are
    // passed over there.
    const bool commandLine = line.atLine && line.formatting == 0;
    // Lines of text in a branch not taken are passed over unseen.
    const bool passedOver = !commandLine && insideUntakenBranch(run);
    if (!passedOver) {
        debugBeforeLine(run.filterName, run.debugLine, nullptr);
    }
    if (commandLine)
        return dispatchFilterCommand(run, line);
    if (passedOver)
        return 1;
    // The "@trans" test comes before the dropping of formatting, so translations are installed
    // even when other formatting lines are left out. Formatting that is kept goes through the text
    // path like an ordinary line.
    if (line.atLine) {
        if (line.formatting == kFormatTrans)
            return installRunTranslation(run, skipFilterBlanks(line.text));
        if (run.dropFormatting)
            return 1;
    }
    return processFilterLineText(run, line);
}

// Only the first character counts: "0" and "05" both say off. A missing or empty value does not,
// so the preference stays on by default.
bool preferenceSaysOff(CharacterSheet& sheet, std::string_view name) {
    const std::optional<std::string> value = getGameSystemParam(sheet, name);
    return value && !value->empty() && (*value)[0] == '0';
}

// Not the plain opposite of preferenceSaysOff: a missing value is neither on nor off. An empty
// value counts as on.
bool preferenceSaysOn(CharacterSheet& sheet, std::string_view name) {
    const std::optional<std::string> value = getGameSystemParam(sheet, name);
    return value && !(!value->empty() && (*value)[0] == '0');
}

// A null line means either the end of the text or an error, and failed tells them apart. Success
// can come only from closing the open blocks at the end; leaving the loop because the run was
// stopped gives 0.
int runLineLoop(FilterRun& run) {
    while (!run.stopped) {
        bool failed = false;
        FilterLine* line = readFilterLine(run, failed);
        if (line == nullptr)
            return failed ? 0 : closeFilterBlocksAtEnd(run);
        if (!processLine(run, *line))
            return 0;
    }
    return 0;
}

} // namespace

// An index is returned rather than a reference because adding a section can move the others in
// memory. The name is cut before the comparison, so two names that differ only after 63 characters
// share a section.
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
    // Only nameless headers and footers move to the ends; a named one keeps its place among the
    // bodies. With the sections body, footer, header and header "Notes", all but the last
    // nameless, the order is 2, 0, 3, 1.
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
    // Without this, order[largest] below would read from an empty list.
    if (order.empty())
        return {};
    // Most of a long output is one section: its memory becomes the joined
    // text and the others are put before and after it, rather than the whole
    // copied into new memory.
    std::vector<FilterOutputSection>& sections = output.sections;
    std::size_t total = 0;
    // An index into order, not into sections. Of equally long texts the first is chosen.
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
    // Room for the whole text is made once, so the insertion and the appends need no further
    // allocation. With texts of 10, 500 and 20 bytes, the 500 are moved over, 530 are reserved, 10
    // go in front and 20 behind.
    joined.reserve(total);
    joined.insert(0, before);
    for (std::size_t k = largest + 1; k < order.size(); ++k)
        joined += sections[order[k]].text;
    // One section has lost its text by now, so all are dropped rather than leaving the caller a
    // partly emptied output.
    sections.clear();
    return joined;
}

// Not for an output that a run is still writing to: the run holds its section as an index into
// this list.
void freeOutputSections(FilterOutput& output) {
    output.sections.clear();
}

// The reference holds only until a section is added, since the list may then move; fetch it again
// after getOutputSection.
std::string& currentSectionText(FilterRun& run) {
    return run.output->sections[run.section].text;
}

// With output off the character is dropped, not counted against the bound, and reported as success
// so that the run goes on.
bool putFilterChar(FilterRun& run, char c) {
    if (run.outputOff)
        return true;
    currentSectionText(run) += c;
    ++run.outputBytes;
    return !outputExceeded(run);
}

bool putFilterBytes(FilterRun& run, std::string_view bytes) {
    if (run.outputOff)
        return true;
    currentSectionText(run).append(bytes);
    run.outputBytes += bytes.size();
    return !outputExceeded(run);
}

bool putFilterText(FilterRun& run, std::string_view text) {
    if (run.outputOff)
        return true;
    // The count spares a look at the table for each character when no translation is installed.
    if (!run.translate || run.translationCount == 0)
        return putFilterBytes(run, text);
    std::string& section = currentSectionText(run);
    const std::size_t before = section.size();
    // Runs of characters without a translation are appended whole.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With "a" translated to "xy", the text "bab" appends "b", then "xy", then the rest "b". A
        // replacement is not translated again, and an empty one removes its character.
        const std::optional<std::string>& entry =
            run.translations[static_cast<unsigned char>(text[i])];
        if (!entry)
            continue;
        section.append(text.substr(runStart, i - runStart));
        section += *entry;
        runStart = i + 1;
    }
    section.append(text.substr(runStart));
    // Counted by how much the section grew, because replacements change the length: the three
    // characters of "bab" above count as 4 bytes.
    run.outputBytes += section.size() - before;
    return !outputExceeded(run);
}

// A real number loses its fraction first, so 0.9 and -0.5 are false and 1.5 is true. The text "0"
// is true because it is not empty, and a value of any other kind is true.
bool filterConditionTrue(const ExprValue& value) {
    if (value.isString())
        return !value.string().empty();
    if (value.isReal())
        return static_cast<int32_t>(value.real()) != 0;
    if (value.isInteger())
        return value.integer() != 0;
    return true;
}

FilterPosition currentFilterPosition(const FilterRun& run) {
    return {run.position, run.lineNumber, run.debugLine, true};
}

// The offset and debugLine must belong to the same line: readFilterLine picks a stored line by
// debugLine and uses the offset only to parse a new one.
void gotoFilterPosition(FilterRun& run, const FilterPosition& position) {
    run.position = position.offset;
    run.lineNumber = position.line;
    run.debugLine = position.debugLine;
}

namespace {

// The line of the text that starts at the offset, as readFilterLine gives it.
FilterLine parseFilterLine(const std::string& text, std::size_t offset) {
    FilterLine line;
    // The offset must lie before the end of the text, which readFilterLine checks; the line then
    // has at least one character. A last line without "\n" runs to the end of the text.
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
    // Only a "#" in the first column makes the whole line a comment. After leading blanks it is a
    // remark, and the blanks remain as a line of text.
    if (!line.text.empty() && line.text[0] == '#') {
        line.comment = true;
        return line;
    }
    const std::size_t hash = line.text.find('#');
    if (hash != std::string::npos && (hash == 0 || line.text[hash - 1] != '\\')) {
        // The cut takes the line end with it, so one is put back: "Name # remark" becomes "Name "
        // and a line end. A "#" right after a backslash is not cut here.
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

FilterLine* readFilterLine(FilterRun& run, bool& failed) {
    const std::string& text = *run.text;
    for (;;) {
        if (run.position >= text.size())
            return nullptr;
        // Comments and lines read again in a loop count too, so the bound also ends a loop that
        // would never finish. With maxLines at 100, the 101st read fails.
        if (++run.linesRun > run.limits.maxLines) {
            reportRunError(run, "The filter ran more than %llu lines.",
                           static_cast<unsigned long long>(run.limits.maxLines));
            failed = true;
            return nullptr;
        }
        if (run.linesRun % kCancelPollLines == 0 && checkFilterCancel(run)) {
            failed = true;
            return nullptr;
        }
        // Lines are read in order from the start, and a jump only goes back
        // to a line read before: the next new line is always the next index.
        const std::size_t index = static_cast<std::size_t>(run.debugLine);
        // A line met again keeps its parsed form and whatever was remembered with it. Adding to
        // the deque leaves references to earlier lines valid.
        if (index == run.lines.size())
            run.lines.push_back(parseFilterLine(text, run.position));
        FilterLine& line = run.lines[index];
        // Both counters move once the index is taken, so lineNumber names the line being run in
        // messages while debugLine is already the index of the next one.
        ++run.lineNumber;
        ++run.debugLine;
        if (line.tooLong) {
            showMessageCaption(nullptr, "Error", kMessageStop,
                               "Filter line too long. Maximum line length is %d.",
                               static_cast<int>(kFilterLineBuffer));
            failed = true;
            return nullptr;
        }
        run.position = line.next;
        if (!line.comment)
            return &line;
    }
}

// Needs at least one line read: debugLine is one past the index of the line read last.
FilterLine& currentFilterLine(FilterRun& run) {
    return run.lines[static_cast<std::size_t>(run.debugLine - 1)];
}

namespace {

// What the program has told the user already: the note on output left off
// is shown once, whichever run ends that way.
bool suppressedNoteShown = false;

// The blank-sheet choice of the print going on.
int blankSheetChoice = 0;

void noteOutputLeftOff() {
    if (suppressedNoteShown)
        return;
    suppressedNoteShown = true;
    showMessageCaption(
        nullptr, "Output Suppressed", kMessageExclamation,
        "The output was suppressed when this filter ended.\r\n\r\nThis probably means that "
        "there is an error in the filter: an @output off appeared, but no @output on "
        "appeared to turn output back on.");
}

// Runs the text on the sheet into the output, counting lines from
// firstLine. The sheet's table gets the run's scopes and resolver while it
// runs and what it had before afterwards. 1, or 0 after the failure was
// reported (or the run ended with exit, fail or a cancel).
int runFilterText(FilterRun& run, CharacterSheet* sheet, const std::string& text,
                  FilterOutput& output, bool dropFormatting, int firstLine) {
    // Fails without a message, before anything on the sheet is changed.
    if (!sheet || !sheet->symbols)
        return 0;
    SymbolTable& table = *sheet->symbols;
    // Kept for the end of the run, since another run on the same sheet may be going on around this
    // one.
    SymbolTable* const previousOverlay = table.overlay;
    run.sheet = sheet;
    run.output = &output;
    run.printInheritedOptions = !preferenceSaysOff(*sheet, "PrintInheritedOptions");
    run.useAliases = preferenceSaysOn(*sheet, "UseAliases");
    run.dropFormatting = dropFormatting;
    // Text left by earlier runs counts too, so the bound holds for the whole output and not for
    // each run.
    for (const FilterOutputSection& section : output.sections)
        run.outputBytes += section.text.size();
    run.section = getOutputSection(output, kSectionBody, "");
    int result = 0;
    std::unique_ptr<SymbolTable> base = createSymbolTable();
    if (base) {
        base->owner = sheet;
        pushFilterScope(run, std::move(base));
        // The resolver points at this run, so it must be taken off the table before the run is
        // destroyed. The one it replaces may belong to an outer run and is put back below.
        NameResolver previousResolver = setNameResolver(table, FilterNameResolver{&run});
        run.text = &text;
        // One less, because reading a line raises the number first: with firstLine at 6 this holds
        // 5, and the first line read is reported as 6. The debugger's count starts from the text
        // itself and is not shifted.
        run.lineNumber = firstLine - 1;
        showHourglass(true);
        debugRegisterScript(run.filterName, text);
        ScriptDebugFrame frame;
        frame.label = "<filter>";
        frame.scriptName = run.filterName;
        frame.line = 1;
        frame.table = run.scopes.front().table.get();
        frame.source = frame.destination = sheet;
        const bool debugEntered = debugEnterSub(frame) != 0;
        result = runLineLoop(run);
        // The calls still open are left before the filter's own frame, innermost first, and while
        // their blocks are still on the stack.
        leaveOpenFilterCalls(run);
        if (debugEntered)
            debugLeaveSub(nullptr);
        showHourglass(false);
        // Closing the blocks at the end may succeed although the run was stopped meanwhile; being
        // stopped wins.
        if (run.stopped)
            result = 0;
        if (run.outputOff)
            noteOutputLeftOff();
        setNameResolver(table, std::move(previousResolver));
    }
    // Open foreach loops hold item look-ups of their own.
    while (!run.blocks.empty()) {
        // Each look-up pushed by a block is popped once, from the innermost block outwards, also
        // when the run failed in the middle of a loop.
        if (run.blocks.back().pushedLookup)
            popItemLookup();
        run.blocks.pop_back();
    }
    // The blocks are gone by now, so no open call is left pointing at a subroutine that is freed
    // here.
    clearFilterSubroutines(run);
    resetFilterScopes(run);
    clearFilterExpressions(run);
    table.overlay = previousOverlay;
    // Text and output belong to the caller. The position is left as it is, for
    // runFilterIntoSections to read.
    run.text = nullptr;
    run.output = nullptr;
    return result;
}

} // namespace

FilterRun::FilterRun(const FilterRunSettings& settings)
    : blankSheet(settings.blankSheet), filterName(settings.filterName),
      pageNumber(settings.pageNumber), limits(settings.limits) {}

void reportRunError(const FilterRun& run, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    reportFilterErrorAt(run.lineNumber, format, arguments);
    va_end(arguments);
}

// When the run fails, what it wrote before stays in the caller's output; only the result tells.
int runFilterIntoSections(CharacterSheet* sheet, FilterFile& filter, FilterOutput& output,
                          bool dropFormatting, const FilterRunSettings& settings) {
    FilterRun run(settings);
    // The entry read first from the file wins.
    for (auto it = filter.translations.rbegin(); it != filter.translations.rend(); ++it) {
        const unsigned char code = static_cast<unsigned char>(it->character);
        // Going backwards lets the earlier entry overwrite the later one. For "a" to "1" followed
        // by "a" to "2", "2" is installed first and "1" replaces it, and the count stays at 1.
        if (!run.translations[code])
            ++run.translationCount;
        run.translations[code] = it->replacement;
    }
    const int result =
        runFilterText(run, sheet, filter.body, output, dropFormatting, filter.headerLines + 1);
    // Stored after a failed run as well; it is an offset into the body, not into the file.
    filter.runPosition = static_cast<uint32_t>(run.position);
    return result;
}

std::optional<std::string> runLoadedFilter(CharacterSheet* sheet, FilterFile& filter,
                                           bool dropFormatting, const FilterRunSettings& settings) {
    // The output is local, so a failed run's partial text is discarded with it.
    FilterOutput output;
    if (!runFilterIntoSections(sheet, filter, output, dropFormatting, settings))
        return std::nullopt;
    return joinOutputSections(std::move(output));
}

std::optional<std::string> runFilterOnString(CharacterSheet* sheet, const std::string& text,
                                             bool dropFormatting, int firstLine,
                                             const FilterRunSettings& settings) {
    // Starts with no translations; only "@trans" lines in the text itself add them.
    FilterRun run(settings);
    FilterOutput output;
    if (!runFilterText(run, sheet, text, output, dropFormatting, firstLine))
        return std::nullopt;
    return joinOutputSections(std::move(output));
}

bool filterRunningOn(const CharacterSheet& sheet) {
    // The resolver is recognised by its type. As each run puts back the previous one, this stays
    // true after an inner run ends and turns false after the outermost.
    return sheet.symbols && sheet.symbols->nameResolver.target<FilterNameResolver>() != nullptr;
}

// Runs take their blank-sheet value from their settings when they are made, so a change here does
// not reach a run already going on.
void setBlankCharsheetFlag(int flag) {
    blankSheetChoice = flag;
}

int blankCharSheetFlag() {
    return blankSheetChoice;
}
