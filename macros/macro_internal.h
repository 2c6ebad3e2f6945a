#pragma once
// What the preprocessor's stages share among themselves.

#include "expr/expr_value.h"
#include "macros/macro_processor.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

constexpr int kMacroEnd = -1;

// The errors of the directives that read in several steps ($$repeat,
// $$argtype), thrown by a step and shown once where the directive ends.
class Except {
  public:
    explicit Except(const char* format, ...) VELL_PRINTF(2, 3) {
        char buffer[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        text = buffer;
    }
    std::string text;
};

// The next character of an include file or the main input.
int nextInputChar(MacroProcessor& processor);

// The next character: pushed back, of the innermost frame (0 at its end), or
// of the input. Inline: every character read comes through here.
inline int nextRawChar(MacroProcessor& processor) {
    if (processor.pushedBackChar) {
        int c = processor.pushedBackChar;
        processor.pushedBackChar = 0;
        return c;
    }
    if (processor.frameDepth > 0) {
        MacroFrame& frame = processor.frames[processor.frameDepth - 1];
        if (frame.position < frame.text->size()) {
            ++processor.expansionSteps;
            return static_cast<unsigned char>((*frame.text)[frame.position++]);
        }
        return 0;
    }
    return nextInputChar(processor);
}
int nextCharSkippingLineBreaks(MacroProcessor& processor);
bool isMacroWhite(int c);
bool isMacroNameChar(int c);
// A name character or the underscore, as identifiers take them.
bool isIdentifierChar(int c);

// Takes the characters of the innermost frame from its position on while
// they pass the test, at most maxLength, counted against the budget as if
// read one by one. Nothing when a character is pushed back or no frame is
// open: the caller then reads one by one. Callers pass the test as a lambda,
// which the loop inlines, where a function pointer would cost a call a
// character.
template <typename Test>
std::string_view takeFrameRun(MacroProcessor& processor, Test passes,
                              std::size_t maxLength = std::string_view::npos) {
    if (processor.pushedBackChar || processor.frameDepth == 0)
        return {};
    MacroFrame& frame = processor.frames[processor.frameDepth - 1];
    std::string_view rest = std::string_view(*frame.text).substr(frame.position, maxLength);
    std::size_t length = 0;
    while (length < rest.size() && passes(static_cast<unsigned char>(rest[length])))
        ++length;
    frame.position += length;
    processor.expansionSteps += length;
    return rest.substr(0, length);
}
// A text in double quotes (both ends).
bool isQuotedValue(std::string_view text);

// Lexical routines: each reads from the processor's raw characters.
int skipWhite(MacroProcessor& processor, int c);
int readMacroName(MacroProcessor& processor, std::string& name);
void readIdentifier(MacroProcessor& processor, std::string& name, std::size_t size);
bool readQuotedString(MacroProcessor& processor, std::string& text);
bool readStringArgument(MacroProcessor& processor, std::string& text, std::string_view delimiters,
                        int& delimiter);
bool readWordArgument(MacroProcessor& processor, std::string& word, std::size_t size,
                      std::string_view delimiters, int& delimiter);
std::string substituteDefines(MacroProcessor& processor, std::string_view text);

// The built-in argument kind that an $$argdesc type keyword names (0 to 4),
// or -1; $$argtype may not take these names.
int findArgTypeKeyword(std::string_view keyword);

// The innermost frame's macro name, or "(none)".
const char* currentMacroName(const MacroProcessor& processor);

// 0 on success, -1 on failure.
int runMacroDirective(MacroProcessor& processor, const std::string* name, bool process);
int readMacroCall(MacroProcessor& processor, const MacroDefinition& definition, int c,
                  bool process);
bool expandMacro(MacroProcessor& processor, const MacroDefinition& definition,
                 const MacroValues* values, bool quoted);
bool expandReference(MacroProcessor& processor, const std::string& macroName, bool active,
                     bool quoted);
bool lookupMacroValue(const MacroProcessor& processor, std::string_view name, MacroValue& value);
bool appendOutput(MacroProcessor& processor, std::string_view text);
// Evaluates for $$if and $$exp with macro values as string operands.
bool evaluateMacroExpression(MacroProcessor& processor, const std::string& text, ExprValue& value);

// Directives only known inside bodies or with bodies of their own.
bool runRepeatDirective(MacroProcessor& processor, bool quoted, bool active);
bool runScanDirective(MacroProcessor& processor, bool active);
bool runExpDirective(MacroProcessor& processor, bool active);
bool runErrorDirective(MacroProcessor& processor, const MacroDefinition& definition, bool active);
