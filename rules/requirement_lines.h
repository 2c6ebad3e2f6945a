#pragma once
// The lines of the requirements dialog of one item: each term of its
// requirement text with whether it holds, the OR and THEN separators and the
// notes on exclusion and level checks, and testing the failing terms again.

#include "rules/requirement_term.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// What a line that is not a term of the chain stands for.
enum RequirementLineMark : int {
    kLineHolds = 0,
    kLineOr = kReqOr,
    kLineThen = kReqThen,
    kLineExcludedBy = kReqExcludedBy,
    kLineNote = kReqNote,
};

struct RequirementLine {
    std::string text;                // "*" and a tab when failing, else a tab, then the description
    int mark = kLineHolds;           // the line's kind when it is no term of the chain
    RequirementTerm* term = nullptr; // the line's term in the chain; not owned
};

struct RequirementLines {
    std::vector<RequirementLine> lines;
    // The failing terms and the notes, in line order; each term's line field
    // is its line's index.
    std::vector<std::unique_ptr<RequirementTerm>> chain;
};

// A term as the dialog describes it: its own message (a "$" message
// evaluated when that gives a string), else the text of its kind, with its
// comparison value formatted or, kept as text, as written.
std::string describeRequirementTerm(const RequirementTerm& term, CharacterSheet* sheet,
                                    RequirementValues values = RequirementValues::evaluate);

// The lines for the item: the item that excludes it (with checkExclusion),
// the note on checks only when adding, a refused level, then each term of
// text (the item's requirement text when null). 1, or 0 after a syntax error.
int fillRequirementLines(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                         bool checkExclusion, const char* text, RequirementLines& out);

// Tests the terms of the chain again, marking each satisfied or not and
// redrawing its line; the notes keep the status they were found with. The
// number of terms still unsatisfied.
int retestRequirementLines(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                           RequirementLines& lines);

// Whether satisfying can work on the line alone: a failing term of an item,
// an item value, a category count or an option.
bool canSatisfyLine(const RequirementLines& lines, std::size_t index);

// The line to work on next: the first failing term of the first block of the
// chain that does not hold yet, passing over the rest of a block once one of
// its runs holds entirely. None when every block holds.
std::optional<std::size_t> nextLineToSatisfy(const RequirementLines& lines);

// The line's text as the full-text field shows it: without "*" and tab.
std::string requirementLineBody(const std::string& text);
