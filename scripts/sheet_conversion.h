#pragma once
// Filling a new sheet, read from a template, with an old sheet's contents:
// the part of converting, updating and generating characters that needs no
// window. The old sheet gains only marks.

#include <string>

struct CharacterSheet;

enum class ConversionOutcome {
    kCopied,
    kFailed,    // the new sheet must be discarded; the message is shown
    kNotCopied, // game systems differ and no script was given (message shown)
};

// Copies the old sheet into the new one: with a script through
// runConversionScript (reporting unconverted items), without one through
// the whole copy sequence. The script's "identical" variable goes to
// identical when given. A failure reported while copying fails the whole
// copy, even where the part that reported it went on.
ConversionOutcome fillConvertedSheet(CharacterSheet& oldSheet, CharacterSheet& newSheet,
                                     const std::string& scriptName, int* identical = nullptr);

// Runs a conversion script (a file of the source directory) on the sheet in
// place, the sheet being both its old and its new sheet; the script's
// "isOnNew" holds onNew. False after "Error running script." unless the
// script showed its own error.
bool runSheetScript(CharacterSheet& sheet, const std::string& scriptName, bool onNew);
