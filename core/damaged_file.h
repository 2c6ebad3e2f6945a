#pragma once
// The one message for a file that does not read as its kind: the error
// icon, the caption "Damaged File", the file's name, that it cannot be
// opened, and where and how it is damaged.

#include "core/host.h"

#include <string>

// "The file NAME is damaged and cannot be opened." and, when given, the
// detail on a paragraph of its own.
std::string damagedFileMessage(const std::string& fileName, const std::string& detail);

// Shows that message. The detail is the reader's own words ("Unexpected
// token: aut (line 64)").
int reportDamagedFile(const std::string& fileName, const std::string& detail);

// The same from inside a reader, which knows where but not which file: the
// file is the one the innermost MessageCaptionScope names; outside every
// scope only the detail shows, with the error icon. Cut to 255 characters.
int showDamage(const char* format, ...) VELL_PRINTF(1, 2);
