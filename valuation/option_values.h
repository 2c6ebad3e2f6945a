#pragma once
// The small language of option values: "?:" choices, "?+" toggles, "??"
// computed values, "?!" reference texts and "?@" one-shot expressions, and
// what turns a stored value text into the value and label the rest of the
// program uses.

#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;
struct OptionRecord;

// The effective value and display label of an option's value text. item may
// be null: a "?!" text is then copied unevaluated and choice messages leave
// out the item name. Every output may be null; index gets the chosen entry of
// a choice (1 otherwise), count the number of ";" of a choice (1 otherwise).
// 1, or 0 after a message for a malformed choice or toggle. Changes neither
// the option nor the item.
int resolveOptionValue(const ItemRecord* item, int kind, const char* itemRef, std::string_view text,
                       std::string* value, std::string* label, int* index, int* count);

// The "?!" form (text after the marker): field references between two "@"
// are replaced and the result evaluated for the item. The label is the
// reference item's name, or "--". 1, or 0 when the built text does not
// evaluate (after the expression-error message).
int evaluateReferenceText(const ItemRecord* item, const char* itemRef, std::string_view text,
                          std::string* value, std::string* label);

// Past the form marker: after "?:" N and an optional ";", after "?+" or "??";
// text itself for any other form.
const char* skipValuePrefix(const char* text);

// The text of an item field ("v", "c", "bc", "m", "a", "p", "fm", "fd", "ao",
// "so", "mo", "d", "nc", "n", "name", "cat", "exc", "bod"; without case).
// 1 with out set, 0 (out unchanged) for an unknown name or a null item.
int getItemFieldText(const ItemRecord* item, std::string_view fieldName, std::string& out);

// Evaluates an expression option's text for the item, "c" standing for the
// item's total cost and "x" for its value. Without a sheet the result is 0.
// 1 with out and result set, or 0 after the expression-error message.
int evaluateDisplayExpression(CharacterSheet* sheet, ItemRecord* item, std::string_view text,
                              std::string& out, double* result);

// The option's display text by its kind: an expression option's computed
// text; for the others "label, value" when the resolved label is not empty
// and differs from the value, else the value. 1, or 0 when the value does
// not resolve or the kind has no text form. resolvedValue (when given) gets
// the value without its label; an expression option leaves it unchanged.
int getOptString(CharacterSheet* sheet, ItemRecord* item, const OptionRecord& option,
                 std::string& text, std::string* resolvedValue = nullptr);

// Sets the option to a value as the form of its current value requires: a
// toggle to on or off, a choice to the alternative whose label or value
// matches, a computed value to labelText as its new input when its check
// lets it, any other form to labelText. 1; 0 when memory runs out.
int setOptionToValue(CharacterSheet* sheet, ItemRecord* item, OptionRecord& option,
                     std::string_view valueText, std::string_view labelText);
