#pragma once
// The words after $$ that name directives rather than macros.

#include <string_view>

enum class MacroWord {
    kNone, // a macro's name
    kMacro,
    kInclude,
    kDefine,
    kRepeat,
    kIf,
    kIfdef,
    kIfnull,
    kElseif,
    kElse,
    kEndif,
    kScan,
    kError,
    kExp,
    kArgType,
};

// The directive the word names, without regard to case as names compare.
MacroWord findMacroWord(std::string_view word);
