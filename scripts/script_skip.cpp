#include "scripts/script_skip.h"

#include "scripts/script_state.h"
#include "scripts/script_tokens.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool isOneOf(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Statements that end at their semicolon.
bool endsAtSemicolon(int code) {
    return isOneOf(code, {kScriptAddautoitems,
                          kScriptAppendprogress,
                          kScriptArray,
                          kScriptButton,
                          kScriptCheckallreq,
                          kScriptCheckbox,
                          kScriptCheckreq,
                          kScriptCloseprogress,
                          kScriptClosesublist,
                          kScriptCombobox,
                          kScriptConvlevels,
                          kScriptCopyall,
                          kScriptCopydefines,
                          kScriptCopydialog,
                          kScriptCopyitem,
                          kScriptCopylist,
                          kScriptCopynotes,
                          kScriptCopyoption,
                          kScriptDatasheet,
                          kScriptDefbutton,
                          kScriptDeleteitem,
                          kScriptDieroller,
                          kScriptDropdown,
                          kScriptEditcombo,
                          kScriptEdititem,
                          kScriptEdittext,
                          kScriptExec,
                          kScriptError,
                          kScriptGetfilename,
                          kScriptGetitem,
                          kScriptInsertitem,
                          kScriptKeyword,
                          kScriptListbox,
                          kScriptLocal,
                          kScriptMatchbox,
                          kScriptMatchlist,
                          kScriptMenucommand,
                          kScriptOpensublist,
                          kScriptOpenwindow,
                          kScriptPauseprogress,
                          kScriptPicturelibrary,
                          kScriptPurgedatasheet,
                          kScriptPurgedatasheetitems,
                          kScriptReturn,
                          kScriptShowprogress,
                          kScriptShowreq,
                          kScriptSelectitem,
                          kScriptSet,
                          kScriptShowallreq,
                          kScriptSortlist,
                          kScriptText,
                          kScriptTreelist,
                          kScriptVar,
                          kScriptWarn});
}

// Keywords that may stand inside an assignment or a call without ending it.
bool passesInExpression(int code) {
    return isOneOf(code,
                   {kScriptAddoption,   kScriptCall,         kScriptCategory,    kScriptCopyright,
                    kScriptCtrlsize,    kScriptDefault,      kScriptDestination, kScriptDialogsize,
                    kScriptEndsubmenu,  kScriptEndswitch,    kScriptFunc,        kScriptGamesystem,
                    kScriptGetitem,     kScriptInclude,      kScriptInsertitem,  kScriptKeepnext,
                    kScriptMenucommand, kScriptMenuitem,     kScriptNotes,       kScriptNumber,
                    kScriptOption,      kScriptOptqualifier, kScriptRdonly,      kScriptSamename,
                    kScriptScriptmode,  kScriptSelectitem,   kScriptSub,         kScriptSubmenu,
                    kScriptSwitch,      kScriptTitle,        kScriptUnconverted});
}

bool isPunctuation(int code) {
    return isOneOf(code, {kScriptComma, kScriptEquals, kScriptOpenBrace, kScriptOpenParen,
                          kScriptCloseBrace, kScriptCloseParen, kScriptSemicolon, kScriptTilde});
}

const char* skipRawCommand(const char* position) {
    ScriptRunState& state = scriptRunState();
    bool quoted = false;
    for (;; ++position) {
        const char c = *position;
        if (c == '\0') {
            scriptError("Premature end of command.");
            return nullptr;
        }
        if (c == '\n')
            ++state.line;
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            return position + 1;
    }
}

// Reads tokens up to and including endCode; with wholeStatements every other
// token starts a statement that is skipped whole, so that its own end words
// cannot end the search.
const char* skipThrough(const char* position, int endCode, std::string& token, std::size_t size,
                        bool wholeStatements) {
    for (;;) {
        int code = 0;
        position = readToken(position, token, size, code);
        if (position == nullptr)
            return nullptr;
        if (code == endCode)
            return position;
        if (code == kScriptEndOfText) {
            scriptError("Premature end of script");
            return nullptr;
        }
        if (wholeStatements) {
            position = skipStatement(position, code, token, size);
            if (position == nullptr)
                return nullptr;
        }
    }
}

const char* skipTokensThrough(const char* position, int endCode, std::string& token,
                              std::size_t size) {
    return skipThrough(position, endCode, token, size, false);
}

const char* skipIf(const char* position, std::string& token, std::size_t size) {
    ScriptRunState& state = scriptRunState();
    const int ifLine = state.line;
    position = readParenExpression(position, token, size);
    while (position != nullptr) {
        int code = 0;
        position = readToken(position, token, size, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptEndif)
            return position;
        if (code == kScriptEndOfText) {
            state.line = ifLine;
            scriptError("Error in if -- endif may be missing.");
            return nullptr;
        }
        if (code == kScriptElseif)
            position = readParenExpression(position, token, size);
        else if (code != kScriptElse)
            position = skipStatement(position, code, token, size);
    }
    return nullptr;
}

// A member of a list, options or switch block: tokens up to "~", then
// statements up to "end".
const char* skipMember(const char* position, std::string& token, std::size_t size) {
    ScriptRunState& state = scriptRunState();
    const int memberLine = state.lastToken.line;
    int code = 0;
    do {
        position = readToken(position, token, size, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptEndOfText) {
            scriptError("Missing end after ~ (started around line %d)", memberLine);
            return nullptr;
        }
    } while (code != kScriptTilde);
    return skipMemberBody(position, memberLine, token, size);
}

const char* skipMembers(const char* position, int endCode, const char* missing, bool listBlock,
                        std::string& token, std::size_t size) {
    for (;;) {
        int code = 0;
        position = readToken(position, token, size, code);
        if (position == nullptr)
            return nullptr;
        if (code == endCode)
            return position;
        if (code == kScriptEndOfText) {
            scriptError("%s", missing);
            return nullptr;
        }
        if (listBlock && isOneOf(code, {kScriptDestination, kScriptOptions, kScriptSkip,
                                        kScriptUnconverted, kScriptSemicolon}))
            position = skipStatement(position, code, token, size);
        else
            position = skipMember(position, token, size);
        if (position == nullptr)
            return nullptr;
    }
}

const char* skipMenuItem(const char* position, std::string& token, std::size_t size) {
    int code = 0;
    do {
        position = readToken(position, token, size, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptSemicolon) {
            scriptError("Never found body of menuitem -- no '{' found.");
            return nullptr;
        }
        if (code == kScriptEndOfText) {
            scriptError("Premature end of script");
            return nullptr;
        }
    } while (code != kScriptOpenBrace);
    return skipTokensThrough(position, kScriptCloseBrace, token, size);
}

const char* skipSubmenu(const char* position, std::string& token, std::size_t size) {
    position = skipTokensThrough(position, kScriptSemicolon, token, size);
    while (position != nullptr) {
        int code = 0;
        position = readToken(position, token, size, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptEndsubmenu)
            return position;
        if (code == kScriptMenuitem || code == kScriptSubmenu)
            position = skipStatement(position, code, token, size);
        else if (code != kScriptSemicolon) {
            if (code == kScriptEndOfText)
                scriptError("Premature end of script");
            else
                scriptError("Expected submenu; found '%s'.", token.c_str());
            return nullptr;
        }
    }
    return nullptr;
}

const char* skipValueStatement(const char* position, std::string& token, std::size_t size) {
    int code = 0;
    position = readToken(position, token, size, code);
    if (position == nullptr || (code != kScriptEquals && code != kScriptOpenParen))
        return position;
    for (;;) {
        position = readToken(position, token, size, code);
        if (position == nullptr || code == kScriptSemicolon || code == kScriptEndOfText)
            return position;
        const bool keyword = code != kScriptValue && !isPunctuation(code);
        if ((keyword && !passesInExpression(code)) || code == kScriptTilde) {
            scriptError("Keyword \"%s\" found; expecting semicolon", token.c_str());
            return nullptr;
        }
    }
}

} // namespace

const char* skipToToken(const char* position, int endCode, std::string& token, std::size_t size) {
    return skipThrough(position, endCode, token, size, true);
}

const char* skipMemberBody(const char* position, int memberLine, std::string& token,
                           std::size_t size) {
    for (;;) {
        int code = 0;
        position = readToken(position, token, size, code);
        if (position == nullptr || code == kScriptEnd)
            return position;
        if (code == kScriptEndOfText) {
            scriptError("Missing end after ~ (started around line %d)", memberLine);
            return nullptr;
        }
        position = skipStatement(position, code, token, size);
        if (position == nullptr)
            return nullptr;
    }
}

const char* skipStatement(const char* position, int code, std::string& token, std::size_t size) {
    const ScriptNesting nesting;
    if (!nesting.ok())
        return nullptr;
    if (code == kScriptAdd || code == kScriptAddoption || code == kScriptOption)
        return skipRawCommand(position);
    if (endsAtSemicolon(code))
        return skipTokensThrough(position, kScriptSemicolon, token, size);
    switch (code) {
    case kScriptCopyright:
    case kScriptDestination:
    case kScriptTitle:
    case kScriptUnconverted: {
        int ignored = 0;
        return readToken(position, token, size, ignored);
    }
    case kScriptContext:
        return skipToToken(position, kScriptEndcontext, token, size);
    case kScriptDialog:
        position = scanToDelimiter(position, token, size, ",");
        if (position != nullptr)
            position = scanToDelimiter(position, token, size, ";");
        return position != nullptr ? skipToToken(position, kScriptEnd, token, size) : nullptr;
    case kScriptFor:
    case kScriptForeach:
    case kScriptWhile: {
        const int endCode = code == kScriptFor       ? kScriptEndfor
                            : code == kScriptForeach ? kScriptEndforeach
                                                     : kScriptEndwhile;
        position = readParenExpression(position, token, size);
        return position != nullptr ? skipToToken(position, endCode, token, size) : nullptr;
    }
    case kScriptIf:
        return skipIf(position, token, size);
    case kScriptItem:
        return skipToToken(position, kScriptEnditem, token, size);
    case kScriptList:
        return skipMembers(position, kScriptEndlist, "Missing endlist", true, token, size);
    case kScriptOptions:
        return skipMembers(position, kScriptEndoptions, "Missing endoptions", false, token, size);
    case kScriptSwitch:
        return skipMembers(position, kScriptEndswitch, "Missing endswitch", false, token, size);
    case kScriptMenuitem:
        return skipMenuItem(position, token, size);
    case kScriptSubmenu:
        return skipSubmenu(position, token, size);
    case kScriptValue:
        return skipValueStatement(position, token, size);
    case kScriptElse:
    case kScriptElseif:
    case kScriptEndcontext:
    case kScriptEndfor:
    case kScriptEndforeach:
    case kScriptEndif:
    case kScriptEnditem:
    case kScriptEndlist:
    case kScriptEndoptions:
    case kScriptEndwhile:
        scriptError("Unmatched %s found", token.c_str());
        return nullptr;
    case kScriptSub:
        scriptError("Subroutine may not be define here.");
        return position;
    default:
        return position;
    }
}
