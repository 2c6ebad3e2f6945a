#pragma once
// File | New: a new document of the kind the command's arguments or the New
// File dialog name.

#include <windows.h>

#include <string>
#include <vector>

struct CharacterSheet;

// The arguments, when given, are the type ("chr", "cst", "txt" ...), the
// game system and the template; the dialog asks for what they leave open.
// The new document's window, or null.
HWND newDocument(HWND frame, const std::vector<std::string>& arguments = {});

// A new sheet made from a template that asks for its character-generation
// script runs it.
void runNewSheetGeneration(CharacterSheet& sheet);
