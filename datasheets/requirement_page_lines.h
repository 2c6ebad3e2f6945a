#pragma once
// The lines of the Requirements page of the item property sheet: one per
// term of the item's requirement text, with an OR or THEN line after each
// term joined so, and the text written back from them.

#include "rules/requirement_term.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CharacterSheet;
struct ItemRecord;

struct RequirementPageLine {
    std::unique_ptr<RequirementTerm> term; // none on an OR or THEN line
    int separator = 0;                     // kReqOr or kReqThen on a separator line
};

// The lines of the text, comparison values evaluated or kept as written;
// false (after a message) at a syntax error, with the lines read before it
// kept.
bool readRequirementPageLines(CharacterSheet* sheet, ItemRecord* item, const std::string& text,
                              RequirementValues values, std::vector<RequirementPageLine>& lines);

// A term with its negation, as the page copies it: "!" for a negated term,
// then its text. False after a message from the formatter.
bool termText(const RequirementTerm& term, std::string& text);

// Why the lines cannot be written back.
struct RequirementOrderError {
    int line = -1; // the line to select; -1 for none
    std::string caption;
    std::string text;
};

// The requirement text of the lines: terms joined by ";", OR lines as "|",
// THEN lines as "~"; no text without lines. False with the error when a
// separator follows another or ends the lines, or after a formatter message
// (its error text empty).
bool writeRequirementPageLines(const std::vector<RequirementPageLine>& lines,
                               std::optional<std::string>& text, RequirementOrderError& error);
