#pragma once
// Automatic items: when an item whose data sheet gave it an automatic-items
// text is added to a sheet list, the text runs and adds further items as
// automatic items of it (each records the item's automatic id, so that
// removing the item can remove them).

#include <cstdint>
#include <string>
#include <string_view>

struct AddingChainEntry;
struct CharacterSheet;
struct ItemRecord;
class ItemListBox;
struct SheetListRecord;

// How deep automatic items may add automatic items, and how many one add may
// bring in all told: a data sheet whose items add each other ever deeper or
// ever wider stops there (an item that adds itself is refused at once). Kits
// of the largest game systems bring in a few thousand items, a few levels
// deep.
constexpr int kMaxAutoItemDepth = 16;
constexpr int kMaxAutoItemsPerAdd = 20000;

// Runs the text of the parent, which is linked into the list already; items
// without a target list go after it (into insertionParent when given).
// Returns the number of items put into the parent's own list, or -1 when the
// run failed (after a message). A cancelled question sets cancelled and ends
// the run.
int addAutomaticItems(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                      ItemRecord& parent, ItemRecord* insertionParent, const std::string& text,
                      const AddingChainEntry* chain, bool& cancelled);

// What adding an item with automatic items does once it is linked: runs them
// with a frame for the item on the chain (an "addaslist" sublist takes them
// inside). 1, or 0 when the run failed or was cancelled.
int runAutomaticItemsOfAddedItem(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                                 ItemRecord& item, ItemRecord* parent,
                                 const AddingChainEntry* chain);

// Lets items added to a list run their automatic items (see
// setAutomaticItemsRunner).
void installAutomaticItems();

// ?datasheet loads a data sheet through this, installed by the data-sheet
// library; false after a message. Used before then, it reports an internal
// error.
using AutoItemDataSheetLoader = bool (*)(CharacterSheet& sheet, const std::string& fileName);
void setAutoItemDataSheetLoader(AutoItemDataSheetLoader loader);

// ?datasheet names a data sheet by its file name only: the file's path in
// the source directory when the name is a plain file name that stays inside
// the directories the sheet's formulas may read; nothing (after a message)
// otherwise.
// An automatic item with a script runs it once added (unless its entry mode
// runs the script instead of a dialog, or a script is running already): the
// scripts library installs this; without it no script runs.
using AutoItemScriptRunner = void (*)(CharacterSheet& sheet, ItemRecord& item);
void setAutoItemScriptRunner(AutoItemScriptRunner runner);

bool acceptAutoItemDataSheetName(const CharacterSheet& sheet, const std::string& name,
                                 const std::string& parentName);

// While the selection window satisfies the requirements of the item the user
// chose, it waits for that item: an automatic-items entry of its name, of a
// parent that allows no duplicates, adds nothing and hands the parent's
// automatic id over instead, so the user's item becomes that parent's
// automatic item rather than a second copy. One wait at a time.
class AwaitedChosenItem {
  public:
    explicit AwaitedChosenItem(std::string name);
    ~AwaitedChosenItem();
    AwaitedChosenItem(const AwaitedChosenItem&) = delete;
    AwaitedChosenItem& operator=(const AwaitedChosenItem&) = delete;

    // The parent's automatic id once an entry served the wait, else 0.
    int32_t handedOverId() const { return handedOverId_; }

    // True, and the wait over, when the entry's name or display name is the
    // awaited one (ignoring case).
    static bool serve(std::string_view name, std::string_view displayName, int32_t parentAutoId);

  private:
    std::string name_;
    int32_t handedOverId_ = 0;
    bool waiting_ = true;
};
