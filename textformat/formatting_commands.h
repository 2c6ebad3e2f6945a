#pragma once
// The formatting command lines of filters and formatted text: "@bold",
// "@font 'Arial' 10pt b", "@tabs 0 1in 1 3in" and the rest. Filter headers
// apply them to the filter and its base style; text blocks and the rich-text
// writers apply them, with no filter, to their current style.

#include "textformat/filter_file.h"
#include "textformat/text_style.h"

struct CharacterSheet;

// id, name; sorted by name, numbered from 1.
#define VELL_FORMATTING_COMMANDS(X)                                                                \
    X(kFormatBgcolor, "bgcolor")                                                                   \
    X(kFormatBold, "bold")                                                                         \
    X(kFormatBolditalic, "bolditalic")                                                             \
    X(kFormatColumns, "columns")                                                                   \
    X(kFormatClipformat, "clipformat")                                                             \
    X(kFormatDescription, "description")                                                           \
    X(kFormatDeftab, "deftab")                                                                     \
    X(kFormatExtension, "extension")                                                               \
    X(kFormatFace, "face")                                                                         \
    X(kFormatFirstindent, "firstindent")                                                           \
    X(kFormatFont, "font")                                                                         \
    X(kFormatFontinfo, "fontinfo")                                                                 \
    X(kFormatGamesystem, "gamesystem")                                                             \
    X(kFormatHline, "hline")                                                                       \
    X(kFormatItalic, "italic")                                                                     \
    X(kFormatKeepnext, "keepnext")                                                                 \
    X(kFormatLandscape, "landscape")                                                               \
    X(kFormatLeftindent, "leftindent")                                                             \
    X(kFormatMargins, "margins")                                                                   \
    X(kFormatNeed, "need")                                                                         \
    X(kFormatParinfo, "parinfo")                                                                   \
    X(kFormatPlain, "plain")                                                                       \
    X(kFormatSamepage, "samepage")                                                                 \
    X(kFormatSheettype, "sheettype")                                                               \
    X(kFormatSortexp, "sortexp")                                                                   \
    X(kFormatSortorder, "sortorder")                                                               \
    X(kFormatTabwidth, "tabwidth")                                                                 \
    X(kFormatTabs, "tabs")                                                                         \
    X(kFormatTextcolor, "textcolor")                                                               \
    X(kFormatTrans, "trans")                                                                       \
    X(kFormatVline, "vline")                                                                       \
    X(kFormatWraptab, "wraptab")

enum FormattingCommand : int {
    kFormatNone = 0,
#define VELL_FORMATTING_ID(id, name) id,
    VELL_FORMATTING_COMMANDS(VELL_FORMATTING_ID)
#undef VELL_FORMATTING_ID
        kFormatCommandCount = kFormatWraptab
};

// The name of a command id, or nullptr.
const char* formattingCommandName(int command);

// The id of the formatting command that the line's first word names after
// its first character ("@bold" gives kFormatBold), ignoring case; 0 if none.
int lookupFormattingCommand(const char* line);

// Applies one "@" line, looked at up to its first carriage return. Without a
// filter the commands that only change a filter do nothing; without a sheet
// the game-system and sheet-type checks are skipped. The id when applied, 0
// when the line is no formatting command, -1 after an error shown through
// reportFilterError.
int applyFormattingCommand(const CharacterSheet* sheet, const char* line, FilterFile* filter,
                           TextStyle* style);

// The operands of "@trans": backslash escapes (\\ \b \n \r \t, or the
// character itself). One character, or a text up to the first control
// character. Each returns the position after what it read.
const char* readEscapedChar(const char* text, char& out);
const char* readEscapedText(const char* text, std::string& out);

// The reverse, for writing a translation back.
std::string escapeText(const std::string& text);
