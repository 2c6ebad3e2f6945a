/*
 * Builds the Data menu's lines from the entries stored in the sheet. dataMenuLines looks up the
 * dialog or list behind each entry and has withMnemonic mark one character of its name. The
 * characters already taken pass from call to call in one string, so the order of the walk decides
 * which entry gets which letter. That walk runs backwards, and the finished lines are reversed at
 * the end.
 */
#include "sheetwindows/data_menu.h"

#include "resources/resource.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cctype>

namespace {

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The name with "&" before its mnemonic; the mnemonic joins the used ones.
std::string withMnemonic(const std::string& name, const std::string& menuChar, std::string& used) {
    // npos means "not found yet" and also ends the loops at the first match.
    std::size_t at = std::string::npos;
    // An entry's own menu character is taken even when another entry already uses it; only the
    // automatic choice below avoids used ones.
    if (!menuChar.empty()) {
        for (std::size_t i = 0; i < name.size() && at == std::string::npos; ++i)
            if (folded(name[i]) == folded(menuChar[0]))
                at = i;
    } else {
        // With "Skills" before "Spells" and no menu characters, "&Spells" is made first and takes
        // s, so the other becomes "S&kills".
        for (std::size_t i = 0; i < name.size() && at == std::string::npos; ++i)
            if (name[i] != ' ' && used.find(folded(name[i])) == std::string::npos)
                at = i;
    }
    // Nothing is added to the used characters here, so a later call may still pick this name's
    // first letter.
    if (at == std::string::npos)
        return "&" + name;
    used += folded(name[at]);
    return name.substr(0, at) + "&" + name.substr(at);
}

} // namespace

std::vector<DataMenuLine> dataMenuLines(const CharacterSheet& sheet) {
    std::vector<DataMenuLine> lines;
    std::string used;
    // The test comes before the decrement because the index is unsigned: three entries give 2, 1,
    // 0, and an empty menu never enters the loop.
    for (std::size_t i = sheet.dataMenu.size(); i-- > 0;) {
        const DataMenuEntry& entry = sheet.dataMenu[i];
        if (entry.kind == kDataMenuSeparator) {
            lines.push_back({true, 0, {}});
        } else if (entry.kind == kDataMenuDialog && entry.index >= 0 &&
                   entry.index < sheet.dialogCount) {
            const SheetDialogRecord& dialog = sheet.dialogs[entry.index];
            lines.push_back({false, IDM_FIRST_DATA_DIALOG + entry.index,
                             withMnemonic(dialog.name, dialog.menuChar, used)});
        } else if (entry.kind == kDataMenuList && entry.index >= 0 &&
                   entry.index < sheet.listCount) {
            const SheetListRecord& list = sheet.lists[entry.index];
            lines.push_back({false, IDM_FIRST_DATA_LIST + entry.index,
                             withMnemonic(list.name, list.menuChar, used)});
        }
    }
    // An entry naming a dialog or list the sheet no longer has is left out.
    std::reverse(lines.begin(), lines.end());
    return lines;
}
