#pragma once
// The field codes of the line-format language: the text one code puts into
// a line.

#include <cstddef>
#include <string>
#include <string_view>

struct CharacterSheet;
struct GameSystemRecord;
struct ItemRecord;

struct LineFieldContext {
    CharacterSheet* sheet = nullptr;        // not owned
    GameSystemRecord* gameSystem = nullptr; // not owned
    ItemRecord* item = nullptr;             // not owned; null for a header line
    bool useDisplayName = false;
};

// Reads the field code at position of the format (with the quoted argument
// of "o" and "x") and puts its text in out. The position after the code.
std::size_t readLineField(const LineFieldContext& context, std::string_view format,
                          std::size_t position, std::string& out);
