#pragma once
// What a record's "defbased" default text refers to: the parts after its
// first, each naming a record by its variable name or a category as
// "cat:<d>Name<d>". Shared by the check of one changed record and by the
// pass over a whole tree, which looks the names up instead.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct ItemRecord;

// The item's default text with its references expanded; after a failure, one
// message and false.
bool expandDefaultText(const ItemRecord& item, std::string& text);

// Calls namesRecord with each part after the first until it answers true;
// whether one did.
bool anyLaterPart(std::string_view text, const std::function<bool(std::string_view)>& namesRecord);

// Whether the part starts with the name, followed by the end or a character
// that cannot continue a name.
bool partStartsWithName(std::string_view part, std::string_view name);

// Whether the character may continue a variable name.
bool continuesName(char c);

// The category query of a "cat:<d>Name<d>" part; none for any other part.
std::optional<std::string_view> categoryQueryOf(std::string_view part);
