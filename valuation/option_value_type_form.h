#pragma once
// What the "Change Option Value Type" and "Option Check Expression" dialogs
// edit: an option's value text taken apart into one of its five forms, and
// its check field taken apart into expression, message and reference mark.
// The dialogs are views over these.

#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;

enum class OptionValueType { Plain, Choice, Reference, Toggle, Computed };

struct OptionValueTypeForm {
    OptionValueType type = OptionValueType::Plain;
    std::string plainText;
    std::vector<std::string> entries; // choice list, each as written
    int selected = -1;                // its selected entry, or -1
    std::string referenceText;
    std::string toggleText;
    bool toggleOn = false;
    std::string formula;
    std::string check;
    std::string message;
    // The input of a value that was already computed; "1" otherwise.
    std::string computedInput = "1";
};

OptionValueTypeForm readOptionValueType(std::string_view valueText);

// A choice entry split at its first comma, leading blanks of the value
// skipped; without a comma all of it is the label.
struct ChoiceEntryParts {
    std::string label;
    std::string value;
};
ChoiceEntryParts splitChoiceEntry(std::string_view entry);
// "label, value", or whichever of the two is not empty.
std::string joinChoiceEntry(std::string_view label, std::string_view value);

struct ChoiceListButtons {
    bool ok = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool add = false;
    bool change = false;
};
// The states of the choice list's buttons; fieldsTyped: the label or the
// value field holds text.
ChoiceListButtons choiceListButtons(int count, int selected, bool fieldsTyped);

// Writes the value text of the form. A computed value's stored part is the
// formula evaluated, "x" standing for the input, in the sheet's symbol table
// when there is one. 1, or 0 after "Option value is too long" or the
// expression error (valueText then unchanged).
int writeOptionValueType(const OptionValueTypeForm& form, CharacterSheet* sheet,
                         std::string& valueText);

struct OptionCheckForm {
    std::string expression;
    std::string message;
    bool referenceItem = false; // "?!": checked against the option's item reference
};

OptionCheckForm readOptionCheck(std::string_view check);
// 1 with check set, or 0 after "Check expression and message are too long".
int writeOptionCheck(const OptionCheckForm& form, std::string& check);
