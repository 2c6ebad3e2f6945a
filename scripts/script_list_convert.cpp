// The statements that carry a list's items over item by item: list with its
// member rules, options with its option rules, unconverted, copyitem and
// copyoption.

#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/whole_word.h"
#include "itemtree/item_copy.h"
#include "itemtree/list_find.h"
#include "rules/requirement_evaluation.h"
#include "scripts/named_list.h"
#include "scripts/script_expand.h"
#include "scripts/script_skip.h"
#include "scripts/script_statements.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"

#include <algorithm>
#include <vector>

namespace {

// Names up to "~", separated by ",", quotes removed; a ";" first is the
// error given.
const char* readMemberNames(const char* position, std::vector<std::string>& names,
                            const char* missingTilde) {
    // Success leaves at least one name in the list, since "~" itself pushes the last one;
    // runMembers relies on this when it takes names.front(). For "Long Sword", Axe~ the result is
    // Long Sword and Axe.
    ScriptRunState& state = scriptRunState();
    names.clear();
    std::string name;
    for (;; ++position) {
        const char c = *position;
        if (c == '\0' || c == ';') {
            scriptError("%s", missingTilde);
            return nullptr;
        }
        // This scan goes over the text without readToken, so it has to count line breaks itself to
        // keep the line in messages right.
        if (c == '\n')
            ++state.line;
        if (c == ',' || c == '~') {
            names.push_back(trimWhiteSpace(name));
            name.clear();
            if (c == '~')
                return position + 1;
            continue;
        }
        // Quotes are dropped without grouping anything, so a "," or "~" between quotes still ends
        // the name.
        if (c != '"' && c != '\'')
            name += c;
        // The limit applies to the untrimmed name, so leading blanks and line breaks count towards
        // it.
        if (name.size() >= kScriptBufferSize - 1) {
            scriptError("Buffer filled while scanning");
            return nullptr;
        }
    }
}

// Returns the position after the "~", or null both when no token could be read and when another
// token came, so callers need just one test.
const char* expectTilde(ScriptContext& context, const char* position) {
    int code = 0;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position != nullptr && code != kScriptTilde) {
        scriptError("'~' required after default member");
        return nullptr;
    }
    return position;
}

// A list of the new sheet named by the next token, one that draws on a
// data-sheet list; null after the message.
const char* readDestinationList(ScriptContext& context, const char* position,
                                SheetListRecord*& list) {
    int code = 0;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position == nullptr)
        return nullptr;
    CharacterSheet& sheet = *context.destination;
    list = findNamedList(&sheet, context.token);
    // The null test must come first, because the second check dereferences the list.
    if (list == nullptr || requireDataSheetListOf(sheet, *list) == nullptr)
        return nullptr;
    return position;
}

// One matching word is enough. Two commas in a row, as in "Skill,,Spell~", give an empty name,
// which is passed over here.
bool hasCategoryWord(const ItemRecord& item, const std::vector<std::string>& names) {
    const std::string categories = textOrEmpty(item.category);
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return !name.empty() && findWholeWord(categories.c_str(), name.c_str()) != nullptr;
    });
}

// Compares whole names, ignoring case, with the item's present name and, if it has one, its source
// name, so a renamed item can still be matched by the source name.
bool namesItem(const ItemRecord& item, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return equalTextNoCase(name, textOrEmpty(item.name)) ||
               (hasText(item.extras().sourceName) &&
                equalTextNoCase(name, *item.extras().sourceName));
    });
}

// What the members of a list body decided for one item.
struct MemberOutcome {
    // Stays false when the body ends without a matching rule; placeSublist then recreates a
    // sublist by itself.
    bool converted = false;
    // Set when "skip" is reached before a matching rule; visit then leaves the item's children out
    // as well.
    bool skipped = false;
};

// Clears what a list statement sets, however it ends.
class ListScope {
  public:
    // executeList refuses to start while this count is above zero, which is what forbids a list
    // inside a list.
    ListScope() : state_(scriptRunState()) { ++state_.listsInProgress; }
    // Runs on error returns too, so no pointer to an item or list of this statement outlives it in
    // the shared state. The converted items are left alone, so that a later "unconverted" still
    // knows them.
    ~ListScope() {
        --state_.listsInProgress;
        state_.currentItem = nullptr;
        state_.lastItemAdded = nullptr;
        state_.destinationList = nullptr;
        state_.openSublist = nullptr;
    }
    // A copy would lower the count a second time when destroyed.
    ListScope(const ListScope&) = delete;
    ListScope& operator=(const ListScope&) = delete;

  private:
    ScriptRunState& state_;
};

// Runs the list's body text once per item: visit walks the tree, runMembers picks the first rule
// that fits, convert runs it, and placeSublist decides where the children will go. The steps pass
// results through the shared run state, mainly lastItemAdded and openSublist, so their order
// matters.
class ListConversion {
  public:
    ListConversion(ScriptContext& context, const char* bodyStart, int bodyLine)
        : context_(context), state_(scriptRunState()), bodyStart_(bodyStart), bodyLine_(bodyLine) {}

    // Walks the items depth first without recursion, a parent before its children. False means an
    // error or a cancel; what was converted before that stays in the sheet. An empty list succeeds
    // without the body being read.
    bool visit(ItemRecord* first) {
        std::vector<ItemRecord*> openBefore;
        ItemRecord* item = first;
        while (item != nullptr) {
            if (pollCancel())
                return false;
            // Taken before the rules run, because placeSublist may open another sublist; this is
            // the value to go back to once the children are done.
            ItemRecord* const opened = state_.openSublist;
            MemberOutcome outcome;
            if (!runMembers(*item, outcome) || !placeSublist(*item, outcome))
                return false;
            // One entry is pushed for each level entered, and the climb below pops one for each
            // level left.
            if (item->isSublist() && item->firstChild && !outcome.skipped) {
                openBefore.push_back(opened);
                item = item->firstChild.get();
                continue;
            }
            // Climbs from the last child to the nearest ancestor with a following item. With
            // sublist A holding just B, and C after A, finishing B goes up to A, reopens the
            // sublist that was open before A, and then moves on to C. The empty stack stops the
            // climb at the level where the walk began.
            while (item != nullptr && !item->next && item != first && item->parent != nullptr &&
                   !openBefore.empty()) {
                item = item->parent;
                state_.openSublist = openBefore.back();
                openBefore.pop_back();
            }
            item = item != nullptr ? item->next.get() : nullptr;
        }
        return true;
    }

    const char* unconvertedPosition() const { return unconverted_; }
    int unconvertedLine() const { return unconvertedLine_; }

  private:
    // Reads the members in text order and stops at the first rule that matches. A destination,
    // options or unconverted statement placed after that rule is therefore not reached for this
    // item.
    bool runMembers(ItemRecord& item, MemberOutcome& outcome) {
        const char* position = bodyStart_;
        // The line goes back together with the position; otherwise the count would grow with each
        // item and messages would name wrong lines.
        state_.line = bodyLine_;
        const char* options = nullptr;
        int optionsLine = 0;
        for (;;) {
            int code = 0;
            position = readToken(position, context_.token, kScriptBufferSize, code);
            if (position == nullptr)
                return false;
            // Both are saved now because reading further tokens replaces lastToken.
            const int memberLine = state_.lastToken.line;
            const char* memberStart = state_.lastToken.position;
            bool matched = false;
            switch (code) {
            // No rule matched, which is not an error: the item is neither marked converted nor
            // skipped.
            case kScriptEndlist:
                return true;
            case kScriptEndOfText:
                scriptError("Missing endlist");
                return false;
            // Works as a catch-all: items that matched a rule above have already returned, so the
            // rest stop here.
            case kScriptSkip:
                outcome.skipped = true;
                return true;
            case kScriptSemicolon:
                continue;
            // The destination stays in force for the following items too, until another
            // destination statement is reached.
            case kScriptDestination:
                position = readDestination(position);
                break;
            case kScriptOptions:
                // Options are just noted here, since it is not yet known whether a rule will
                // match; convert runs them after the rule's body. A second options block before
                // the matching rule replaces the first.
                options = position;
                optionsLine = state_.line;
                position = skipStatement(position, code, context_.token, kScriptBufferSize);
                break;
            case kScriptUnconverted:
                // Noted for executeList, which runs it once after the whole list, when it is known
                // which items were converted.
                unconverted_ = position;
                unconvertedLine_ = state_.line;
                position = skipStatement(position, code, context_.token, kScriptBufferSize);
                break;
            case kScriptCategory: {
                std::vector<std::string> names;
                position = readMemberNames(position, names, "'~' expected after category");
                matched = position != nullptr && hasCategoryWord(item, names);
                break;
            }
            // Takes any item but a sublist; sublists need a category rule or the name "sublist".
            case kScriptDefault:
                position = expectTilde(context_, position);
                matched = !item.isSublist();
                break;
            case kScriptSamename:
                position = expectTilde(context_, position);
                if (position != nullptr && !matchesSameName(item, matched))
                    return false;
                break;
            default: {
                std::vector<std::string> names;
                // The token read may be just the first part of a name list, so reading starts
                // again at its beginning. "sublist" counts as a keyword in first place alone, and
                // names after it are then ignored.
                position = readMemberNames(memberStart, names, "'~' expected after list member");
                matched = position != nullptr &&
                          (equalTextNoCase(names.front(), "sublist") ? item.isSublist()
                                                                     : namesItem(item, names));
                break;
            }
            }
            if (position == nullptr)
                return false;
            // These three statements have no member body, so there is nothing to run or skip after
            // them.
            const bool isRule =
                code != kScriptDestination && code != kScriptOptions && code != kScriptUnconverted;
            if (!isRule)
                continue;
            if (!matched) {
                position = skipMemberBody(position, memberLine, context_.token, kScriptBufferSize);
                if (position == nullptr)
                    return false;
                continue;
            }
            return convert(item, position, memberLine, options, optionsLine, outcome);
        }
    }

    // The rule's body runs before the options, because copyoption adds to the item that copyitem
    // in the body has just added.
    bool convert(ItemRecord& item, const char* position, int memberLine, const char* options,
                 int optionsLine, MemberOutcome& outcome) {
        state_.currentItem = &item;
        // On a single sheet the item is changed in place and so counts as the one added. With two
        // sheets this starts as null, so nothing is left over from the item before.
        state_.lastItemAdded = state_.singleSheet ? &item : nullptr;
        if (runMemberBody(context_, position, memberLine) == nullptr)
            return false;
        if (options != nullptr) {
            state_.line = optionsLine;
            if (executeOptionsBlock(context_, options) == nullptr)
                return false;
        }
        // Marked after both the body and the options have succeeded, which keeps
        // addUnconvertedItems from listing the item. lastItemAdded is left set, as placeSublist
        // still reads it.
        state_.convertedItems.insert(&item);
        state_.currentItem = nullptr;
        outcome.converted = true;
        return true;
    }

    const char* readDestination(const char* position) {
        SheetListRecord* list = nullptr;
        position = readDestinationList(context_, position, list);
        if (position == nullptr)
            return nullptr;
        state_.destinationList = list;
        return skipOptionalSemicolon(position);
    }

    // The result tells whether the test could be made; the answer itself is in matched. A missing
    // destination is thus an error that ends the list, while a sublist is simply no match.
    bool matchesSameName(const ItemRecord& item, bool& matched) {
        if (state_.destinationList == nullptr) {
            scriptError("destination required for use of samename");
            return false;
        }
        matched = false;
        if (item.isSublist())
            return true;
        DataSheetCategory* category =
            requireDataSheetListOf(*context_.destination, *state_.destinationList);
        if (category == nullptr)
            return false;
        ItemRecord* first = category->firstItem.get();
        // An item renamed to "Lucky Blade" with source name "Broadsword" matches if the data-sheet
        // list has either name.
        matched = findItemByName(first, textOrEmpty(item.name), false) != nullptr ||
                  (hasText(item.extras().sourceName) &&
                   findItemByName(first, *item.extras().sourceName, false) != nullptr);
        return true;
    }

    // Where the items converted inside a sublist go.
    bool placeSublist(ItemRecord& item, const MemberOutcome& outcome) {
        if (!item.isSublist())
            return true;
        const bool hasChildren = item.firstChild != nullptr;
        // The sublist already stands in the sheet being changed, so it is itself the one its
        // children belong to.
        if (state_.singleSheet) {
            if (hasChildren)
                state_.openSublist = &item;
            return true;
        }
        if (outcome.skipped || state_.destinationList == nullptr)
            return true;
        // A rule has handled the sublist. If what it added is a sublist, the children go there; if
        // it added a plain item or nothing, they go to the sublist already open.
        if (outcome.converted) {
            if (hasChildren && state_.lastItemAdded && state_.lastItemAdded->isSublist())
                state_.openSublist = state_.lastItemAdded;
            return true;
        }
        // No rule took the sublist, so it is recreated in the destination to keep the grouping of
        // the items converted inside it.
        std::unique_ptr<ItemRecord> copy = copySublist(item, false);
        if (!copy)
            return false;
        // Kept as a plain pointer because the owning pointer is handed to addItemToList and may be
        // empty afterwards.
        ItemRecord* added = copy.get();
        CharacterSheet& sheet = *context_.destination;
        if (!addItemToList(sheet, state_.destinationList, nullptr, copy, state_.openSublist,
                           nullptr, false))
            return false;
        sheet.flags |= kSheetModified;
        // Opened just when there are children to visit: the climb in visit is what closes it
        // again, and a childless sublist is not entered.
        if (hasChildren)
            state_.openSublist = added;
        return true;
    }

    ScriptContext& context_;
    ScriptRunState& state_;
    const char* bodyStart_;
    int bodyLine_;
    // Stays null when no "unconverted" was reached, also for an empty list, whose body is not read
    // at all.
    const char* unconverted_ = nullptr;
    int unconvertedLine_ = 0;
};

// "unconverted newlist;" for the items of one list, or of every list.
const char* runUnconverted(ScriptContext& context, const char* position,
                           SheetListRecord* onlyList) {
    int code = 0;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position == nullptr)
        return nullptr;
    if (code != kScriptValue) {
        scriptError("Expected string after unconverted");
        return nullptr;
    }
    SheetListRecord* target =
        context.token.empty() ? nullptr : findListByName(context.destination, context.token);
    if (target == nullptr) {
        scriptError("Can't find list %s in new character sheet", context.token.c_str());
        return nullptr;
    }
    CharacterSheet& source = *context.source;
    if (onlyList != nullptr)
        return addUnconvertedItems(*context.destination, *target, onlyList->firstItem.get())
                   ? position
                   : nullptr;
    // Bounded by the array size as well as the count, so a count that is too large cannot index
    // past the lists.
    for (int i = 0; i < source.listCount && i < kMaxSheetLists; ++i)
        if (!addUnconvertedItems(*context.destination, *target, source.lists[i].firstItem.get()))
            return nullptr;
    return position;
}

} // namespace

// Adds a placeholder for each item not yet marked converted, at any depth, and marks it, so a
// second "unconverted" does not list it again.
bool addUnconvertedItems(CharacterSheet& destination, SheetListRecord& target, ItemRecord* first) {
    ScriptRunState& state = scriptRunState();
    std::vector<ItemRecord*> pending;
    if (first != nullptr)
        pending.push_back(first);
    while (!pending.empty()) {
        ItemRecord* item = pending.back();
        pending.pop_back();
        // The next item is pushed before the first child, so the child is taken first and sheet
        // order is kept: sublist S with a and b, followed by c, gives a, b, c.
        if (item->next)
            pending.push_back(item->next.get());
        if (item->isSublist()) {
            if (item->firstChild)
                pending.push_back(item->firstChild.get());
            // The sublist gets no line of its own; its contents are added without their grouping.
            continue;
        }
        if (state.convertedItems.count(item))
            continue;
        state.convertedItems.insert(item);
        auto added = std::make_unique<ItemRecord>();
        // An item "Climbing" with level text "12" becomes "Unconverted: Climbing-12"; without
        // level text the dash is left out too. No other field is carried over.
        added->name = hasText(item->levelText)
                          ? "Unconverted: " + textOrEmpty(item->name) + "-" + *item->levelText
                          : "Unconverted: " + textOrEmpty(item->name);
        if (!addItemToList(destination, &target, nullptr, added, nullptr, nullptr, false))
            return false;
        destination.flags |= kSheetModified;
    }
    return true;
}

const char* executeList(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    if (state.listsInProgress > 0) {
        scriptError("List nested inside list");
        return nullptr;
    }
    int code = 0;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position == nullptr)
        return nullptr;
    if (code != kScriptValue) {
        scriptError("String required for list name");
        return nullptr;
    }
    // Expanded in a copy of the token, so a list name may be built from references.
    std::string name = context.token;
    if (!expandScriptExpression(context, name, kScriptBufferSize))
        return nullptr;
    SheetListRecord* list = name.empty() ? nullptr : findListByName(context.source, name);
    if (list == nullptr) {
        scriptError("Can't find list window %s", name.c_str());
        return nullptr;
    }
    const char* bodyStart = position;
    const int bodyLine = state.line;
    // Finds the end before any item is touched. An unfinished body thus fails with nothing
    // changed, and an empty list still gives the position to go on from.
    const char* end = skipStatement(position, kScriptList, context.token, kScriptBufferSize);
    if (end == nullptr)
        return nullptr;
    const int endLine = state.line;
    // Created after the checks above, so their early returns leave the shared state as it was;
    // from here on each return clears it.
    ListScope scope;
    ListConversion conversion(context, bodyStart, bodyLine);
    if (!conversion.visit(list->firstItem.get()))
        return nullptr;
    // Has to wait until the walk is over, or items still to be visited would be taken for
    // unconverted.
    if (conversion.unconvertedPosition() != nullptr) {
        state.line = conversion.unconvertedLine();
        if (runUnconverted(context, conversion.unconvertedPosition(), list) == nullptr)
            return nullptr;
    }
    // Running the body moved the line about, so it is set to match the position returned.
    state.line = endLine;
    return end;
}

// Works like the list body, one level down: the block is read again from its start for each option
// of the current item, and the first member that fits is run. An option that fits none is passed
// over without an error.
const char* executeOptionsBlock(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    ItemRecord* item = state.currentItem;
    if (item == nullptr) {
        scriptError("No current item for options");
        return nullptr;
    }
    const char* blockStart = position;
    const int blockLine = state.line;
    const char* end = skipStatement(position, kScriptOptions, context.token, kScriptBufferSize);
    if (end == nullptr)
        return nullptr;
    const int endLine = state.line;
    // Clears the option also when a member's body fails, since executeCopyoption takes a set
    // currentOption to mean that it runs inside an options block.
    struct OptionScope {
        ~OptionScope() { scriptRunState().currentOption = nullptr; }
    } optionScope;
    for (const OptionRecord* option = item->extras().options.get(); option;
         option = option->next.get()) {
        position = blockStart;
        state.line = blockLine;
        for (;;) {
            int code = 0;
            position = readToken(position, context.token, kScriptBufferSize, code);
            if (position == nullptr)
                return nullptr;
            const int memberLine = state.lastToken.line;
            bool matched = false;
            // End of text can simply end the reading, because skipStatement has already found the
            // block's end.
            if (code == kScriptEndoptions || code == kScriptEndOfText)
                break;
            if (code == kScriptSemicolon)
                continue;
            if (code == kScriptDefault) {
                position = expectTilde(context, position);
                matched = true;
            } else {
                std::vector<std::string> names;
                position = readMemberNames(state.lastToken.position, names,
                                           "'~' expected after list member");
                matched = position != nullptr &&
                          std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                              return equalTextNoCase(name, textOrEmpty(option->name));
                          });
            }
            if (position == nullptr)
                return nullptr;
            if (!matched) {
                position = skipMemberBody(position, memberLine, context.token, kScriptBufferSize);
                if (position == nullptr)
                    return nullptr;
                continue;
            }
            state.currentOption = option;
            if (runMemberBody(context, position, memberLine) == nullptr)
                return nullptr;
            state.currentOption = nullptr;
            // One member per option; the outer loop goes on with the next one.
            break;
        }
    }
    state.line = endLine;
    return end;
}

// The null list stands for all lists of the source sheet. Inside a list body, runMembers notes the
// statement instead, and executeList runs it for that list alone.
const char* executeUnconverted(ScriptContext& context, const char* position) {
    return runUnconverted(context, position, nullptr);
}

// Needs the current item set by convert, and copies it into the destination list under the sublist
// now open.
const char* executeCopyitem(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    ItemRecord* item = state.currentItem;
    if (item == nullptr) {
        scriptError("No current item for copyitem");
        return nullptr;
    }
    SheetListRecord* list = nullptr;
    position = readDestinationList(context, position, list);
    if (position == nullptr)
        return nullptr;
    std::unique_ptr<ItemRecord> copy =
        item->isSublist() ? copySublist(*item, true) : copyItem(*item, item->name, item->levelText);
    if (!copy)
        return nullptr;
    ItemRecord* added = copy.get();
    CharacterSheet& sheet = *context.destination;
    if (!addItemToList(sheet, list, nullptr, copy, state.openSublist, nullptr, false))
        return nullptr;
    sheet.flags |= kSheetModified;
    // Options and placeSublist find the copy through this pointer; after several copyitem
    // statements in one body it is the last copy.
    state.lastItemAdded = added;
    return skipOptionalSemicolon(position);
}

// Needs both an option from executeOptionsBlock and an item to receive it, so with two sheets a
// copyitem must have run first.
const char* executeCopyoption(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    if (state.currentOption == nullptr) {
        scriptError("copyoption found outside options command");
        return nullptr;
    }
    ItemRecord* item = state.lastItemAdded;
    if (item == nullptr) {
        scriptError("copyoption -- no item added to copy option to.");
        return nullptr;
    }
    std::unique_ptr<OptionRecord> copy = duplicateOption(*state.currentOption);
    if (!copy) {
        scriptError("Insufficient memory.");
        return nullptr;
    }
    // Goes to the empty link at the end of the chain, so copied options keep the order in which
    // they were copied. Ending on the link itself covers an item without options too.
    std::unique_ptr<OptionRecord>* slot = &item->editExtras().options;
    while (*slot)
        slot = &(*slot)->next;
    *slot = std::move(copy);
    state.convertedOptions.insert(slot->get());
    CharacterSheet& sheet = *context.destination;
    // Gives the item its own level text again, after the option is linked in, so that the value is
    // set with the option in place.
    setItemValue(sheet, getItemList(*item), *item, textOrEmpty(item->levelText), true, false);
    sheet.flags |= kSheetModified;
    return skipOptionalSemicolon(position);
}
