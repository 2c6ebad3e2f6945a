/*
 * Carries a list's editable information out of its record and back, and finds what an edit
 * changed. listInfoOf makes the copy, listInfoChanges turns the differences into bits for the
 * caller, and applyListInfo moves the edited values into the record. The move empties the edited
 * information, so the changes must be worked out before it. The font comparison also serves the
 * dialog information, and findOtherListNamed looks for a name already in use.
 */
#include "sheetwindows/list_info.h"

#include "core/text_compare.h"
#include "sheet/character_sheet.h"

#include <utility>

namespace {

bool optionalDiffers(const ItemText& a, const ItemText& b) {
    return compareOptionalText(a, b) != 0;
}

} // namespace

// The values are matched to ListInfo's members by position. Many neighbours have the same type, so
// swapping two, or reordering the struct, would still compile and mix up the texts.
ListInfo listInfoOf(const SheetListRecord& list) {
    return {list.name,        list.varName,   list.category, list.font,        list.menuChar,
            list.format,      list.editDlg(), list.help,     list.levelPrompt, list.costPrompt,
            list.totalPrompt, list.header,    list.checkExp, list.checkMsg,    list.defCheckMsg,
            list.changeExp,   list.altFormats};
}

int listInfoChanges(const ListInfo& before, const ListInfo& edited, bool formatsEdited) {
    // The four check and change texts share one bit, so the caller learns that one of them differs
    // but not which.
    const bool checks = optionalDiffers(before.checkExp, edited.checkExp) ||
                        optionalDiffers(before.checkMsg, edited.checkMsg) ||
                        optionalDiffers(before.changeExp, edited.changeExp) ||
                        optionalDiffers(before.defCheckMsg, edited.defCheckMsg);
    // The keyword bit also covers the edit dialog and the alternate formats. The formats are not
    // compared here, so an edit to them shows only if the caller passes formatsEdited.
    const bool keyword = optionalDiffers(before.help, edited.help) ||
                         before.editDlg != edited.editDlg || formatsEdited;
    // Each test is paired with its bit. A new name and a new header give 2 + 4096 = 4098.
    const std::pair<bool, int> changes[] = {
        {fontShowsDifferently(before.font, edited.font), kListFontChanged},
        {before.name != edited.name, kListNameChanged},
        {before.menuChar != edited.menuChar, kListMenuCharChanged},
        {before.varName != edited.varName, kListVariableChanged},
        {before.category != edited.category, kListCategoryChanged},
        {before.totalPrompt != edited.totalPrompt, kListTotalPromptChanged},
        {before.costPrompt != edited.costPrompt, kListCostPromptChanged},
        {checks, kListChecksChanged},
        {before.levelPrompt != edited.levelPrompt, kListLevelPromptChanged},
        {optionalDiffers(before.format, edited.format), kListFormatChanged},
        {keyword, kListKeywordChanged},
        {optionalDiffers(before.header, edited.header), kListHeaderChanged},
    };
    int bits = 0;
    for (const auto& [changed, bit] : changes) {
        if (changed)
            bits |= bit;
    }
    return bits;
}

void applyListInfo(SheetListRecord& list, ListInfo&& info) {
    list.name = std::move(info.name);
    list.varName = std::move(info.varName);
    list.category = std::move(info.category);
    list.font = std::move(info.font);
    list.menuChar = std::move(info.menuChar);
    list.format = std::move(info.format);
    // This value goes through the record's setter, as listInfoOf reads it through the getter.
    list.setEditDlg(info.editDlg);
    list.help = std::move(info.help);
    list.levelPrompt = std::move(info.levelPrompt);
    list.costPrompt = std::move(info.costPrompt);
    list.totalPrompt = std::move(info.totalPrompt);
    list.header = std::move(info.header);
    list.checkExp = std::move(info.checkExp);
    list.checkMsg = std::move(info.checkMsg);
    list.defCheckMsg = std::move(info.defCheckMsg);
    list.changeExp = std::move(info.changeExp);
    list.altFormats = std::move(info.altFormats);
}

bool fontShowsDifferently(const FontSpec& before, const FontSpec& edited) {
    return before.face != edited.face || before.sizeAndStyle != edited.sizeAndStyle ||
           before.color != edited.color;
}

ItemText optionalText(std::string text) {
    // Storing none for an emptied field matters because dialogInfoChanges tests such texts for
    // presence, not for content.
    if (text.empty())
        return std::nullopt;
    return ItemText(std::move(text));
}

const SheetListRecord* findOtherListNamed(const CharacterSheet& sheet, std::string_view name,
                                          const SheetListRecord& self) {
    auto named = [&](const SheetListRecord& list) {
        // The list itself is excluded by address, so self must be the record in the sheet; with a
        // copy, the original would be reported as another list.
        return &list != &self && equalTextNoCase(list.name, name);
    };
    // The sheet's own lists are searched before the dialogs' list fields, and the first match is
    // returned. The pointer leads into the sheet's records.
    for (int i = 0; i < sheet.listCount; ++i) {
        if (named(sheet.lists[i]))
            return &sheet.lists[i];
    }
    for (int i = 0; i < sheet.dialogCount; ++i) {
        for (const DialogItem* item = sheet.dialogs[i].firstItem.get(); item;
             item = item->next.get()) {
            // The item's kind and its list pointer are both checked before the list is read.
            if (item->kind == kDlgItemList && item->list && named(*item->list))
                return item->list.get();
        }
    }
    return nullptr;
}
