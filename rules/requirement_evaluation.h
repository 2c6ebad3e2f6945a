#pragma once
// Whether an item's requirement text holds on its sheet: single terms, the
// AND, OR and THEN structure of a whole text, and exclusion by the
// requirements of other items.

#include "expr/expr_value.h"

struct CharacterSheet;
struct ItemRecord;
struct RequirementTerm;
struct SheetListRecord;
class RequirementSession;

// The list that holds the item: the first list recorded climbing from the
// item through its parent sublists; null when none is.
SheetListRecord* getItemList(const ItemRecord& item);

// The actual value compared with the term's value by the term's operator;
// "error in prereqSatisfied" and false for an unknown operator.
bool prereqSatisfied(const RequirementTerm& term, const ExprValue& actual);

// One term, the negation applied. defaultList stands for the term's list
// when it names none or its list did not resolve; item is the current item
// of expressions and is left out of every count. A session (may be null)
// shares list counts between the checks of one unchanged sheet.
bool requirementTermSatisfied(const RequirementTerm& term, CharacterSheet* sheet,
                              SheetListRecord* defaultList, ItemRecord* item,
                              RequirementSession* session = nullptr);

// The item's requirements: its flags for checks when adding or not, with
// checkExclusion whether another item excludes it, its level check, then
// text (the item's own requirement text when null). 1 satisfied, 0 not. This
// is the entry point of the "checkrequirements" formula built-in.
int itemRequirementsSatisfied(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                              bool checkExclusion, bool adding, const char* text,
                              RequirementSession* session = nullptr);

// The first item of the sheet, in walk order, whose requirement excludes the
// item; null when none does.
ItemRecord* findExcludingItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                              RequirementSession* session = nullptr);
