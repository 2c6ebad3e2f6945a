#pragma once
// Carrying a user's choices from an old sheet into a new one read from a
// template: items with their options, dialog fields, script-added variables,
// sheet information and window placement. Lists, dialogs and fields are
// matched by name, items against the master items of the data sheets,
// options by name, ordinal and value. The old sheet only gains marks of
// what was copied. Every operation returns 1, or 0 after a message.

#include <cstdint>
#include <string>
#include <string_view>

struct CharacterSheet;
struct DataSheetCategory;
struct DialogItem;
struct ItemRecord;
struct OptionRecord;
struct SheetDialogRecord;
struct SheetListRecord;
class ItemListBox;

int copySheetInfo(CharacterSheet& newSheet, CharacterSheet& oldSheet);
int copyUsedDataSheets(CharacterSheet& oldSheet, CharacterSheet& newSheet);
int copyScriptVariables(CharacterSheet& newSheet, CharacterSheet& oldSheet);
int copySheetDialogs(CharacterSheet& newSheet, CharacterSheet& oldSheet);
// The fields and lists of one dialog into the new sheet's dialog of that
// name (the script command "copydialog").
int copyDialogFields(CharacterSheet& oldSheet, CharacterSheet& newSheet,
                     SheetDialogRecord& oldDialog, std::string_view newDialogName);
int copySheetListItems(CharacterSheet& newSheet, CharacterSheet& oldSheet);
// The old chain into the new one (under parent, or at the top of newList);
// same-named items the new chain holds already give way to the old ones.
int copyItemChain(DataSheetCategory* category, CharacterSheet& newSheet, SheetListRecord* newList,
                  ItemListBox* listBox, CharacterSheet& oldSheet, ItemRecord* oldChain,
                  ItemRecord* parent, int depth);
// The copy of one old item (with its children when recurse), linked; none
// after a message.
ItemRecord* copyItemToSheet(DataSheetCategory* category, CharacterSheet& newSheet,
                            SheetListRecord* newList, ItemListBox* listBox,
                            CharacterSheet& oldSheet, ItemRecord& oldItem, ItemRecord* parent,
                            int depth, bool recurse);
// The master the old item is copied from: a generic item is its own.
ItemRecord* findMasterItem(CharacterSheet& newSheet, DataSheetCategory* category,
                           ItemRecord& oldItem);
int copyOption(CharacterSheet& oldSheet, CharacterSheet& newSheet, ItemRecord& oldItem,
               ItemRecord& newItem, const OptionRecord& oldOption, bool reapply);
// Carries a choice, toggle or formula setting over.
int copyOptionChoice(CharacterSheet& newSheet, ItemRecord& newItem, OptionRecord& newOption,
                     const OptionRecord& oldOption);
int copyDlgItem(CharacterSheet& newSheet, CharacterSheet& oldSheet, DialogItem& oldField,
                SheetDialogRecord& newDialog, DialogItem& newField);
// Also the script's assignment of a dialog field.
int setDlgItemFromText(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& field,
                       const std::string& text);
void copyWindowPositions(CharacterSheet& newSheet, CharacterSheet& oldSheet);
// Whether a window was open goes with its place (the open bit of the flags):
// the new sheet reopens as the user left the old one.
void keepWindowOpenFlag(uint32_t& newFlags, uint32_t oldFlags, uint32_t open);
// The items (not sublists) of every list and dialog list without the
// converted mark. Every option's mark goes; with reset every item's too.
int countUnconvertedItems(CharacterSheet& sheet, bool reset);
// Whether copyItemToSheet copied the old item in this run.
bool isItemConverted(const ItemRecord& item);

// Loads a data sheet by file name for a sheet, adding it to the sheet's
// used data sheets; the data-sheet library installs it.
using SheetCopyDataSheetLoader = bool (*)(CharacterSheet& sheet, const std::string& fileName);
void setSheetCopyDataSheetLoader(SheetCopyDataSheetLoader loader);
