#pragma once
// Print lists (.plst): the documents a game system brings along for the user
// to print or read (reference sheets, forms, manuals), with a description
// each and lines of information about them.

#include <string>
#include <vector>

struct PrintList {
    // Entry i of both comes from the same line.
    std::vector<std::string> fileNames; // relative to the source directory
    std::vector<std::string> descriptions;
    std::string info; // lines ending in "\r\n"
};

// Adds the file's "Files" entries and "Info" lines to the list; false when
// it cannot be opened. Section names are compared without case; lines of
// other sections are ignored.
bool readPrintList(const std::string& path, PrintList& list);

// The first entry whose description or file name is the name (without
// case), or -1.
int findPrintListEntry(const PrintList& list, const std::string& name);
