#pragma once
// Which levels an item accepts: its check expression, the checks of its
// options, and the question whether to keep a refused level anyway.

#include <optional>
#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// While a sheet file's items are bound, refused values are accepted without
// asking (set by the sheet reader).
extern bool sheetReadInProgress;

// Tests a level text against the item's check expression and the checks of
// its options (inherited ones included). A text with a null data pointer is
// no text and passes; an empty one is tested as "0". 1 accepted, 0 refused,
// -1 an expression error (shown). Sets or clears the check-failed flag. The
// message gets the failing option's message, emptied first.
int checkItemValue(CharacterSheet& sheet, ItemRecord& item, std::string_view valueText,
                   std::string* message);

// The expression with "&x" (bonus), "x" (the value text), "d" (the default)
// and "c" (the cost the active cost formula gives for the value) put in.
// 1, or 0 after the expression-error message when that cost does not
// evaluate.
int buildCheckExpression(CharacterSheet& sheet, ItemRecord& item, std::string& result,
                         std::string_view valueText, std::string_view expression);

// Checks the item's current level (a sublist: its cost) again to bring the
// check-failed flag up to date; the check's result.
int checkItemLevel(ItemRecord& item);

// A level the user or a script gives: 1 when the check accepts it or the
// user keeps it, 0 when it is refused. refused (when given) is 1 whenever the
// check did not accept.
int checkItemLevelText(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                       std::string_view text, int* refused);

// A text beginning with "$" is an expression whose value is the text; any
// other text, and one that does not evaluate, is returned as it is. With a
// value text the check tokens are put in first.
std::string resolveDollarExpression(CharacterSheet& sheet, ItemRecord* item, std::string_view text,
                                    const std::string* valueText);

// The item's check message, else the message of its first option whose check
// is flagged "usemsg"; resolved for the value text. None when there is none.
std::optional<std::string> getItemCheckMessage(ItemRecord& item, std::string_view valueText);

// Asks whether to keep a refused level: 1 keep, 2 refuse (the dialog's
// answer). A message the user already kept for the same item passes without
// asking.
int askUnacceptableValue(ItemRecord& item, const std::string& message, bool disallow);

// Whether a refused level may not be kept: by preference, because the item
// takes its levels from a lookup array, or because it is "noviolation".
bool disallowsCheckViolation(const ItemRecord& item);

// Forgets which item was asked about last, and so the messages kept for it.
void forgetLastAskedItem();
