#pragma once
// The one message for a content file that cannot be opened because what it
// holds is broken: it names the file, says so, and adds the reader's own
// account of where it broke.

#include <string>

// "The file NAME is damaged and cannot be opened." and, when given, the
// detail on a paragraph of its own.
std::string damagedFileMessage(const std::string& fileName, const std::string& detail);

// Shows it with the error icon and the caption "Damaged File".
void showDamagedFileMessage(const std::string& fileName, const std::string& detail);
