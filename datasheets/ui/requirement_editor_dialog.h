#pragma once
// The Edit Requirement dialog: one term of an item's requirement, in the
// form its kind asks for.

#include "rules/requirement_term.h"

#include <windows.h>

#include <string>
#include <vector>

struct CharacterSheet;
struct GameSystemRecord;
struct ItemRecord;

// What the Requirements page knows of where its item lives.
struct RequirementEditorContext {
    CharacterSheet* sheet = nullptr; // none for a data sheet's item
    ItemRecord* item = nullptr;
    std::vector<std::string> windows;       // the list names offered
    int currentWindow = -1;                 // the one proposed for a term without a list
    GameSystemRecord* gameSystem = nullptr; // whose categories "&..." browses

    // Without a sheet to evaluate them in, comparison values stay as written.
    RequirementValues values() const {
        return sheet ? RequirementValues::evaluate : RequirementValues::keepText;
    }
};

// Edits the term in place; true after OK. Without a term it says so and
// gives false.
bool editRequirementTerm(HWND parent, RequirementTerm* term,
                         const RequirementEditorContext& context);
