#pragma once
// The automatic-items text of a data-sheet item, taken apart: entries
// separated by ';' (a backslash before ';' keeps it in the entry), each a
// directive ("?keyword" or "?keyword:argument") or an item entry naming an
// item to add.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The directive codes; "clearopt" and "zopt" share one.
enum AutoDirective : int {
    kAutoRand = 0,
    kAutoClear = 1,
    kAutoClearOpt = 2,
    kAutoElse = 3,
    kAutoEndif = 4,
    kAutoCharge = 5,
    kAutoNoCharge = 6,
    kAutoZRef = 7,
    kAutoElseIf = 8,
    kAutoIf = 9,
    kAutoAdj = 10,
    kAutoOpt = 11,
    kAutoItemRef = 12,
    kAutoList = 13,
    kAutoCat = 14,
    kAutoChoose = 15,
    kAutoUChoose = 16,
    kAutoOpen = 17,
    kAutoClose = 18,
    kAutoAddCat = 19,
    kAutoDefault = 20,
    kAutoDataSheet = 21,
    kAutoSelExp = 22,
    kAutoSelOptVal = 23,
    kAutoDupOpt = 24,
    kAutoAllowDup = 25,
    kAutoRmOpt = 26,
    kAutoSetVal = 27,
    kAutoDefItem = 28,
    kAutoNRand = 29,
    kAutoQualifier = 30,
    kAutoCheckReq = 31,
    kAutoCChoose = 32,
    kAutoNoReq = 33,
    kAutoNcOpt = 34,
};

// One entry. A directive's argument keeps its backslashes when the directive
// splits it itself (?choose, ?setval and the like); every other text has
// "\;" turned into ';' and is trimmed.
struct AutoItemStep {
    bool isDirective = false;
    AutoDirective directive = kAutoRand;
    std::string text; // the argument, or the item entry
    bool operator==(const AutoItemStep&) const = default;
};

// Splits the whole text before anything runs, so that a damaged text adds
// nothing. 1, or 0 after "Bad autoitem modifier: %s (%s)" or "Missing ; in
// autoitem modifier: %s".
int parseAutoItemText(std::string_view text, std::vector<AutoItemStep>& steps);

// An item entry: [category:]name[=level][ [display name]].
struct AutoItemName {
    std::optional<std::string> category;
    std::string name;
    std::optional<std::string> level;
    std::string displayName; // empty when none is given
    bool operator==(const AutoItemName&) const = default;
};
AutoItemName parseAutoItemName(std::string_view entry);

// "name [label]=value": the label is the name when no brackets are given.
struct PendingOptionText {
    std::string name;
    std::string label;
    std::string value;
    bool operator==(const PendingOptionText&) const = default;
};
PendingOptionText parsePendingOptionText(std::string_view text);

// "name[=level]": a ?choose candidate.
struct ChooseEntry {
    std::string name;
    std::optional<std::string> level;
    bool operator==(const ChooseEntry&) const = default;
};

// ?choose:title[,min[-max]],entry,entry,...
struct ChooseArgument {
    std::string title;
    int minimum = 0;
    int maximum = 0;
    std::vector<ChooseEntry> entries;
};
// 1, or 0 after "Title missing after ?choose." or "Missing comma after item
// count in ?choose.".
int parseChooseArgument(std::string_view argument, ChooseArgument& parsed);

// ?setval:prompt,variable,value,value,...
struct SetValArgument {
    std::string prompt;
    std::string variable;
    std::vector<std::string> values;
};
// 1, or 0 after "Missing variable in setval." or "Missing value list in
// setval.".
int parseSetValArgument(std::string_view argument, SetValArgument& parsed);

// "name=rest" with both sides trimmed; nothing without '='.
std::optional<std::pair<std::string, std::string>> splitNameAndValue(std::string_view text);
