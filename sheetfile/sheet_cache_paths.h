#pragma once
// The full paths under which the sheet cache knows files.

#include <optional>
#include <string>

struct CharacterSheet;

// A relative name is taken from the directory (the current one when the
// directory is empty); the result is normalised.
std::string fullFilePath(const std::string& directory, const std::string& name);

// The file a formula of the calling sheet names: a relative name is taken
// from the calling sheet's folder, or from the current directory while the
// sheet has no file of its own yet (or there is no calling sheet). None when
// the file lies outside the folders the sheet's formulas may read (the
// source folder and the sheet's own), or is a network or device path.
std::optional<std::string> formulaFilePath(const CharacterSheet* caller, const std::string& name);
