#pragma once
// What the Info sheet of the macro data sheet editor edits: everything about
// a document but its tree of nodes, as a copy that the pages change and that
// is applied to the document only when the sheet is confirmed.

#include "mds/macro_data_sheet.h"

#include <optional>
#include <string>
#include <vector>

struct MacroDataSheetInfo {
    std::string gameSystemName;
    std::string title;
    std::string copyright;
    int32_t level = 0;
    std::string helpFile;
    std::string logo;
    std::vector<std::string> includeNames;
    std::vector<MdsDefine> defines;
    std::vector<std::string> dataFileNames;
    std::string localMacroText;
};

MacroDataSheetInfo macroDataSheetInfoOf(const MacroDataSheet& document);

// Stores the info in the document, rebuilds its macro processor from the new
// include files and local macros (so that every call resolves against them),
// finds or adds its game system and loads each data sheet it needs that is
// not loaded yet. Marks the document modified.
void applyMacroDataSheetInfo(MacroDataSheet& document, const MacroDataSheetInfo& info);

// The index of the name in the list, compared without case; -1 when absent.
int findEntry(const std::vector<std::string>& names, std::string_view name);

// Why a define name is refused: its message and caption; none when it is
// acceptable (a letter, then letters and digits).
struct RefusedName {
    const char* message;
    const char* caption;
};
std::optional<RefusedName> checkDefineName(std::string_view name);

// The index of the define of that name, compared without case; -1 when absent.
int findDefine(const std::vector<MdsDefine>& defines, std::string_view name);
