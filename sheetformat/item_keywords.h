#pragma once
// Items, sublists and their options in keyword files: the same keywords in
// the lists of sheets and templates, in lists of sheet dialogs and in the
// categories of data sheets.

#include "core/text_compare.h"
#include "keywords/keyword_file.h"
#include "sheet/item_record.h"
#include "sheet/shared_item_texts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct CharacterSheet;
struct SheetListRecord;

// Where an item is read into. The parent is the sublist that holds it (null
// at the top), depth 0 at the top. With merge, a "sublist" whose name matches
// one already in the chain (without case) is not made again: its attributes
// and children go to the existing one.
struct ItemReadPlace {
    ItemRecord* parent = nullptr;
    SheetListRecord* list = nullptr;
    int depth = 0;
    bool merge = false;
    int32_t serial = 0; // data-sheet serial of every item and option
    // Where the texts read go to share with equal ones; not owned. None: each
    // text is a block of its own.
    SharedItemTexts* texts = nullptr;
    // Where the next record of the chain goes, how many precede it and, when
    // merging, its sublists by name: kept by readItem between calls for one
    // chain, so that neither appending nor merging walks the whole chain each
    // time. Found on first use.
    mutable std::unique_ptr<ItemRecord>* tail = nullptr;
    mutable int32_t count = 0;
    mutable std::unordered_map<std::string, ItemRecord*, TextNoCaseHash, TextNoCaseEqual>
        sublistsByName;
};

// Called with the keyword "item", "sublist" or "comment" just read (word
// holds its text or the last word read). Reads one item or sublist with its
// attributes and children and appends it to the chain (unless merged);
// keyword and word are left at what ended its attributes ("end", the next
// item, any other keyword, a word that is no keyword, or -1 at the end of
// the file). The item, or null after reporting the failure (nothing of a new
// record is left behind).
ItemRecord* readItem(CharacterSheet& sheet, KeywordFileContext& context, int& keyword,
                     std::string& word, const ItemReadPlace& place,
                     std::unique_ptr<ItemRecord>& chain);

// One option after its "begin" or kind keyword into a new record; false
// after reporting the failure.
bool readOption(KeywordFileContext& context, int keyword, OptionRecord& option, int32_t serial);

// One "altformat" entry (three strings) appended to the list; false after
// "Unable to altformat at line %d".
bool readAltFormat(KeywordFileContext& context, AltFormatList& formats);

// Writers: 0 or the token layer's status.
int writeItem(KeywordFileContext& context, const ItemRecord& item);
int writeOption(KeywordFileContext& context, const OptionRecord& option);
// "opt", the options and "end".
int writeOptions(KeywordFileContext& context, const OptionRecord* first);
int writeAltFormats(KeywordFileContext& context, const AltFormatList& formats);
