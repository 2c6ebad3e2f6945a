// The statements that work on single items of the destination sheet's
// lists: item, selectitem, set, opensublist, closesublist, deleteitem and
// sortlist.

#include "core/preferences.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "items/item_sort.h"
#include "items/open_parent_sublists.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/item_visitor.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "rules/requirement_evaluation.h"
#include "scripts/named_list.h"
#include "scripts/parent_list.h"
#include "scripts/script_expand.h"
#include "scripts/script_item_fields.h"
#include "scripts/script_statements.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"
#include "sheet/item_find.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

namespace {

// Limits where the comma may stand: one after position 127 gets the same message as no comma at
// all.
constexpr std::size_t kMaxItemListName = 127;
constexpr std::size_t kFieldBuffer = 128;
constexpr std::size_t kMaxSortListName = 32;

// The list named in "(list, name or index)" and the item the rest names.
struct ItemReference {
    SheetListRecord* list = nullptr;
    // Null when the sheet has no view or the list has no box. An index can't be resolved then, but
    // a name still can.
    ItemListBox* listBox = nullptr;
    ItemRecord* item = nullptr; // by name
    // When true, the item above stays null and the caller must turn the index into an item.
    bool byIndex = false;
    // Counts from 1, so callers subtract 1 for the list box; it is not range-checked here.
    int index = 0;
};

const char* readItemReference(ScriptContext& context, const char* position,
                              ItemReference& reference) {
    // Splits the expanded text at its first comma and evaluates the rest as an expression, whose
    // type decides the kind of reference. "(Skills, 3)" gives an index of 3, and "(Skills,
    // "Climb")" looks for the item Climb.
    std::string text;
    position = readParenExpression(position, text, kScriptBufferSize);
    if (position == nullptr || !expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || comma > kMaxItemListName) {
        scriptError("Missing comma after list name in item");
        return nullptr;
    }
    const std::string listName = trimWhiteSpace(std::string_view(text).substr(0, comma));
    CharacterSheet& sheet = *context.destination;
    reference.list = listName.empty() ? nullptr : findListByName(&sheet, listName);
    if (reference.list == nullptr) {
        scriptError("Can't find list window %s", listName.c_str());
        return nullptr;
    }
    const std::string expression = text.substr(comma + 1);
    ExprValue value;
    if (evaluateScriptExpression(context, expression, value) != 0) {
        scriptError("Error in item expression: %s", expression.c_str());
        return nullptr;
    }
    reference.listBox = sheet.view ? sheet.view->listBoxOfList(*reference.list, false) : nullptr;
    if (value.isReal()) {
        reference.byIndex = true;
        reference.index = static_cast<int>(value.real());
    } else if (value.isInteger()) {
        reference.byIndex = true;
        reference.index = value.integer();
    } else if (value.isString()) {
        // An item of that name wins; a sublist is tried only when no item matches.
        ItemRecord* first = reference.list->firstItem.get();
        reference.item = findItemByName(first, value.string(), true);
        if (reference.item == nullptr)
            reference.item = findSublistByName(first, value.string());
        if (reference.item == nullptr) {
            scriptError("Found no item %s in list %s", value.string().c_str(), listName.c_str());
            return nullptr;
        }
    } else {
        scriptError("Name of item must evaluate to a string or index.");
        return nullptr;
    }
    return position;
}

// Puts back what an item block changes, however it ends.
class ItemBlockScope {
  public:
    // The old values are saved in the initializers before the body changes anything. state_ and
    // table_ must stay declared ahead of the fields read through them, because members are
    // initialized in order of declaration.
    ItemBlockScope(SymbolTable& table, ItemRecord& item, bool sameSheet)
        : state_(scriptRunState()), table_(table), item_(item), current_(state_.currentItem),
          option_(state_.currentOption), lastAdded_(state_.lastItemAdded),
          tableItem_(table.currentItem), tableSecond_(table.secondContext) {
        state_.currentItem = &item;
        table.currentItem = &item;
        table.secondContext = &item;
        // Only when source and destination are one sheet does the block's item also count as the
        // last one added, so that statements acting on the last added item reach it.
        if (sameSheet)
            state_.lastItemAdded = &item;
    }
    // Runs on failure as well as success. The block may have deleted the saved records, so each
    // goes through liveRecord rather than being put back blindly.
    ~ItemBlockScope() {
        state_.currentItem = liveRecord(current_);
        state_.currentOption = option_;
        table_.currentItem = liveRecord(tableItem_);
        table_.secondContext = liveRecord(tableSecond_);
        // An item added inside the block remains the last one added afterwards. The old one
        // returns only if the block's own item still holds the place or was deleted.
        if (state_.lastItemAdded == &item_ || state_.deletedRecords.count(&item_))
            state_.lastItemAdded = liveRecord(lastAdded_);
    }
    ItemBlockScope(const ItemBlockScope&) = delete;
    ItemBlockScope& operator=(const ItemBlockScope&) = delete;

  private:
    ScriptRunState& state_;
    SymbolTable& table_;
    // The block may delete this record, so the destructor uses its address alone and never reads
    // through it.
    ItemRecord& item_;
    ItemRecord* current_;
    const OptionRecord* option_;
    ItemRecord* lastAdded_;
    ItemRecord* tableItem_;
    ItemRecord* tableSecond_;
};

// A string is true when it isn't empty, so "0" as text is true while the number 0 is false. The
// value is taken by copy, so the conversion leaves the caller's value alone.
bool valueTruth(ExprValue value) {
    if (value.isString())
        return !value.string().empty();
    forceInteger(value);
    return value.isInteger() && value.integer() != 0;
}

// Gives 0 for whatever can't be made an integer.
int valueInteger(ExprValue value) {
    forceInteger(value);
    return value.isInteger() ? value.integer() : 0;
}

// The sheet-wide switches of set.
const char* setSwitch(ScriptContext& context, const char* position, bool constCost) {
    // Reads the rest of the statement as an expression and takes its truth. With constCost the
    // switch is a load flag of the destination sheet; otherwise it is a program preference, not
    // tied to a sheet.
    std::string text;
    position = scanToDelimiter(position, text, kScriptBufferSize, ";");
    if (position == nullptr || !expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    ExprValue value;
    if (evaluateScriptExpression(context, text, value) != 0) {
        scriptError("Error in item expression: %s", text.c_str());
        return nullptr;
    }
    const bool on = valueTruth(value);
    if (!constCost) {
        preferences().checkReq = on;
        return position;
    }
    CharacterSheet& sheet = *context.destination;
    sheet.loadFlags = on ? sheet.loadFlags | kSheetConstCost : sheet.loadFlags & ~kSheetConstCost;
    return position;
}

// Does nothing for an item without default text. For others it sets or clears the mark, moves the
// level to the nearest accepted one and revalues the item.
void setDefaultMark(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item, bool on) {
    if (!hasText(item.extras().defaultText))
        return;
    item.flags = on ? item.flags | kItemUseDefault : item.flags & ~kItemUseDefault;
    // The search starts from the current value with its fraction dropped, and replaces this
    // variable with the level it found.
    int level = static_cast<int>(currentValueOf(item));
    if (findNearestAcceptedLevel(sheet, item, level)) {
        const std::string text = std::to_string(level);
        // Rewritten only when it differs: a level of 12 leaves the text "12" alone but replaces
        // "12.5".
        if (textOrEmpty(item.levelText) != text)
            item.levelText = text;
    }
    // Needed even when the level text is unchanged, since the mark has just been set or cleared.
    setItemValue(sheet, list, item, textOrEmpty(item.levelText), true, false);
}

struct ItemFieldName {
    std::string_view name; // in lower case
    ScriptItemField field;
};

// Names must be in lower case, because the quick lookup compares them exactly with a lowered name.
// A new field needs an entry here and a case in setItemField.
constexpr ItemFieldName kItemFieldNames[] = {
    {"level", ScriptItemField::level},           {"cost", ScriptItemField::cost},
    {"default", ScriptItemField::useDefault},    {"name", ScriptItemField::name},
    {"alias", ScriptItemField::alias},           {"origname", ScriptItemField::origName},
    {"autoparent", ScriptItemField::autoParent}, {"autoid", ScriptItemField::autoId},
    {"notes", ScriptItemField::notes},           {"varname", ScriptItemField::varName},
    {"req", ScriptItemField::requirement},       {"uniquevar", ScriptItemField::uniqueVar},
};

// The length of "autoparent", the longest entry, which also sizes the buffer of the quick lookup.
constexpr std::size_t kLongestItemFieldName = 10;

// Tests plain ASCII whatever the locale. The quick lookup needs this because setting bit 0x20
// lowers letters only; it would turn '@' into a backquote.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

// A loop sets a field of every item: a name of plain letters, as every
// field's is, is found by its lower case alone, where collation's rules give
// the same answer; any other is compared as text.
ScriptItemField scriptItemFieldNamed(std::string_view name) {
    // An empty name passes this test too, matches no entry and comes out as unknown.
    if (name.size() <= kLongestItemFieldName &&
        std::all_of(name.begin(), name.end(), isAsciiLetter)) {
        char folded[kLongestItemFieldName];
        // Setting the bit lowers a capital and leaves a small letter as it is: 'L' (0x4C) becomes
        // 'l' (0x6C), so "Level" is looked up as "level".
        for (std::size_t i = 0; i < name.size(); ++i)
            folded[i] = static_cast<char>(name[i] | 0x20);
        const std::string_view key(folded, name.size());
        for (const ItemFieldName& entry : kItemFieldNames)
            if (entry.name == key)
                return entry.field;
        return ScriptItemField::unknown;
    }
    // Reached by names that are too long or contain something other than a plain letter.
    for (const ItemFieldName& entry : kItemFieldNames)
        if (equalTextNoCase(name, entry.name))
            return entry.field;
    return ScriptItemField::unknown;
}

namespace {

std::string textOf(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return text;
}

// Gives the field of the item the value; false after the message. Only the
// fields that keep text have the value formatted: a loop setting every
// item's cost need not.
bool setItemField(CharacterSheet& sheet, ItemRecord& item, ScriptItemField field,
                  const std::string& name, const ExprValue& value) {
    // Fields that bear on the item's value, namely level, cost, default and varname, go on to
    // setItemValue; the others are just stored.
    SheetListRecord* list = getItemList(item);
    switch (field) {
    case ScriptItemField::level: {
        const std::string text = textOf(value);
        // The text is stored before the revaluation, so the item already holds the new level when
        // setItemValue runs.
        item.levelText = text;
        setItemValue(sheet, list, item, text, true, false);
        break;
    }
    case ScriptItemField::cost: {
        // Converts a copy, since the value is constant here; something that can't become a number
        // sets the cost to 0.
        ExprValue number = value;
        forceDouble(number);
        item.cost = number.isReal() ? number.real() : 0.0;
        // The level text is passed unchanged, so the item is revalued at its present level with
        // the new cost.
        setItemValue(sheet, list, item, textOrEmpty(item.levelText), true, false);
        break;
    }
    case ScriptItemField::useDefault:
        setDefaultMark(sheet, list, item, valueTruth(value));
        break;
    case ScriptItemField::name:
        item.name = textOf(value);
        break;
    case ScriptItemField::alias:
        item.editExtras().alias = textOf(value);
        break;
    case ScriptItemField::origName:
        item.editExtras().sourceName = textOf(value);
        break;
    case ScriptItemField::autoParent:
        // A string is ignored without a message, unlike for varname. The number matters later:
        // recordsDeletedWith matches autoParent against the autoId of a deleted record.
        if (!value.isString())
            item.editExtras().autoParent = valueInteger(value);
        break;
    case ScriptItemField::autoId:
        if (!value.isString())
            item.editExtras().autoId = valueInteger(value);
        break;
    case ScriptItemField::notes:
        if (value.isString())
            item.notes = value.string();
        break;
    case ScriptItemField::varName: {
        if (!value.isString()) {
            scriptError("String required for set varname");
            return false;
        }
        // The symbols are released while the item still has its old name; setItemValue below then
        // runs with the new one. Reversing the two steps would release them under a name they were
        // not made for.
        releaseItemSymbols(sheet, item);
        item.varName = value.string();
        SheetListRecord* parent = findParentListWindow(item);
        if (parent == nullptr)
            return false;
        setItemValue(sheet, parent, item, textOrEmpty(item.levelText), true, false);
        break;
    }
    case ScriptItemField::requirement:
        if (value.isString())
            item.requirement = value.string();
        break;
    case ScriptItemField::uniqueVar:
        item.flags = valueTruth(value) ? item.flags | kItemUniqueVar : item.flags & ~kItemUniqueVar;
        break;
    case ScriptItemField::unknown:
        scriptError("Unknown value in set: %s", name.c_str());
        return false;
    }
    return true;
}

// Climbs from the item through its parents. An item counts as inside itself, and a null item is
// inside nothing.
bool isInside(const ItemRecord* item, const ItemRecord& ancestor) {
    for (; item != nullptr; item = item->parent)
        if (item == &ancestor)
            return true;
    return false;
}

// The records deleting the item takes away: the item with everything inside
// it and, for a "deleteauto" record, the automatic items it added, and
// theirs in turn.
std::unordered_set<const ItemRecord*> recordsDeletedWith(CharacterSheet& sheet,
                                                         ItemRecord& deleted) {
    // Gathers the set in two stages: first the record with its whole subtree, then passes over the
    // sheet for automatic items, until no new ids turn up.
    std::unordered_set<const ItemRecord*> gone;
    std::unordered_set<int32_t> parentIds;
    // Adds the record and, if it has the delete flag and an id, the id whose automatic items go
    // with it. An id of 0 means none.
    const auto take = [&](ItemRecord& record) {
        gone.insert(&record);
        if (record.hasFlag2(kItem2DeleteAuto) && record.extras().autoId != 0)
            parentIds.insert(record.extras().autoId);
    };
    take(deleted);
    walkItemTree(
        deleted.firstChild.get(),
        [&](ItemRecord& record, ItemRecord*) {
            take(record);
            return WalkStep::kOn;
        },
        true);
    // Each pass notes how many ids it began with, and the loop ends when a pass adds none. With id
    // 7 at first, a pass may take a record with autoParent 7 and its own id 9; the count goes from
    // 1 to 2, so another pass finds the records of 9 that were already passed by. No ids means no
    // pass.
    for (std::size_t known = 0; known != parentIds.size();) {
        known = parentIds.size();
        // Automatic items may sit in other lists than the record that added them, so the search
        // covers the whole sheet.
        forEachSheetList(sheet, [&](SheetListRecord& list) {
            walkItemTree(list.firstItem.get(), [&](ItemRecord& record, ItemRecord*) {
                // Skips records already taken and those with no autoParent, so a cycle of ids
                // can't keep the loop running.
                if (!gone.count(&record) && record.extras().autoParent != 0 &&
                    parentIds.count(record.extras().autoParent)) {
                    take(record);
                    // What lies inside an automatic item goes with it, whatever ids those records
                    // carry, and may itself add further ids.
                    walkItemTree(
                        record.firstChild.get(),
                        [&](ItemRecord& child, ItemRecord*) {
                            take(child);
                            return WalkStep::kOn;
                        },
                        true);
                }
                return WalkStep::kOn;
            });
        });
    }
    return gone;
}

// Keeps the run off the records the deletion takes away: every running
// foreach, the current and last added items, the table's item context; the
// scopes that restore items later look them up in the run's deleted records.
void forgetDeletedRecords(ScriptContext& context, ItemRecord& deleted) {
    // Must run before the records are freed, because it reads their links and flags.
    ScriptRunState& state = scriptRunState();
    const std::unordered_set<const ItemRecord*> gone =
        recordsDeletedWith(*context.destination, deleted);
    // Nested loops are linked outward, and any of them may be standing on a record that goes.
    for (ForeachFrame* frame = state.foreach; frame; frame = frame->outer) {
        if (gone.count(frame->current))
            frame->current = nullptr;
        // Repeated because the successor may be going as well. If A and B are both deleted and C
        // follows them, a loop waiting at A moves to B and then to C.
        while (frame->next != nullptr && gone.count(frame->next))
            frame->next = foreachSuccessor(*frame->next, frame->root);
    }
    // Taken by address so that the pointers themselves can be cleared in one loop.
    for (ItemRecord** record : {&state.currentItem, &state.lastItemAdded, &state.openSublist,
                                &context.table->currentItem, &context.table->secondContext})
        if (gone.count(*record))
            *record = nullptr;
    // Added to the earlier ones rather than replacing them, so a scope opened before several
    // deletions can still recognize each lost record.
    state.deletedRecords.insert(gone.begin(), gone.end());
}

// Puts the word's place in the list into index, ignoring case; "class" in the sort orders gives 2.
// An empty word succeeds and leaves index alone, so the caller's starting value is the default.
bool parseSortWord(const std::string& word, std::initializer_list<const char*> words, int& index) {
    if (word.empty())
        return true;
    int i = 0;
    for (const char* candidate : words) {
        if (equalTextNoCase(word, candidate)) {
            index = i;
            return true;
        }
        ++i;
    }
    return false;
}

} // namespace

// Steps past the item and everything inside it: to its next sibling, or failing that to the next
// sibling of the closest ancestor that has one. The children are never entered, which is why a
// deletion can use it to leave a whole subtree.
ItemRecord* foreachSuccessor(const ItemRecord& item, const ItemRecord* root) {
    for (const ItemRecord* at = &item; at != nullptr; at = at->parent) {
        if (at->next)
            return at->next.get();
        if (at->parent == nullptr || at == root)
            return nullptr;
    }
    return nullptr;
}

// Picks the item for checkreq, showreq and deleteitem. The last item added comes first; the
// current item stands in for it only when the run works on a single sheet. Null when there is
// neither, and the callers give the message.
ItemRecord* scriptItemToActOn() {
    const ScriptRunState& state = scriptRunState();
    if (!state.singleSheet)
        return state.lastItemAdded;
    return state.lastItemAdded != nullptr ? state.lastItemAdded : state.currentItem;
}

const char* executeItemBlock(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    // Taken before the reference is read, since reading moves the token on; the block body is
    // given the line where the item statement began.
    const int itemLine = state.lastToken.line;
    ItemReference reference;
    position = readItemReference(context, position, reference);
    if (position == nullptr)
        return nullptr;
    ItemRecord* item = reference.item;
    // An index counts the lines of the list box, not the records of the list, so it has no meaning
    // unless the list has a box.
    if (reference.byIndex) {
        if (reference.listBox == nullptr) {
            scriptError("List %s is not open and list index specified for item.",
                        reference.list->name.c_str());
            return nullptr;
        }
        // Valid indexes run from 1 to the box's count; an empty box accepts none.
        if (reference.index < 1 || reference.index > reference.listBox->count()) {
            scriptError("List %s has no item %d.", reference.list->name.c_str(), reference.index);
            return nullptr;
        }
        item = reference.listBox->itemData(reference.index - 1);
    }
    if (item == nullptr) {
        scriptError("List %s has no item %d.", reference.list->name.c_str(), reference.index);
        return nullptr;
    }
    // Must be a named object that lives until the return, so that the run's items are restored
    // after the body has finished, even when it fails.
    const ItemBlockScope scope(*context.table, *item, context.source == context.destination);
    return runBlockBody(context, position, kScriptEnditem, "item", itemLine);
}

// Without a box, or with an empty one, nothing is selected and the script simply goes on.
const char* executeSelectitem(ScriptContext& context, const char* position) {
    ItemReference reference;
    position = readItemReference(context, position, reference);
    if (position == nullptr)
        return nullptr;
    if (ItemListBox* listBox = reference.listBox; listBox != nullptr && listBox->count() > 0) {
        const int last = listBox->count() - 1;
        if (reference.byIndex) {
            // Out-of-range indexes go to the nearest end instead of failing as in an item block:
            // in a box of 5 lines, 9 selects the last line (4 from 0) and 0 selects the first.
            listBox->select(std::clamp(reference.index, 1, last + 1) - 1);
        } else {
            // A negative line means the item is hidden, so the sublists around it are opened to
            // give it one. The test after this is still needed, in case it has no line even then.
            if (reference.item->line < 0)
                openParentSublists(*listBox, *reference.item, nullptr, "");
            if (reference.item->line >= 0)
                listBox->select(std::min(static_cast<int>(reference.item->line), last));
        }
    }
    return skipOptionalSemicolon(position);
}

// Chooses between the last item added, for "$@", and the current item. It returns null after a
// message, so callers need only stop.
ItemRecord* scriptItemToSet(bool ofLastItemAdded) {
    const ScriptRunState& state = scriptRunState();
    if (ofLastItemAdded) {
        if (state.lastItemAdded == nullptr)
            scriptError("Set $@ may be used only after adding item.");
        return state.lastItemAdded;
    }
    if (state.currentItem == nullptr)
        scriptError("Set may be used only within list or foreach");
    return state.currentItem;
}

bool evaluateSetExpression(ScriptContext& context, ItemRecord& item, const std::string& expression,
                           ExprValue& value) {
    // The expansion works on a copy, so the caller's expression stays as written in the script.
    std::string text = expression;
    if (!expandScriptExpression(context, text, kScriptBufferSize))
        return false;
    // The item is passed along, so the expression is evaluated in its context rather than the
    // run's. Zero means success.
    if (evaluateScriptExpressionFor(context, &item, text, value) == 0)
        return true;
    scriptError("Error in set expression (may be missing semicolon): %s", text.c_str());
    return false;
}

// Sets the field and then redraws the item's line if the sheet has a view; a field that fails is
// not redrawn.
bool setScriptItemField(ScriptContext& context, ItemRecord& item, ScriptItemField field,
                        const std::string& name, const ExprValue& value) {
    CharacterSheet& sheet = *context.destination;
    if (!setItemField(sheet, item, field, name, value))
        return false;
    if (sheet.view)
        sheet.view->redrawItemLine(item);
    return true;
}

namespace {

// Gives the item's field the expression's value; position is after the
// statement.
const char* setFieldTo(ScriptContext& context, const char* position, ItemRecord& item,
                       const std::string& field, const std::string& expression) {
    // The last step of both paths through executeSet, kept or freshly read. The expression is
    // evaluated first, so a failed one leaves the field as it was.
    ExprValue value;
    if (!evaluateSetExpression(context, item, expression, value) ||
        !setScriptItemField(context, item, scriptItemFieldNamed(field), field, value))
        return nullptr;
    return position;
}

} // namespace

// Uses a kept reading when this place in the script was read before, as in a loop; otherwise it
// reads the statement, keeps it if possible and sets the field. Evaluation happens on each run,
// because just the reading is kept.
const char* executeSet(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    ScriptTextMemo& memo = state.textMemo;
    const int32_t startLine = state.line;
    if (const ScriptStatementReading* kept = memo.findStatement(ScriptReader::set, position)) {
        state.line = startLine + kept->targetLines;
        ItemRecord* item = scriptItemToSet(kept->ofLastItemAdded);
        if (item == nullptr)
            return nullptr;
        state.line = startLine + kept->lines;
        return setFieldTo(context, memo.at(kept->after), *item, kept->target, kept->expression);
    }
    const char* start = position;
    std::string field;
    char found = 0;
    // Stopping at ';' as well keeps a statement without '=' from running on into the next one.
    position = scanToDelimiter(position, field, kFieldBuffer, "=;", &found);
    if (position == nullptr)
        return nullptr;
    if (found != '=') {
        scriptError("Missing '=' in set");
        return nullptr;
    }
    field = trimWhiteSpace(field);
    if (equalTextNoCase(field, "constcost"))
        return setSwitch(context, position, true);
    // Must be tested before the "$@" prefix below, which this name also begins with. Neither
    // switch is kept in the memo, so both are read afresh each time.
    if (equalTextNoCase(field, "$@@checkrequirements"))
        return setSwitch(context, position, false);
    ScriptStatementReading reading;
    reading.targetLines = state.line - startLine;
    // "$@level" means the level of the last item added; "$*level" and plain "level" both mean that
    // of the current item. The prefix is dropped from the field's name.
    reading.ofLastItemAdded = field.rfind("$@", 0) == 0;
    if (reading.ofLastItemAdded || field.rfind("$*", 0) == 0)
        field.erase(0, 2);
    // Chosen before the expression is read, so its message carries the line on which the target
    // ended.
    ItemRecord* item = scriptItemToSet(reading.ofLastItemAdded);
    if (item == nullptr)
        return nullptr;
    std::string text;
    position = scanToDelimiter(position, text, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    if (text.empty()) {
        scriptError("Expression missing for set");
        return nullptr;
    }
    reading.target = trimWhiteSpace(field);
    // The first and last characters read must both lie in the memo's text, or the offset kept for
    // the end would mean nothing. The expression is kept unexpanded, so a later run expands it
    // with the values of that time.
    if (memo.covers(start) && memo.covers(position - 1)) {
        reading.expression = text;
        reading.after = memo.offsetOf(position);
        reading.lines = state.line - startLine;
        memo.keepStatement(ScriptReader::set, start, reading);
    }
    return setFieldTo(context, position, *item, reading.target, text);
}

// Reads "list.sublist;" for both opensublist and closesublist, with the code telling which state
// is wanted.
const char* executeSublistToggle(ScriptContext& context, const char* position, int code) {
    const bool open = code == kScriptOpensublist;
    std::string text;
    position = scanToDelimiter(position, text, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    if (!expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    // Splits at the first dot, so a sublist's name may contain dots but the list's may not.
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        scriptError("Missing sublist name in opensublist");
        return nullptr;
    }
    CharacterSheet& sheet = *context.destination;
    const std::string listName = trimWhiteSpace(std::string_view(text).substr(0, dot));
    DialogItem* field = nullptr;
    SheetListRecord* list = findNamedList(&sheet, listName, &field);
    if (list == nullptr)
        return nullptr;
    const std::string sublistName = trimWhiteSpace(std::string_view(text).substr(dot + 1));
    if (sublistName.empty()) {
        scriptError("Sublist name missing in opensublist");
        return nullptr;
    }
    // A list without a box has nothing to open or close, so the script goes on before the sublist
    // is even looked up.
    ItemListBox* listBox = sheet.view ? sheet.view->listBoxOfList(*list, false) : nullptr;
    if (listBox == nullptr)
        return position;
    ItemRecord* sublist = findSublistByName(list->firstItem.get(), sublistName);
    if (sublist == nullptr) {
        scriptError("Sublist %s not found in list %s.", sublistName.c_str(), listName.c_str());
        return nullptr;
    }
    if (field != nullptr) {
        scriptError("openwindow not implemented for lists in dialogs.");
        return nullptr;
    }
    if (sublist->line < 0)
        openParentSublists(*listBox, *sublist, nullptr, "");
    // Still hidden after its parents were opened: there is no line to toggle, and that is not an
    // error.
    if (sublist->line < 0)
        return position;
    // Toggling happens only when the state differs, so opening an open sublist leaves it open. The
    // line is then selected in either case.
    if (sublist->hasFlag(kItemOpen) != open)
        toggleSublistOpen(*listBox, sublist->line, *sublist, nullptr, "");
    selectListBoxLine(*listBox, sublist->line);
    return position;
}

// Checks that the item may go, takes it out of the run's pointers, and only then deletes it.
const char* executeDeleteitem(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    position = skipOptionalSemicolon(position);
    ItemRecord* item = scriptItemToActOn();
    if (item == nullptr) {
        scriptError("No item to delete");
        return nullptr;
    }
    CharacterSheet& sheet = *context.destination;
    // The item must belong to the destination sheet; the current item may come from another one.
    if (item->sheet != &sheet) {
        scriptError("May delete only items that have been added.");
        return nullptr;
    }
    // While a list conversion is running, neither its current item nor any sublist holding that
    // item may be deleted.
    if (state.listsInProgress > 0 && state.currentItem != nullptr &&
        isInside(state.currentItem, *item)) {
        scriptError("May not delete the item that list is converting: %s",
                    textOrEmpty(item->name).c_str());
        return nullptr;
    }
    SheetListRecord* list = getItemList(*item);
    if (list == nullptr) {
        scriptError("Unable to find list window for item: %s", textOrEmpty(item->name).c_str());
        return nullptr;
    }
    // Has to come first: it follows links from records that the next call frees.
    forgetDeletedRecords(context, *item);
    if (!deleteListItem(sheet, list, *item, nullptr, true, true))
        return nullptr;
    sheet.flags |= kSheetModified;
    return position;
}

const char* executeSortlist(ScriptContext& context, const char* position) {
    std::vector<std::string> arguments;
    position = readScriptArguments(context, position, arguments, "Error parsing sortlist");
    if (position == nullptr)
        return nullptr;
    // Pads to five so that each option can be read by index; one left out is empty, and
    // parseSortWord then keeps its default.
    arguments.resize(std::max<std::size_t>(arguments.size(), 5));
    const std::string& listName = arguments[0];
    CharacterSheet& sheet = *context.destination;
    SheetListRecord* list = listName.empty() || listName.size() > kMaxSortListName
                                ? nullptr
                                : findListByName(&sheet, listName);
    if (list == nullptr) {
        scriptError("Can't find list '%s' in new character sheet", listName.c_str());
        return nullptr;
    }
    // Indexed by the results of parseSortWord, so these arrays must keep the same order as the
    // word lists below.
    static constexpr int kOrders[] = {kSortByName, kSortByCategory, kSortByClass, kSortByCost,
                                      kSortByLevel};
    static constexpr int kPositions[] = {kSublistsIntersperse, kSublistsFirst, kSublistsLast};
    int order = 0;
    int direction = 0;
    int sublists = 0;
    // Here 1 is the place of "top", so without a fifth argument the sublists' contents are not
    // sorted. The other defaults are by name, forward and interspersed.
    int recursion = 1;
    if (!parseSortWord(arguments[1], {"name", "category", "class", "cost", "level"}, order)) {
        scriptError("Unknown sort order for sortlist: %s", arguments[1].c_str());
        return nullptr;
    }
    if (!parseSortWord(arguments[2], {"forward", "reverse"}, direction)) {
        scriptError("Unknown sort direction: %s", arguments[2].c_str());
        return nullptr;
    }
    if (!parseSortWord(arguments[3], {"intersperse", "beginning", "end"}, sublists)) {
        scriptError("Unknown sublist position: %s", arguments[3].c_str());
        return nullptr;
    }
    if (!parseSortWord(arguments[4], {"recursive", "top"}, recursion)) {
        scriptError("Unknown sortlist recursion: %s", arguments[4].c_str());
        return nullptr;
    }
    ItemListBox* listBox = sheet.view ? sheet.view->listBoxOfList(*list, false) : nullptr;
    // "Skills, cost, reverse;" sorts with kOrders[3], which is by cost, and direction 1, which is
    // reversed. The list's own pointer to its first item is passed, not a raw copy, because
    // sorting can put another item at the head.
    sortItemList(sheet, listBox, list->firstItem, kOrders[order], direction == 1,
                 kPositions[sublists], recursion == 0);
    return position;
}

const char* readScriptArguments(ScriptContext& context, const char* position,
                                std::vector<std::string>& arguments, const char* missing) {
    // Splits at commas up to the semicolon. On success there is at least one argument, because
    // even a bare ";" gives one empty string; "a,,b;" gives three, with the middle one empty.
    arguments.clear();
    for (;;) {
        // Reaching the end of the script before a semicolon is reported with the caller's text,
        // passed through "%s" so that it isn't taken as a format.
        if (*skipBlanks(position) == '\0') {
            scriptError("%s", missing);
            return nullptr;
        }
        std::string text;
        char found = 0;
        position = scanToDelimiter(position, text, kScriptBufferSize, ",;", &found);
        if (position == nullptr)
            return nullptr;
        // Expanded after the split, so a comma that comes from an expansion stays within its
        // argument. Quotes are removed afterwards, which takes out those the expansion added as
        // well.
        if (!expandScriptExpression(context, text, kScriptBufferSize))
            return nullptr;
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
        arguments.push_back(trimWhiteSpace(text));
        if (found == ';')
            return position;
    }
}
