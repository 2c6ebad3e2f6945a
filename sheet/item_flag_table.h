#pragma once
// The rows of sheet/item_flags.def as data, for the code that reads, writes,
// shows and compares items flag by flag.

#include "keywords/keyword_table.h"
#include "sheet/item_record.h"

// How a file carries a flag or field after its keyword.
enum class ItemFlagForm {
    present,          // no operand: the keyword sets the flag
    presentOnSublist, // the same on a sublist; ignored on an item
    number,           // a 16-bit operand, its low bits the value; written when not 0
    signedNumber,     // the same for a signed field
    zeroWhenSet,      // a 16-bit operand: 0 sets the flag, other values clear it;
                      // written as 0 when set
    runTime,          // never in files
};

struct ItemFlagRow {
    ItemFlagBits bits;
    int keyword; // 0 for run-time state
    ItemFlagForm form;
    const char* property; // "" for none
    bool compared;
};

inline constexpr ItemFlagRow kItemFlagRows[] = {
#define VELL_ITEM_FIELD(name, word, bit, width, keyword, form, property, compared)                 \
    {{word, name##Shift, name##Mask, ItemFlagForm::form == ItemFlagForm::signedNumber},            \
     keyword,                                                                                      \
     ItemFlagForm::form,                                                                           \
     property,                                                                                     \
     compared},
#define VELL_ITEM_FLAG(name, word, bit, keyword, form, property, compared)                         \
    {{word, bit, name}, keyword, ItemFlagForm::form, property, compared},
#include "sheet/item_flags.def"
#undef VELL_ITEM_FLAG
#undef VELL_ITEM_FIELD
};
