#pragma once
// Writing whole character sheets and templates.

struct CharacterSheet;
struct KeywordFileContext;

// Writes the sheet to its open file (a template always in the text form);
// false after a message.
bool writeCharacterSheet(CharacterSheet& sheet, KeywordFileContext& context);
