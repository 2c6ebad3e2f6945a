#pragma once
// What the Convert command remembers between uses, and which conversion
// script fits a template best.

#include <string>
#include <vector>

struct CharacterSheet;
struct FileInfo;

// Kept while the program runs.
struct ConversionChoice {
    std::string templateName;
    std::string scriptName; // empty for none
};

ConversionChoice& rememberedConversionChoice();

// One line of the script list: its text and what its head told (none for
// "(None)").
struct ConversionScriptLine {
    std::string text;
    const FileInfo* info = nullptr;
};

// The line to select for the template: a script from the old sheet's level
// to the template's, else the last one into the template's game system that
// does not give both levels, else the first line beginning with the
// remembered name (none: -1), else line 0 when nothing is remembered.
int pickConversionScript(const FileInfo* templateInfo, int oldLevel,
                         const std::vector<ConversionScriptLine>& scripts,
                         const std::string& rememberedScript);
