/*
 * Checks the information record of a list: how two records are compared into change bits, how a
 * record is written to a list and read back, and how a name already used by another list is found.
 * The comparing tests start from sampleInfo and edit one copy per case. The bits tell which parts
 * of a list an edit touched, so each case expects an exact mask.
 */
#include "sheetwindows/list_info.h"

#include "sheet/character_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

ListInfo sampleInfo() {
    // The check message, default message, change expression and header are left unset, so that a
    // case can add them and be seen as a change.
    ListInfo info;
    info.name = "Skills";
    info.varName = "skillPoints";
    info.category = "Skills";
    info.font = {"Garamond", 10, 0, 2, 128};
    info.menuChar = "S";
    info.format = "%0ln";
    info.help = "skills";
    info.levelPrompt = "Rank";
    info.costPrompt = "Cost";
    info.totalPrompt = "Skill points";
    info.checkExp = "x<=60";
    info.altFormats = {{"Short", "%0ln", ""}};
    return info;
}

struct ChangeCase {
    std::string name;
    std::function<void(ListInfo&)> edit;
    int bits;
};

TEST(ListInfoTest, EachEditedFieldSetsItsBit) {
    // Of the font, face, size and colour count but pitch does not. Setting checkMsg to an empty
    // text is a change, because none and empty are different values. The help keyword and the
    // entry dialog share one bit.
    const ChangeCase cases[] = {
        {"nothing", [](ListInfo&) {}, 0},
        {"font face", [](ListInfo& i) { i.font.face = "Arial"; }, kListFontChanged},
        {"font size", [](ListInfo& i) { i.font.sizeAndStyle = 12; }, kListFontChanged},
        {"font colour", [](ListInfo& i) { i.font.color = 255; }, kListFontChanged},
        {"font pitch alone", [](ListInfo& i) { i.font.pitchAndFamily = 1; }, 0},
        {"name case", [](ListInfo& i) { i.name = "skills"; }, kListNameChanged},
        {"menu character", [](ListInfo& i) { i.menuChar = "K"; }, kListMenuCharChanged},
        {"variable", [](ListInfo& i) { i.varName = "points"; }, kListVariableChanged},
        {"category", [](ListInfo& i) { i.category = "Lore"; }, kListCategoryChanged},
        {"total prompt", [](ListInfo& i) { i.totalPrompt = " "; }, kListTotalPromptChanged},
        {"cost prompt", [](ListInfo& i) { i.costPrompt = ""; }, kListCostPromptChanged},
        {"check expression", [](ListInfo& i) { i.checkExp = "x<=70"; }, kListChecksChanged},
        {"check message added", [](ListInfo& i) { i.checkMsg = ""; }, kListChecksChanged},
        {"default message", [](ListInfo& i) { i.defCheckMsg = "No."; }, kListChecksChanged},
        {"change expression", [](ListInfo& i) { i.changeExp = "a=1"; }, kListChecksChanged},
        {"level prompt", [](ListInfo& i) { i.levelPrompt = "Level"; }, kListLevelPromptChanged},
        {"format removed", [](ListInfo& i) { i.format.reset(); }, kListFormatChanged},
        {"keyword", [](ListInfo& i) { i.help.reset(); }, kListKeywordChanged},
        {"entry dialog", [](ListInfo& i) { i.editDlg = 3; }, kListKeywordChanged},
        {"header", [](ListInfo& i) { i.header = "Name"; }, kListHeaderChanged},
        {"two at once",
         [](ListInfo& i) {
             // Two edits in one case show that the bits are combined and do not replace one
             // another.
             i.name = "Talents";
             i.varName = "talents";
         },
         kListNameChanged | kListVariableChanged},
    };
    for (const ChangeCase& c : cases) {
        ListInfo edited = sampleInfo();
        c.edit(edited);
        EXPECT_EQ(listInfoChanges(sampleInfo(), edited, false), c.bits) << c.name;
    }
    // The third argument alone sets the keyword bit, even for two equal records.
    EXPECT_EQ(listInfoChanges(sampleInfo(), sampleInfo(), true), kListKeywordChanged);
}

TEST(ListInfoTest, TheListTakesTheInformationBackUnchanged) {
    SheetListRecord list;
    // This bit is not part of the information, so it is set beforehand to show that applyListInfo
    // leaves it in place.
    list.flags = kListWindowOpen;
    applyListInfo(list, sampleInfo());
    // Writing and reading back must give zero bits; a field lost on either way would show up here
    // as its bit.
    EXPECT_EQ(listInfoChanges(sampleInfo(), listInfoOf(list), false), 0);
    EXPECT_EQ(list.flags & kListWindowOpen, kListWindowOpen);

    ListInfo kinds = sampleInfo();
    kinds.editDlg = 6;
    applyListInfo(list, std::move(kinds));
    EXPECT_EQ(list.editDlg(), 6);
    EXPECT_EQ(list.flags & kListWindowOpen, kListWindowOpen);
}

TEST(ListInfoTest, EmptyEntriesOfOptionalFieldsAreNone) {
    // The comparison tells none from empty, so an entry left blank must become none, or it would
    // count as a change.
    EXPECT_FALSE(optionalText(""));
    EXPECT_EQ(optionalText("x>0"), "x>0");
}

TEST(ListInfoTest, FindsOtherListsOfTheSameNameOnly) {
    auto sheet = std::make_unique<CharacterSheet>();
    sheet->listCount = 2;
    sheet->lists[0].name = "Skills";
    sheet->lists[1].name = "Gear";
    sheet->dialogCount = 1;
    auto field = std::make_unique<DialogItem>();
    field->kind = kDlgItemList;
    field->list = std::make_unique<SheetListRecord>();
    field->list->name = "Pack";
    // The dialog now owns the item and field is empty, so the expected pointer below is reached
    // through the dialog.
    sheet->dialogs[0].firstItem = std::move(field);

    const SheetListRecord& gear = sheet->lists[1];
    // The search ignores letter case, unlike the comparison above, where "skills" for "Skills" is
    // a change. It also covers lists inside dialog items, such as Pack.
    EXPECT_EQ(findOtherListNamed(*sheet, "SKILLS", gear), &sheet->lists[0]);
    EXPECT_EQ(findOtherListNamed(*sheet, "pack", gear), sheet->dialogs[0].firstItem->list.get());
    // Whole names are compared, so the beginning of a name finds nothing.
    EXPECT_EQ(findOtherListNamed(*sheet, "Skill", gear), nullptr);
    // The list passed last is left out of the search, so a list may keep its own name.
    EXPECT_EQ(findOtherListNamed(*sheet, "Gear", gear), nullptr);
}

} // namespace
