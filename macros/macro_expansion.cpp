// Macro calls, body expansion, conditionals and $(name) references.

#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/tokenizer.h"
#include "expr/value_numbers.h"
#include "macros/macro_internal.h"
#include "macros/macro_words.h"

namespace {

// Applies to the capacity that appendOutput is about to set, so growth is refused before the text
// itself reaches this length.
constexpr std::size_t kMaxOutputCapacity = 200000;
constexpr int kMaxConditionalLevels = 10;
constexpr int kMaxSubstitutionDepth = 10;
// Longest condition text, and also the longest text readBalancedText can hold before it gives up.
constexpr std::size_t kMaxBalancedText = 511;
constexpr std::uint64_t kCancelPollSteps = 4096;

// Inside a frame the 0 after its text ends every open construct.
bool isInputEnd(const MacroProcessor& processor, int c) {
    // Outside any frame a 0 is not an end, and only kMacroEnd is.
    return c == kMacroEnd || (c == 0 && processor.frameDepth > 0);
}

std::optional<std::string> substituteArgumentText(MacroProcessor& processor,
                                                  const std::string& text);

std::optional<std::string> substituteOnce(MacroProcessor& processor, const std::string& text,
                                          bool& replaced) {
    // Makes a single pass and replaces each $(name) with its value. References inside the inserted
    // values are left for the next pass, and replaced tells the caller that one is needed.
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        // A dollar sign without a parenthesis behind it, or at the very end, is copied like any
        // other character.
        if (text[i] != '$' || i + 1 >= text.size() || text[i + 1] != '(') {
            result += text[i++];
            continue;
        }
        std::string name;
        std::size_t j = i + 2;
        for (; j < text.size() && isIdentifierChar(static_cast<unsigned char>(text[j])); ++j)
            if (name.size() < kMaxDefineName)
                name += text[j];
        MacroValue value;
        if (!lookupMacroValue(processor, name, value)) {
            showMacroError(processor, "Undeclared value in macro argument list: %s", name.c_str());
            return std::nullopt;
        }
        if (j >= text.size() || text[j] != ')') {
            showMacroError(processor, "Missing ')' in macro argument list after %s", name.c_str());
            return std::nullopt;
        }
        // Quotes around the value are dropped because it lands in the middle of other text. A name
        // without a value adds nothing.
        if (value)
            result += isQuotedValue(*value) ? value->substr(1, value->size() - 2) : *value;
        replaced = true;
        i = j + 1;
    }
    return result;
}

std::optional<std::string> substituteArgumentText(MacroProcessor& processor,
                                                  const std::string& text) {
    // The depth is lowered on every way out of the function, including the error returns, so later
    // arguments start from the right count.
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{++processor.argumentSubstitutionDepth};
    // A value that refers to itself, such as x holding $(x), would be replaced without end. Each
    // pass adds one level, and the eleventh is refused.
    if (processor.argumentSubstitutionDepth > kMaxSubstitutionDepth) {
        showMacroError(processor, "Too many levels of simple macro recursion: %s", text.c_str());
        return std::nullopt;
    }
    bool replaced = false;
    std::optional<std::string> result = substituteOnce(processor, text, replaced);
    // Repeats until a pass finds nothing left to replace.
    if (result && replaced)
        return substituteArgumentText(processor, *result);
    return result;
}

bool isPlainConditionChar(int c) {
    return c != '"' && c != '\'' && c != '(' && c != ')' && c != '\0';
}

// Reads up to the parenthesis that closes one already open; gives the
// character that ended the text, -1 when it grew too long.
int readBalancedText(MacroProcessor& processor, std::string& text) {
    text.clear();
    int depth = 0;
    for (;;) {
        // Text does not grow past the limit anywhere in this function, so the subtraction cannot
        // wrap.
        text.append(takeFrameRun(
            processor, [](int c) { return isPlainConditionChar(c); },
            kMaxBalancedText - text.size()));
        // Reaching the limit fails even if the closing parenthesis would have been next.
        if (text.size() >= kMaxBalancedText)
            return -1;
        int c = nextRawChar(processor);
        if (c < 1)
            return c;
        // Parentheses inside quotes do not count. The quoted part ends at the next quote of the
        // same kind, so an apostrophe may stand between double quotes.
        if (c == '"' || c == '\'') {
            int quote = c;
            text += static_cast<char>(c);
            do {
                if (text.size() >= kMaxBalancedText)
                    return -1;
                c = nextRawChar(processor);
                if (c < 1)
                    return c;
                text += static_cast<char>(c);
            } while (c != quote);
            continue;
        }
        // After the "(" of "(a+(b))" the inner parenthesis raises the depth to 1 and its partner
        // lowers it to 0. The last one finds 0 and ends the text, which is then "a+(b)" without
        // the outer pair.
        if (c == '(')
            ++depth;
        else if (c == ')' && depth-- == 0)
            return c;
        text += static_cast<char>(c);
    }
}

// Reads one value of a call; false after reporting.
bool readCallValue(MacroProcessor& processor, const MacroDefinition& definition, int& c,
                   int separator, int endChar, std::string& value) {
    // On entry c is the first character of the value and on success it is the one behind it, which
    // readMacroCall then checks. There are three forms: a quoted string, a $(name) reference and
    // plain text. Quotes of a string are kept in the value.
    bool substitute = false;
    bool plain = true;
    value.clear();
    if (c == '"') {
        plain = false;
        value += '"';
        int previous = '"';
        for (;;) {
            c = nextRawChar(processor);
            if (isInputEnd(processor, c))
                break;
            value += static_cast<char>(c);
            // Only a string that contains "$(" needs a substitution pass.
            if (c == '(' && previous == '$')
                substitute = true;
            // A quote after a backslash belongs to the string.
            if (c == '"' && previous != '\\') {
                c = nextRawChar(processor);
                break;
            }
            previous = c;
        }
    } else if (c == '$') {
        c = nextRawChar(processor);
        if (c == '(') {
            plain = false;
            std::string name;
            for (c = nextRawChar(processor); isIdentifierChar(c); c = nextRawChar(processor))
                if (name.size() < kMaxDefineName)
                    name += static_cast<char>(c);
            MacroValue found;
            if (!lookupMacroValue(processor, name, found)) {
                showMacroError(processor, "Undeclared value in macro argument list: %s",
                               name.c_str());
                return false;
            }
            if (c != ')') {
                showMacroError(processor, "Missing ')' in macro argument list after %s",
                               name.c_str());
                return false;
            }
            // A name without a value is passed on as empty text. The value may contain references
            // of its own, and these are resolved before the call.
            value = found.value_or("");
            substitute = value.find("$(") != std::string::npos;
            c = nextRawChar(processor);
        } else {
            // The dollar sign was no reference, so it starts a plain value, and c already holds
            // the character after it.
            value.assign(1, '$'); // not = "$": GCC 12 warns falsely (-Wrestrict)
        }
    }
    if (plain) {
        while (!isInputEnd(processor, c) && c != separator && c != endChar) {
            value += static_cast<char>(c);
            c = nextRawChar(processor);
        }
    }
    // This covers all three forms, since the quoted and the reference form can also leave c at the
    // end of the input.
    if (isInputEnd(processor, c)) {
        showMessageId(kMessageStop, IDS_MACRO_PREMATURE_END, definition.name.c_str(),
                      processor.line);
        return false;
    }
    if (substitute) {
        std::optional<std::string> substituted = substituteArgumentText(processor, value);
        if (!substituted)
            return false;
        value = std::move(*substituted);
    }
    return true;
}

// Level 0 stands for the text outside any conditional and is active from the start, hence the
// extra slot. For each open level, active says whether its text is used now and taken whether one
// of its branches has been chosen. above() needs a level of at least 1.
struct Conditionals {
    int level = 0;
    bool active[kMaxConditionalLevels + 1] = {true};
    bool taken[kMaxConditionalLevels + 1] = {};
    bool current() const { return active[level]; }
    bool above() const { return active[level - 1]; }
};

bool evaluateCondition(MacroProcessor& processor, bool elseif, const std::string& text,
                       bool& result) {
    ExprValue value;
    if (!evaluateMacroExpression(processor, text, value)) {
        if (elseif)
            showMacroError(processor, "Bad expression in $$elseif: %s", text.c_str());
        else
            showMacroError(processor, "Bad expression in $$if: %s", text.c_str());
        return false;
    }
    // The value counts as true when its integer form is not 0.
    result = valueAsInt(value) != 0;
    return true;
}

// Reads "(expression)" right after the word.
bool readConditionText(MacroProcessor& processor, const MacroDefinition& definition,
                       std::string& text) {
    // No blank is allowed between the word and its parenthesis. Any result other than ')' means
    // that the input ended or the text was too long.
    if (nextRawChar(processor) != '(' || readBalancedText(processor, text) != ')') {
        showMessageId(kMessageStop, IDS_MACRO_ARGUMENT_SYNTAX_ERROR, definition.name.c_str(),
                      processor.line);
        return false;
    }
    return true;
}

// Each opening word raises the level, in inactive text too. Without that, the $$endif of a skipped
// inner conditional would close the outer one.
bool openConditional(MacroProcessor& processor, const char* name, Conditionals& state) {
    if (state.level >= kMaxConditionalLevels) {
        showMessageId(kMessageStop, IDS_MACRO_IF_NESTING, name, processor.line);
        return false;
    }
    ++state.level;
    return true;
}

// $$ifdef and $$ifnull: whether the value is there and not empty.
bool runValueConditional(MacroProcessor& processor, const char* name, bool ifdef,
                         Conditionals& state) {
    if (!openConditional(processor, name, state))
        return false;
    std::string argument;
    // The comma operator reads the name first and then the character behind it, and it is reached
    // only if the opening parenthesis was there.
    if (skipWhite(processor, nextRawChar(processor)) != '(' ||
        (readIdentifier(processor, argument, kMaxDefineName),
         skipWhite(processor, nextRawChar(processor)) != ')')) {
        showMessageId(kMessageStop, IDS_MACRO_ARGUMENT_SYNTAX_ERROR, name, processor.line);
        return false;
    }
    bool result = false;
    // In inactive text the name is not looked up, so an unknown one is no error. The result stays
    // false and keeps the inner text inactive.
    if (state.above()) {
        MacroValue value;
        if (!lookupMacroValue(processor, argument, value)) {
            showMessageId(kMessageStop, IDS_MACRO_UNKNOWN_ARGUMENT, name, argument.c_str(),
                          processor.line);
            return false;
        }
        // A name without a value and one with an empty text are treated alike: $$ifnull takes both
        // and $$ifdef neither.
        bool filled = value && !value->empty();
        result = ifdef ? filled : !filled;
    }
    state.active[state.level] = state.taken[state.level] = result;
    return true;
}

bool runIf(MacroProcessor& processor, const MacroDefinition& definition, Conditionals& state) {
    if (!openConditional(processor, definition.name.c_str(), state))
        return false;
    std::string text;
    // The expression is read in inactive text too, to move past it, but it is evaluated only when
    // the surrounding text is active.
    if (!readConditionText(processor, definition, text))
        return false;
    bool result = false;
    if (state.above() && !evaluateCondition(processor, false, text, result))
        return false;
    state.active[state.level] = state.taken[state.level] = result;
    return true;
}

bool runElse(MacroProcessor& processor, const MacroDefinition& definition, bool elseif,
             Conditionals& state) {
    if (state.level == 0) {
        showMessageId(kMessageStop, IDS_MACRO_UNMATCHED_ELSE, definition.name.c_str(),
                      processor.line);
        return false;
    }
    if (!elseif) {
        // Inside inactive text nothing changes: the level was opened as inactive and has to stay
        // so.
        if (state.above())
            state.active[state.level] = !state.taken[state.level];
        return true;
    }
    std::string text;
    if (!readConditionText(processor, definition, text))
        return false;
    bool result = false;
    // After a chosen branch the expression is read but not evaluated, so an error in it goes
    // unnoticed there.
    if (state.above() && !state.taken[state.level] &&
        !evaluateCondition(processor, true, text, result))
        return false;
    state.active[state.level] = result;
    // For $$if(0), $$elseif(1), $$elseif(1), $$else the active flag goes false, true, false,
    // false. Once taken is true, it stays so until the level is closed.
    state.taken[state.level] = state.taken[state.level] || result;
    return true;
}

bool runEndif(MacroProcessor& processor, const MacroDefinition& definition, Conditionals& state) {
    if (state.level == 0) {
        showMessageId(kMessageStop, IDS_MACRO_UNMATCHED_ENDIF, definition.name.c_str(),
                      processor.line);
        return false;
    }
    // The flags of the level below were not touched, so its text continues as before. Those of the
    // closed level are overwritten when it is next opened.
    --state.level;
    return true;
}

bool runBodyDirective(MacroProcessor& processor, const MacroDefinition& definition,
                      Conditionals& state, bool quoted) {
    // Both dollar signs have been read. The conditional words run in inactive text too, because
    // they have to keep the levels in step. The others receive the active flag and use it to
    // consume their text without any effect.
    std::string word;
    readIdentifier(processor, word, kMaxDefineName);
    if (word.empty()) {
        showMessageId(kMessageStop, IDS_MACRO_ARGUMENT_SYNTAX_ERROR, definition.name.c_str(),
                      processor.line);
        return false;
    }
    const char* name = definition.name.c_str();
    bool active = state.current();
    switch (findMacroWord(word)) {
    case MacroWord::kIfdef:
        return runValueConditional(processor, name, true, state);
    case MacroWord::kIfnull:
        return runValueConditional(processor, name, false, state);
    case MacroWord::kIf:
        return runIf(processor, definition, state);
    case MacroWord::kElseif:
        return runElse(processor, definition, true, state);
    case MacroWord::kElse:
        return runElse(processor, definition, false, state);
    case MacroWord::kEndif:
        return runEndif(processor, definition, state);
    case MacroWord::kScan:
        return runScanDirective(processor, active);
    case MacroWord::kError:
        return runErrorDirective(processor, definition, active);
    case MacroWord::kExp:
        return runExpDirective(processor, active);
    case MacroWord::kRepeat:
        return runRepeatDirective(processor, quoted, active);
    default:
        // What is left are the words that may also stand outside a macro, and calls of other
        // macros. The word is passed on because it has already been taken from the input.
        return runMacroDirective(processor, &word, active) == 0;
    }
}

// False after reporting when the read has used up its expansion budget or
// the user breaks it off.
bool continueExpansion(MacroProcessor& processor, const MacroDefinition& definition) {
    // startExpansion counts a step for each expansion. The budget therefore also stops macros that
    // call each other many times without ever nesting too deeply.
    if (processor.expansionSteps > processor.expansionBudget) {
        showMacroError(processor, "Too much macro expansion while expanding %s",
                       definition.name.c_str());
        return false;
    }
    // The keyboard is asked only after another 4096 steps, not for each piece of text.
    if (processor.expansionSteps < processor.nextCancelPoll)
        return true;
    processor.nextCancelPoll = processor.expansionSteps + kCancelPollSteps;
    if (!cancelKeyPressed())
        return true;
    showMacroError(processor, "Reading interrupted by the user while expanding %s",
                   definition.name.c_str());
    return false;
}

// Body characters that need no attention one by one: all but '$', quotes,
// backslashes and the NUL that ends a body early.
bool isPlainBodyChar(int c) {
    return c != '$' && c != '"' && c != '\\' && c != '\0';
}

// Appends a run of body characters, growing the output as appending them one
// at a time would, so that the output limit falls where it always did.
bool appendBodyText(MacroProcessor& processor, std::string_view text) {
    while (processor.output.size() + text.size() >= processor.outputCapacity) {
        // Output stays shorter than the capacity, so this cannot wrap. With 250 characters, a
        // capacity of 256 and 20 more to add, 5 fit. The sixth goes through appendOutput, which
        // raises the capacity to 768, and the remaining 14 are added at the end.
        std::size_t fitting = processor.outputCapacity - 1 - processor.output.size();
        processor.output.append(text.substr(0, fitting));
        if (!appendOutput(processor, text.substr(fitting, 1)))
            return false;
        text.remove_prefix(fitting + 1);
    }
    processor.output.append(text);
    return true;
}

bool expandBody(MacroProcessor& processor, const MacroDefinition& definition, bool quoted) {
    // The conditionals belong to this body alone, so one that is opened in a macro has to be
    // closed in the same macro.
    Conditionals state;
    bool afterBackslash = false;
    for (;;) {
        if (!continueExpansion(processor, definition))
            return false;
        // Takes as many plain characters as possible at once. An empty run means that the next
        // character needs a closer look.
        if (std::string_view run =
                takeFrameRun(processor, [](int c) { return isPlainBodyChar(c); });
            !run.empty()) {
            afterBackslash = false;
            if (state.current() && !appendBodyText(processor, run))
                return false;
            continue;
        }
        int c = nextRawChar(processor);
        // The 0 marks the end of the body text. A conditional that is still open here lacks its
        // $$endif.
        if (c == 0) {
            processor.outputPosition = 0;
            if (state.level > 0) {
                showMessageId(kMessageStop, IDS_MACRO_ENDIF_MISSING, definition.name.c_str(),
                              processor.line);
                return false;
            }
            return true;
        }
        if (c == '$') {
            int next = nextRawChar(processor);
            if (next == '(') {
                // The current quote state goes along because a value inserted inside a string
                // loses its own quotes.
                if (!expandReference(processor, definition.name, state.current(), quoted))
                    return false;
                afterBackslash = false;
                continue;
            }
            if (next == '$') {
                if (!runBodyDirective(processor, definition, state, quoted))
                    return false;
                afterBackslash = false;
                continue;
            }
            // A dollar sign that starts nothing is ordinary text. It is written below, and the
            // character after it is read again in the next round.
            if (next > 0)
                processor.pushedBackChar = next;
        }
        // Follows whether the position is inside a string. Quotes in inactive text are counted
        // too, and one after a backslash is not.
        if (c == '"' && !afterBackslash)
            quoted = !quoted;
        afterBackslash = c == '\\';
        char character = static_cast<char>(c);
        if (state.current() && !appendOutput(processor, std::string_view(&character, 1)))
            return false;
    }
}

bool startExpansion(MacroProcessor& processor, const MacroDefinition& definition) {
    // The capacity is kept as a number of its own, separate from that of the string, because the
    // growth and the limit in appendOutput are worked out from it.
    if (!processor.outputMade) {
        processor.outputMade = true;
        processor.outputCapacity = 256;
        processor.output.reserve(processor.outputCapacity);
    }
    // Only the outermost expansion starts with empty output. Inner ones append to what the macro
    // around them has written so far.
    if (processor.frameDepth == 0)
        processor.output.clear();
    // Has to come before expandInFrame writes to the frame at this index. It also ends a macro or
    // a define that refers to itself, as each expansion takes a frame.
    if (processor.frameDepth >= kMaxMacroFrames) {
        showMacroError(processor,
                       "Too many levels of macro nesting while expanding %s (called from %s)",
                       definition.name.c_str(), currentMacroName(processor));
        return false;
    }
    ++processor.expansionSteps;
    return true;
}

bool expandInFrame(MacroProcessor& processor, const MacroFrame& frame, bool quoted) {
    if (!startExpansion(processor, *frame.definition))
        return false;
    // The frame is taken off again even when the expansion fails, so the depth is right for
    // whatever is read next. Its pointers must stay valid until then.
    processor.frames[processor.frameDepth++] = frame;
    bool ok = expandBody(processor, *frame.definition, quoted);
    processor.frames[--processor.frameDepth] = {};
    return ok;
}

// What names the main file's own references in messages.
const MacroDefinition& mainFileDefinition() {
    // It is built once and has no argument names, so a lookup through a frame with this definition
    // goes on to the defines.
    static const MacroDefinition mainFile = [] {
        MacroDefinition definition;
        definition.name = "Main File";
        return definition;
    }();
    return mainFile;
}

} // namespace

bool appendOutput(MacroProcessor& processor, std::string_view text) {
    std::size_t needed = processor.output.size() + text.size();
    // One character of room is always left over. With a capacity of 256 and 260 characters needed,
    // the new capacity is 256 + 260 + 256 = 772. On failure the output remains as it was.
    if (needed >= processor.outputCapacity) {
        std::size_t capacity = processor.outputCapacity + needed + 256;
        if (capacity >= kMaxOutputCapacity) {
            showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
            return false;
        }
        processor.outputCapacity = capacity;
        processor.output.reserve(capacity);
    }
    processor.output.append(text);
    return true;
}

// Searches the frames from the innermost outwards and then the defines, so an argument hides a
// define of the same name. A true result only says that the name is known; its value may still be
// missing.
bool lookupMacroValue(const MacroProcessor& processor, std::string_view name, MacroValue& value) {
    for (int depth = processor.frameDepth - 1; depth >= 0; --depth) {
        const MacroFrame& frame = processor.frames[depth];
        int index = findMacroArgument(*frame.definition, name);
        if (index >= 0) {
            // A frame without a list of values still knows its argument names, and they then have
            // no value.
            value = frame.values ? (*frame.values)[index] : MacroValue();
            return true;
        }
        // An ordinary macro sees its own arguments and the defines, but not the arguments of its
        // caller. A $$repeat frame lets the search go on.
        if (!frame.seesOuterValues)
            break;
    }
    if (const DefineEntry* define = processor.defines.find(name)) {
        value = define->value;
        return true;
    }
    return false;
}

bool expandMacro(MacroProcessor& processor, const MacroDefinition& definition,
                 const MacroValues* values, bool quoted) {
    // A $$repeat body runs in the frame that $$repeat made for it.
    if (definition.kind == kMacroRepeatBody)
        return startExpansion(processor, definition) && expandBody(processor, definition, quoted);
    // The frame fields not named here keep their defaults: reading starts at the beginning of the
    // body.
    return expandInFrame(processor, {&definition, values, &definition.body}, quoted);
}

bool expandReference(MacroProcessor& processor, const std::string& macroName, bool active,
                     bool quoted) {
    // The "$(" has been read. The value is not simply copied but expanded like a macro body, so
    // references and directives inside it take effect.
    std::string name;
    readIdentifier(processor, name, 128);
    if (name.empty()) {
        showMacroError(processor, "No define name found: %s, line %d", macroName.c_str(),
                       processor.line);
        return false;
    }
    if (nextRawChar(processor) != ')') {
        showMacroError(processor, "')' missing in %s after $(%s), line %d", macroName.c_str(),
                       name.c_str(), processor.line);
        return false;
    }
    // The syntax is checked in inactive text too, but the name does not have to be known there.
    if (!active)
        return true;
    MacroValue value;
    if (!lookupMacroValue(processor, name, value)) {
        showMessageId(kMessageStop, IDS_MACRO_UNKNOWN_ARGUMENT, macroName.c_str(), name.c_str(),
                      processor.line);
        return false;
    }
    // Nothing to add, and no frame is used up for it.
    if (!value || value->empty())
        return true;
    // The value is read as a body of the frame it stands in, with that frame's
    // values but not those around it.
    MacroFrame frame;
    if (processor.frameDepth > 0) {
        const MacroFrame& caller = processor.frames[processor.frameDepth - 1];
        frame.definition = caller.definition;
        frame.values = caller.values;
    } else {
        frame.definition = &mainFileDefinition();
    }
    // Inside a string the value loses its own quotes, so "a $(x)" with x holding "b" becomes "a b"
    // rather than a string broken in two. The frame points at this local text, which lives until
    // the expansion has returned.
    std::string text =
        quoted && isQuotedValue(*value) ? value->substr(1, value->size() - 2) : std::move(*value);
    frame.text = &text;
    return expandInFrame(processor, frame, quoted);
}

int readMacroCall(MacroProcessor& processor, const MacroDefinition& definition, int c,
                  bool process) {
    // There are two forms: name(a,b), and the name followed by a tab, with tabs between the values
    // and a carriage return at the end.
    bool tabForm = c == '\t';
    int separator = tabForm ? '\t' : ',';
    int endChar = tabForm ? '\r' : ')';
    if (tabForm) {
        c = nextRawChar(processor);
    } else {
        if (skipWhite(processor, c) != '(') {
            showMacroError(processor,
                           "Macro invocation %s must be followed by '(' or tab (line %d)",
                           definition.name.c_str(), processor.line);
            return -1;
        }
        c = skipWhite(processor, nextRawChar(processor));
    }
    // In the tab form a tab separates values, so only spaces may be skipped around them.
    auto isBlank = [tabForm](int ch) { return tabForm ? ch == ' ' : isMacroWhite(ch); };
    MacroValues values;
    std::size_t count = 0;
    while (c != endChar) {
        while (isBlank(c))
            c = nextRawChar(processor);
        if (isInputEnd(processor, c)) {
            showMessageId(kMessageStop, IDS_MACRO_PREMATURE_END, definition.name.c_str(),
                          processor.line);
            return -1;
        }
        // Checked before the value is stored, which keeps the index within the values.
        if (count == kMaxMacroArguments) {
            showMessageId(kMessageStop, IDS_MACRO_ARGUMENT_COUNT, definition.name.c_str(),
                          processor.line);
            return -1;
        }
        std::string value;
        if (!readCallValue(processor, definition, c, separator, endChar, value))
            return -1;
        values[count++] = std::move(value);
        while (isBlank(c))
            c = nextRawChar(processor);
        // A separator right before the end character adds no further value, because the loop then
        // stops. Two separators in a row give an empty value between them.
        if (c == separator) {
            c = nextRawChar(processor);
        } else if (c != endChar) {
            showMessageId(kMessageStop, IDS_MACRO_SYNTAX_ERROR, definition.name.c_str(),
                          processor.line);
        }
    }
    // Empty values at the end count as not given. For (a,,) the loop stores "a" and an empty text,
    // the latter is reset, and the count is 1. An empty value in front of a filled one is kept, as
    // the position of the others depends on it.
    while (count > 0 && values[count - 1] && values[count - 1]->empty())
        values[--count].reset();
    // Fewer values than arguments are allowed, and the missing ones have no value, which $$ifnull
    // can test.
    if (count > definition.argumentNames.size()) {
        showMessageId(kMessageStop, IDS_MACRO_ARGUMENT_COUNT, definition.name.c_str(),
                      processor.line);
        return -1;
    }
    // When process is false the call has been read and checked but is not expanded.
    if (process && !expandMacro(processor, definition, &values, false))
        return -1;
    return 0;
}
