#pragma once
// Item Info: which keyword of a help file shows an item's entry, and whether
// to open the help file at all.

#include <functional>
#include <string>
#include <string_view>

struct CharacterSheet;
struct GameSystemRecord;
struct ItemRecord;

// The help file of the data sheet the item came from (by its load serial)
// when it names one, else the sheet's; empty for none.
std::string itemHelpFile(const GameSystemRecord* gameSystem, const CharacterSheet* sheet,
                         const ItemRecord& item);

// Whether the help file's keyword index holds the keyword.
using HelpKeywordLookup = std::function<bool(const std::string& keyword)>;

// False without a help file. The keyword is "category: item"; without an
// index (the file not located or its index not readable) that is the answer,
// and Windows Help searches for it. With one: that keyword when listed, else
// the item name alone when listed, else the user is asked whether to search
// the index anyway.
bool showItemInfo(const void* owner, std::string_view helpFile, std::string_view category,
                  std::string_view item, const HelpKeywordLookup& index, std::string& keyword);
