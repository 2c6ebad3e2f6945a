#pragma once
// What a group window's Save Group through Filter passes to the saving
// dialog, from the command's arguments (filter, output folder, kind word)
// or, without them, from the group's own filter.

#include <string>
#include <vector>

struct GroupSaveRequest {
    std::string filterName;
    // The Save As dialog's file kind: 1 text, 2 HTML, 3 RTF, 4 data sheet.
    int kind = 1;
    // Where the Save As dialog opens; empty for the current folder.
    std::string initialFolder;
    // The name proposed for the output; empty for none.
    std::string outputName;
};

struct GroupSaveSource {
    std::vector<std::string> arguments;
    // The group's filter, used when no argument names one.
    std::string groupFilter;
    std::string sourceDirectory;
    bool untitled = false;
    std::string groupTitle;
    std::string groupPath;
};

GroupSaveRequest groupSaveRequest(const GroupSaveSource& source);
