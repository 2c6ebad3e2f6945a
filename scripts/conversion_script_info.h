#pragma once
// What the header of a conversion script (.cnv) tells, for the file-type
// recogniser and the file catalogue.

#include "scripts/script_file.h"

#include <string>

// Reads the header from the file's head: title, source and destination game
// systems, the two conversion levels. 1 when the header was read; 0 when the
// file cannot be opened (silently) or its head is no script header (after
// the script's own message).
int readConversionScriptInfo(const std::string& path, ScriptHeader& header);
