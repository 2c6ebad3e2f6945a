#pragma once
// A data sheet's items on the program's item clipboard: Copy and Cut put a
// copy of the item there, Paste takes a copy of what is held.

#include <memory>
#include <string>

struct ItemRecord;

// Holds a copy of the item (a sublist with its children) as the program's
// clipboard item: no sheet, no variables, no automatic id or parent, and
// the category it sits in as its source category when it has none. The
// clipboard's game system becomes the data sheet's. 0 when the clipboard
// cannot be opened (after a message) or the copy cannot be made.
int copyDataSheetItemToClipboard(const std::string& gameSystemName, const std::string& categoryName,
                                 const ItemRecord& item);

// A copy of the item the program holds on the clipboard (a sublist with its
// children); none when the clipboard holds no item of the program's.
std::unique_ptr<ItemRecord> getClipboardItemCopy();
