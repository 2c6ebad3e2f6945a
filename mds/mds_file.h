#pragma once
// Opening and saving a macro data sheet in the editor: the whole file read
// into the document, and the document written safely over its file.

#include "mds/macro_data_sheet.h"

#include <string>

// Reads the bytes of a file into the document and resolves its macro calls
// (with the built-in description of $$define). False after a message.
bool readMacroDataSheetBytes(MacroDataSheet& document, const std::string& bytes, bool merge);

// The document as the file holds it. Throws nothing; false after a message.
bool writeMacroDataSheetBytes(MacroDataSheet& document, std::string& bytes);

// Replaces the file at the document's path (through a temporary file beside
// it); clears the untitled and modified flags. A data sheet of the file's
// name that is loaded loads again from the new file. False after a message,
// with the file as it was.
bool saveMacroDataSheetDocument(MacroDataSheet& document);
