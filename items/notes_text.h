#pragma once
// Notes as the sheet keeps them (lines ending in "\n", none when empty) and
// as an edit control shows them (lines ending in "\r\n").

#include "sheet/item_text.h"

#include <optional>
#include <string>
#include <string_view>

std::string notesForEditing(std::string_view notes);

// The edited text as notes: none when empty.
std::optional<std::string> notesFromEditing(std::string_view edited);

// Whether storing the edited notes changes the item's: case counts, and no
// notes differ from any notes, even empty ones.
bool notesChange(const ItemText& notes, const std::optional<std::string>& edited);
