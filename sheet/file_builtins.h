#pragma once
// The file built-ins of formulas, fileexists and listdirectory. A formula
// sees only the source directory and the folder of its own sheet (see
// core/confined_paths.h); a relative path is taken from the sheet's folder,
// or the source directory for a formula without a sheet.

#include <string>
#include <vector>

struct CharacterSheet;

// The folders a formula of the sheet (may be null) may look into.
std::vector<std::string> formulaFolders(const CharacterSheet* sheet);

// The folder relative paths of the sheet's formulas start from.
std::string formulaBaseFolder(const CharacterSheet* sheet);

void installFileBuiltins();
