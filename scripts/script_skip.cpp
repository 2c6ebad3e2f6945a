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

void reportPrematureEnd() {
    scriptError("Premature end of script");
}

// The loop of every skip: reads tokens through the one with endCode and
// answers the position after it. Each other token's code goes to `each`,
// which answers where to read on (null after its message); the end of the
// text first calls `atEnd` for the message of the block left open.
template <typename AtEnd, typename Each>
const char* skipBlock(const char* position, int endCode, std::string& token, std::size_t size,
                      AtEnd atEnd, Each each) {
    for (;;) {
        int code = 0;
        position = readToken(position, token, size, code);
        if (position == nullptr)
            return nullptr;
        if (code == endCode)
            return position;
        if (code == kScriptEndOfText) {
            atEnd();
            return nullptr;
        }
        position = each(position, code);
        if (position == nullptr)
            return nullptr;
    }
}

// For skipBlock: tokens passed over one by one.
const char* passToken(const char* next, int) {
    return next;
}

// For skipBlock: every token starts a statement that is skipped whole, so that
// its own end words cannot end the search.
auto skippingStatements(std::string& token, std::size_t size) {
    return [&token, size](const char* next, int code) {
        return skipStatement(next, code, token, size);
    };
}

auto missingMemberEnd(int memberLine) {
    return
        [memberLine] { scriptError("Missing end after ~ (started around line %d)", memberLine); };
}

const char* skipTokensThrough(const char* position, int endCode, std::string& token,
                              std::size_t size) {
    return skipBlock(position, endCode, token, size, reportPrematureEnd, passToken);
}

const char* skipIf(const char* position, std::string& token, std::size_t size) {
    ScriptRunState& state = scriptRunState();
    const int ifLine = state.line;
    position = readParenExpression(position, token, size);
    if (position == nullptr)
        return nullptr;
    const auto atEnd = [&state, ifLine] {
        state.line = ifLine;
        scriptError("Error in if -- endif may be missing.");
    };
    return skipBlock(position, kScriptEndif, token, size, atEnd,
                     [&token, size](const char* next, int code) {
                         if (code == kScriptElseif)
                             return readParenExpression(next, token, size);
                         if (code == kScriptElse)
                             return next;
                         return skipStatement(next, code, token, size);
                     });
}

// A member of a list, options or switch block: tokens up to "~", then
// statements up to "end".
const char* skipMember(const char* position, std::string& token, std::size_t size) {
    const int memberLine = scriptRunState().lastToken.line;
    position =
        skipBlock(position, kScriptTilde, token, size, missingMemberEnd(memberLine), passToken);
    return position != nullptr ? skipMemberBody(position, memberLine, token, size) : nullptr;
}

const char* skipMembers(const char* position, int endCode, const char* missing, bool listBlock,
                        std::string& token, std::size_t size) {
    const auto atEnd = [missing] { scriptError("%s", missing); };
    return skipBlock(position, endCode, token, size, atEnd,
                     [listBlock, &token, size](const char* next, int code) {
                         if (listBlock &&
                             isOneOf(code, {kScriptDestination, kScriptOptions, kScriptSkip,
                                            kScriptUnconverted, kScriptSemicolon}))
                             return skipStatement(next, code, token, size);
                         return skipMember(next, token, size);
                     });
}

const char* skipMenuItem(const char* position, std::string& token, std::size_t size) {
    position = skipBlock(position, kScriptOpenBrace, token, size, reportPrematureEnd,
                         [](const char* next, int code) -> const char* {
                             if (code != kScriptSemicolon)
                                 return next;
                             scriptError("Never found body of menuitem -- no '{' found.");
                             return nullptr;
                         });
    return position != nullptr ? skipTokensThrough(position, kScriptCloseBrace, token, size)
                               : nullptr;
}

const char* skipSubmenu(const char* position, std::string& token, std::size_t size) {
    position = skipTokensThrough(position, kScriptSemicolon, token, size);
    if (position == nullptr)
        return nullptr;
    return skipBlock(position, kScriptEndsubmenu, token, size, reportPrematureEnd,
                     [&token, size](const char* next, int code) -> const char* {
                         if (code == kScriptMenuitem || code == kScriptSubmenu)
                             return skipStatement(next, code, token, size);
                         if (code == kScriptSemicolon)
                             return next;
                         scriptError("Expected submenu; found '%s'.", token.c_str());
                         return nullptr;
                     });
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
    return skipBlock(position, endCode, token, size, reportPrematureEnd,
                     skippingStatements(token, size));
}

const char* skipMemberBody(const char* position, int memberLine, std::string& token,
                           std::size_t size) {
    return skipBlock(position, kScriptEnd, token, size, missingMemberEnd(memberLine),
                     skippingStatements(token, size));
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
