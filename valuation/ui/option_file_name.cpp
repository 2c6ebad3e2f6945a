/*
 * Lets the user pick a character sheet file, turns the answer into an option value relative to the
 * sheet's own path, and swaps the old name for the new one in the sheet's associated files.
 */
#include "valuation/ui/option_file_name.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "core/ui/file_dialogs.h"
#include "sheet/character_sheet.h"
#include "valuation/option_file_value.h"

#include <commdlg.h>

#include <algorithm>
#include <string_view>

namespace {

constexpr char kFilter[] = "Character Sheet\0*.chr\0";

// Both comparisons ignore case. With {"A.chr", "b.chr"}, old name "a.chr" and new name "B.CHR",
// the first entry goes and nothing is added, leaving {"b.chr"}. An empty old name removes nothing.
void replaceAssociatedFile(CharacterSheet& sheet, const std::string& oldName,
                           const std::string& newName) {
    if (!sheet.associatedFiles)
        sheet.associatedFiles.emplace();
    std::vector<std::string>& files = *sheet.associatedFiles;
    std::erase_if(files, [&oldName](const std::string& file) {
        return !oldName.empty() && equalTextNoCase(file, oldName);
    });
    if (std::none_of(files.begin(), files.end(), [&newName](const std::string& file) {
            return equalTextNoCase(file, newName);
        }))
        files.push_back(newName);
}

} // namespace

bool editOptionFileName(HWND owner, CharacterSheet* sheet, std::string& value) {
    // std::string::copy writes no terminator, so the zero fill and the limit of one byte less keep
    // the text terminated; a longer value is cut.
    char file[MAX_PATH] = {};
    value.copy(file, sizeof file - 1);
    const bool untitled = sheet == nullptr || sheet->path.empty();
    const std::string folder = untitled ? std::string() : std::string(folderOfPath(sheet->path));
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = kFilter;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrTitle = "Character Sheet File Name";
    request.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP;
    DWORD error = 0;
    if (!askOpenFileName(request, error)) {
        // A failure with error still 0 ends silently; value and sheet stay untouched either way.
        if (error)
            showMessage("Can't get file name (error %ld)", static_cast<long>(error));
        return false;
    }
    std::string name = optionFileValue(untitled ? std::string_view() : sheet->path, file);
    // This must come before the assignment below, while value still holds the old name.
    if (sheet)
        replaceAssociatedFile(*sheet, value, name);
    value = std::move(name);
    return true;
}
