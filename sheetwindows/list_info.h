#pragma once
// The information of a list that the "Modify List Information" dialog
// edits, held apart from the list while the dialog runs, and what the
// caller must bring up to date when it is taken over.

#include "sheet/alt_format.h"
#include "sheet/item_text.h"
#include "sheet/sheet_list_record.h"

#include <string>
#include <string_view>

struct CharacterSheet;

// What changed, as a sum of bits; the dialog answers kListInfoCancelled when
// it was cancelled.
enum ListInfoChange : int {
    kListFontChanged = 1,
    kListNameChanged = 2,
    kListMenuCharChanged = 4,
    kListInfoCancelled = 8,
    kListVariableChanged = 16,
    kListCategoryChanged = 32,
    kListTotalPromptChanged = 64,
    kListCostPromptChanged = 128,
    kListChecksChanged = 256,
    kListLevelPromptChanged = 512,
    kListFormatChanged = 1024,
    kListKeywordChanged = 2048,
    kListHeaderChanged = 4096,
};

struct ListInfo {
    std::string name;
    std::string varName;
    std::string category;
    FontSpec font;
    std::string menuChar;
    ItemText format;
    int editDlg = 0;
    ItemText help;
    std::string levelPrompt;
    std::string costPrompt;
    std::string totalPrompt;
    ItemText header;
    ItemText checkExp;
    ItemText checkMsg;
    ItemText defCheckMsg;
    ItemText changeExp;
    AltFormatList altFormats;
};

// A copy of the list's information, its alternate formats included.
ListInfo listInfoOf(const SheetListRecord& list);

// The bits of what differs between the list's information and the edited
// one; formatsEdited when the alternate formats were changed.
int listInfoChanges(const ListInfo& before, const ListInfo& edited, bool formatsEdited);

// The list takes the edited information over.
void applyListInfo(SheetListRecord& list, ListInfo&& info);

// Whether the edited font looks different: its face, size and style or
// colour changed.
bool fontShowsDifferently(const FontSpec& before, const FontSpec& edited);

// An entered text of an optional field: an empty one is none.
ItemText optionalText(std::string text);

// Another list of the sheet, or a list field of its dialogs, that bears the
// name (without regard to case); null when none does.
const SheetListRecord* findOtherListNamed(const CharacterSheet& sheet, std::string_view name,
                                          const SheetListRecord& self);
