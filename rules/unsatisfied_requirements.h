#pragma once
// The failures of a whole sheet: every item whose requirements fail and
// every list whose check expression is false, and the texts the check-all
// dialog shows for them.

#include <optional>
#include <string>
#include <vector>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

struct UnsatisfiedEntry {
    ItemRecord* item = nullptr;      // not owned; null for a failed list check
    SheetListRecord* list = nullptr; // not owned
    std::string message;             // a failed list check's message
};

// The list's check expression: 1 with no message when there is none, when it
// holds or when it does not evaluate (the error shown); 1 with the list's
// check message (a "$" message resolved) or "Value not allowed." when false.
int checkListExpression(CharacterSheet& sheet, SheetListRecord& list,
                        std::optional<std::string>& message);

// Collects the sheet's failures, newest found first: per list (the sheet's,
// then those of its dialogs) the list check while the "CheckReq" preference
// is on, then the items, leaving out those that are not to be checked with
// their children. 1 when collecting succeeded.
int collectUnsatisfiedRequirements(CharacterSheet& sheet, std::vector<UnsatisfiedEntry>& entries);

// 1 when collecting succeeded and found nothing, else 0.
int sheetRequirementsSatisfied(CharacterSheet& sheet);

// "list: item", or "list: message" for a failed list check.
std::string unsatisfiedEntryText(const UnsatisfiedEntry& entry);

// The count line above the list of failures.
std::string unsatisfiedCountText(std::size_t count);
