#pragma once
// The option chain edits of the item property sheet's Options page. Unlike
// the item editors, the page changes only the chain: no cost, adjustment or
// distributed value follows.

#include <memory>
#include <string>

struct ItemRecord;
struct OptionEditBuffer;
struct OptionRecord;

// "name: value" with the value's form marker skipped; name and expression
// for an Auxiliary Cost; an error text for a kind the page cannot show.
std::string optionsPageRowText(const OptionRecord& option);

// Links the option in after the one at the index (at the top for -1, at the
// end past the last). Its index.
int insertOptionAfter(ItemRecord& item, int index, std::unique_ptr<OptionRecord> option);

// Unlinks and frees the option at the index; false when there is none.
bool eraseOptionAt(ItemRecord& item, int index);

// A new option made from the buffer; null after "Insufficient memory.".
std::unique_ptr<OptionRecord> optionFromEditBuffer(const OptionEditBuffer& buffer);

// The option takes the edited kind, flags and texts; a text emptied in the
// editor is cleared. Its serial and place in the chain stay. 1, or 0 after
// "Insufficient memory." with the option unchanged.
int replaceOptionFromEditBuffer(OptionRecord& option, const OptionEditBuffer& buffer);
