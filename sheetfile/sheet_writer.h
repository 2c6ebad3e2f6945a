#pragma once
// Writing whole character sheets and templates.

struct CharacterSheet;
struct KeywordFileContext;

// Writes the sheet to its open file (a template always in the text form).
// 0, or the token layer's status after a message.
int writeCharacterSheet(CharacterSheet& sheet, KeywordFileContext& context);
