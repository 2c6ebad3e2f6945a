#pragma once
// Finding a list of a sheet by name.

#include <string_view>

struct CharacterSheet;
struct DialogItem;
struct SheetDialogRecord;
struct SheetListRecord;

// The first list whose name begins with name (without case, over name's
// length): the sheet's lists in order, then the list fields of its dialogs.
// For a dialog's list the field and its dialog are given out. None without a
// sheet or a match.
SheetListRecord* findListByName(CharacterSheet* sheet, std::string_view name,
                                DialogItem** field = nullptr, SheetDialogRecord** dialog = nullptr);
