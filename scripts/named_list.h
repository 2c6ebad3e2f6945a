#pragma once
// The lists a script statement names, and the data-sheet lists behind them.

#include <string>

struct CharacterSheet;
struct DataSheetCategory;
struct DialogItem;
struct SheetListRecord;

// The list of the sheet found by findListByName (a dialog's list field goes
// to field); none, after the script error "'name' is not a list name.", for
// an empty name or no match.
SheetListRecord* findNamedList(CharacterSheet* sheet, const std::string& name,
                               DialogItem** field = nullptr);

// The data-sheet list the sheet's list draws its items from, or none.
DataSheetCategory* findDataSheetListOf(CharacterSheet& sheet, const SheetListRecord& list);

// The same; none after the script error "Can't find data sheet list ...".
DataSheetCategory* requireDataSheetListOf(CharacterSheet& sheet, const SheetListRecord& list);
