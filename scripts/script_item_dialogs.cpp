// The item statements that ask the user or check requirements: insertitem,
// getitem, edititem, addautoitems, checkreq, showreq, checkallreq,
// showallreq; and the message statements error and warning.

#include "core/host.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "items/auto_items.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_list_box.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "rules/requirement_evaluation.h"
#include "rules/unsatisfied_requirements.h"
#include "scripts/named_list.h"
#include "scripts/parent_list.h"
#include "scripts/script_expand.h"
#include "scripts/script_statements.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_tokens.h"
#include "scripts/script_windows.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "valuation/item_values.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Directive, variable and flag texts of addautoitems are cut to these lengths, while checkallreq
// refuses a name longer than 63 characters with a message.
constexpr std::size_t kMaxVariableName = 127;
constexpr std::size_t kMaxDirective = 4999;
constexpr std::size_t kMaxFlag = 64;
constexpr std::size_t kMaxCheckAllName = 63;

// A data-sheet item tested as if it had been added to the list at the level.
struct ProbeItem {
    // Owns the copy and is empty when the statement acts on an item already in a list;
    // runRequirementStatement tells the two cases apart by this pointer.
    std::unique_ptr<ItemRecord> item;
    // Set in both cases: the parent list of an existing item, or the list named in the statement.
    SheetListRecord* list = nullptr;
};

// Which item and list "checkreq" or "showreq" means; false after a message,
// or with no item for a missing data-sheet item of checkreq.
bool requirementTarget(ScriptContext& context, const std::vector<std::string>& arguments, bool show,
                       ItemRecord*& item, ProbeItem& probe) {
    CharacterSheet& sheet = *context.destination;
    item = nullptr;
    // A lone argument is the result variable, so the item comes from the run itself: the one
    // scriptItemToActOn picks.
    if (arguments.size() == 1) {
        item = scriptItemToActOn();
        if (item == nullptr) {
            scriptError(show ? "No item to show requirements for."
                             : "No item to check requirements on.");
            return false;
        }
        probe.list = findParentListWindow(*item);
        return probe.list != nullptr;
    }
    if (arguments.size() != 3 && arguments.size() != 4) {
        scriptError(show ? "Incorrect number of arguments for showreq."
                         : "Incorrect number of arguments on checkreq.");
        return false;
    }
    const std::string& listName = arguments[0];
    probe.list = listName.empty() ? nullptr : findListByName(&sheet, listName);
    if (probe.list == nullptr) {
        scriptError(show ? "Unable to find a list named %s for the showreq command."
                         : "Unable to find a list named %s for the checkreq command.",
                    listName.c_str());
        return false;
    }
    // The named list is on the sheet, but the item is looked for in the data sheet's matching
    // list, so it need not have been added to the character.
    DataSheetCategory* dataList = findDataSheetListOf(sheet, *probe.list);
    if (dataList == nullptr) {
        scriptError(show ? "Error in showreq: can't find data sheet list %s for %s."
                         : "Can't find data sheet list %s for %s.",
                    probe.list->category.c_str(), probe.list->name.c_str());
        return false;
    }
    const ItemRecord* pattern = findItemByName(dataList->firstItem.get(), arguments[1], false);
    if (pattern == nullptr) {
        if (show) {
            scriptError("Error in showreq: %s not found in %s.", arguments[1].c_str(),
                        probe.list->category.c_str());
            return false;
        }
        // Success with a null item: checkreq on a name the data sheet lacks stores 0 and the
        // script goes on, whereas showreq ended above with a message.
        return true;
    }
    // A copy is tested so that the level and links set here never touch the data sheet's own
    // record. With four arguments the third is the level; with three the pattern's level text is
    // kept.
    probe.item = copyItem(*pattern, pattern->name,
                          arguments.size() == 4 ? ItemText(arguments[2]) : pattern->levelText);
    if (!probe.item)
        return false;
    // The copy points at the sheet and list but is not linked into the list's chain, so the list
    // keeps its contents.
    probe.item->sheet = &sheet;
    probe.item->list = probe.list;
    // Takes the number at the start of the level text: "12" gives 12.0, and text that starts with
    // no number gives 0. Without level text the value stays as copyItem left it.
    if (hasText(probe.item->levelText))
        probe.item->value = ExprValue(std::atof(probe.item->levelText->c_str()));
    // This pointer is borrowed from the probe, so the probe must outlive each use of the item.
    item = probe.item.get();
    return true;
}

// checkreq and showreq: "variable;", "list, item, variable;" or "list,
// item, level, variable;".
const char* runRequirementStatement(ScriptContext& context, const char* position, bool show) {
    // Both statements share this path: read the arguments, let requirementTarget find the item,
    // test or show it, then store the answer. Any failure before the end leaves the variable
    // untouched and stops the script with null.
    std::vector<std::string> arguments;
    position = readScriptArguments(context, position, arguments, "Missing ';' for getitem");
    if (position == nullptr)
        return nullptr;
    ItemRecord* item = nullptr;
    // Declared outside the call so that the copied item lives until the check or the dialog is
    // done; it is freed when the statement returns.
    ProbeItem probe;
    if (!requirementTarget(context, arguments, show, item, probe))
        return nullptr;
    CharacterSheet& sheet = *context.destination;
    // Stays 0 when no item was found, and for showreq also when there are no windows to show the
    // requirements in.
    int result = 0;
    if (item != nullptr) {
        ScriptWindows* windows = scriptWindows();
        if (show)
            result = windows ? windows->showRequirements(sheet, probe.list, *item) : 0;
        else
            result = itemRequirementsSatisfied(&sheet, probe.list, *item, true,
                                               probe.item != nullptr, nullptr);
    }
    // The variable is last in all three forms. The vector can't be empty here, because
    // readScriptArguments adds at least one argument before it succeeds.
    const std::string& variable = arguments.back();
    return setResultVariable(*context.table, variable, result) ? position : nullptr;
}

// Turns on one flag by name, ignoring case, and returns false for an unknown name. The flags live
// in two separate words of the item, and nothing here clears them.
bool setAutoItemFlag(ItemRecord& item, const std::string& flag) {
    if (equalTextNoCase(flag, "autochargecost"))
        item.flags |= kItemAutoChargeCost;
    else if (equalTextNoCase(flag, "dontmarkauto"))
        item.flags |= kItemDontMarkAuto;
    else if (equalTextNoCase(flag, "deleteauto"))
        item.flags2 |= kItem2DeleteAuto;
    else if (equalTextNoCase(flag, "noautodup"))
        item.flags2 |= kItem2NoAutoDup;
    else
        return false;
    return true;
}

// The variable's text of a getitem, trimmed; a local first.
bool storeChosenName(ScriptContext& context, const std::string& variable, bool chosen,
                     const std::string& name) {
    // Finds or defines the variable, then sets it in the table it belongs to, so a local found by
    // the lookup is changed in place.
    SymbolTable& table = *context.table;
    ExprSymbol* symbol = lookupScriptSymbol(table, variable);
    // A placeholder counts as undefined, so the variable is properly defined with "0" before a
    // value is stored in it.
    if (symbol == nullptr || symbol->hasFlag(kSymbolPlaceholder))
        symbol = defineVariable(table, variable, "0", nullptr, nullptr, nullptr);
    if (symbol == nullptr) {
        scriptError("Error defining '%s' for getitem.", variable.c_str());
        return false;
    }
    // A chosen name is stored as a string and a cancelled dialog as the integer 0, so the script
    // can tell them apart by type as well as by value.
    const ExprValue value = chosen ? ExprValue(name) : ExprValue(int32_t{0});
    if (setVariableValue(scriptSymbolHome(table, symbol), symbol, value) != 0) {
        scriptError("Error setting '%s' in getitem.", variable.c_str());
        return false;
    }
    return true;
}

} // namespace

// Null without a host, so callers must test it. Without windows insertitem and showallreq do
// nothing and go on, getitem stores 0, and edititem and showreq report 0.
ScriptWindows* scriptWindows() {
    Host* host = currentHost();
    return host ? host->scriptWindows() : nullptr;
}

// Reads "list;" or "list:category;" and opens the insert window. "Skills:Combat;" gives the list
// "Skills" and the category "Combat".
const char* executeInsertitem(ScriptContext& context, const char* position) {
    std::string text;
    char found = 0;
    position = scanToDelimiter(position, text, kScriptBufferSize, ";", &found);
    if (position == nullptr)
        return nullptr;
    // Quotes go before the expansion here, so any that the expansion brings in stay in the text;
    // readScriptArguments works the other way round.
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    if (!expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    std::string category;
    // The first colon splits the text, so further colons belong to the category. "Skills:" is an
    // error, but "Skills" alone passes an empty category to the window.
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
        category = trimWhiteSpace(std::string_view(text).substr(colon + 1));
        if (category.empty()) {
            scriptError("Missing category name after ':'");
            return nullptr;
        }
        // Cut only after the category has been copied out, because the rest of the text is lost
        // here.
        text.erase(colon);
    }
    const std::string listName = trimWhiteSpace(text);
    if (listName.empty()) {
        scriptError("Missing list name for insertitem");
        return nullptr;
    }
    CharacterSheet& sheet = *context.destination;
    SheetListRecord* list = findNamedList(&sheet, listName);
    if (list == nullptr)
        return nullptr;
    if (ScriptWindows* windows = scriptWindows())
        windows->insertItem(sheet, *list, category);
    return position;
}

// Accepts "list, variable;" or "title, list, variable;". The list may carry a category after a
// colon, as in insertitem.
const char* executeGetitem(ScriptContext& context, const char* position) {
    std::vector<std::string> arguments;
    position = readScriptArguments(context, position, arguments, "Missing ';' for getitem");
    if (position == nullptr)
        return nullptr;
    if (arguments.size() != 2 && arguments.size() != 3) {
        scriptError("getitem requires two or three arguments.");
        return nullptr;
    }
    const std::string title = arguments.size() == 3 ? arguments[0] : std::string();
    // Counting from the end finds the list in both forms: index 0 of two arguments, index 1 of
    // three.
    std::string listName = arguments[arguments.size() - 2];
    const std::string& variable = arguments.back();
    std::string category;
    if (const std::size_t colon = listName.find(':'); colon != std::string::npos) {
        category = trimWhiteSpace(std::string_view(listName).substr(colon + 1));
        if (category.empty()) {
            scriptError("Missing category name after ':' in getitem");
            return nullptr;
        }
        // The category was copied out above, so the list name can be overwritten with the part
        // before the colon.
        listName = trimWhiteSpace(std::string_view(listName).substr(0, colon));
    }
    if (listName.empty()) {
        scriptError("Missing list name for getitem");
        return nullptr;
    }
    CharacterSheet& sheet = *context.destination;
    SheetListRecord* list = findNamedList(&sheet, listName);
    if (list == nullptr)
        return nullptr;
    if (variable.empty()) {
        scriptError("Return variable for getitem missing.");
        return nullptr;
    }
    // The user picks from the data sheet's list that matches the sheet's list, so this must be
    // found before the window opens.
    DataSheetCategory* dataList = requireDataSheetListOf(sheet, *list);
    if (dataList == nullptr)
        return nullptr;
    std::string chosen;
    ScriptWindows* windows = scriptWindows();
    // With no windows the call is skipped, the name stays empty and the result counts as
    // cancelled.
    const bool ok = windows && windows->chooseItem(sheet, *dataList, category, title, chosen);
    return storeChosenName(context, variable, ok, chosen) ? position : nullptr;
}

// Opens the editor on the last item added, not on the item of an enclosing block, and stores 1 if
// the user confirmed and 0 if not.
const char* executeEdititem(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    std::string variable;
    position = scanToDelimiter(position, variable, kMaxVariableName + 1, ";");
    if (position == nullptr)
        return nullptr;
    ItemRecord* item = state.lastItemAdded;
    if (item == nullptr) {
        scriptError("No item to edit");
        return nullptr;
    }
    SheetListRecord* list = getItemList(*item);
    if (list == nullptr) {
        scriptError("Unable to edit item -- can't find parent list window.");
        return nullptr;
    }
    CharacterSheet& sheet = *context.destination;
    ScriptWindows* windows = scriptWindows();
    const bool confirmed = windows && windows->editItem(sheet, *list, *item);
    return setResultVariable(*context.table, trimWhiteSpace(variable), confirmed ? 1 : 0) ? position
                                                                                          : nullptr;
}

// Arguments are the directive, the result variable and then any number of flags. The flags are set
// on the last item added before the automatic items are added from it.
const char* executeAddautoitems(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    std::vector<std::string> arguments;
    position = readScriptArguments(context, position, arguments, "Missing ';' for getitem");
    if (position == nullptr)
        return nullptr;
    ItemRecord* item = state.lastItemAdded;
    if (item == nullptr) {
        scriptError("No item to edit");
        return nullptr;
    }
    // Pads to two so that the directive and the variable can be read by index; one left out is
    // then an empty string.
    arguments.resize(std::max<std::size_t>(arguments.size(), 2));
    std::string directive = arguments[0];
    if (directive.size() > kMaxDirective)
        directive.resize(kMaxDirective);
    std::string variable = arguments[1];
    if (variable.size() > kMaxVariableName)
        variable.resize(kMaxVariableName);
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        if (flag.size() > kMaxFlag)
            flag.resize(kMaxFlag);
        // Empty arguments are skipped, so a stray comma does no harm. Flags are set as they are
        // read, so those before an unknown name remain set when the statement stops.
        if (!flag.empty() && !setAutoItemFlag(*item, flag)) {
            scriptError("Unknown flag for addautoitems: %s", flag.c_str());
            return nullptr;
        }
    }
    SheetListRecord* list = getItemList(*item);
    if (list == nullptr) {
        scriptError("Unable to edit item -- can't find parent list window.");
        return nullptr;
    }
    CharacterSheet& sheet = *context.destination;
    // Null when the sheet has no view or the list has no box; the items are added all the same,
    // with only the selection left out.
    ItemListBox* listBox = sheet.view ? sheet.view->listBoxOfList(*list, false) : nullptr;
    bool cancelled = false;
    // When the item is a sublist it is also passed as the sublist for the new items; otherwise
    // null is passed there.
    const int added =
        addAutomaticItems(sheet, list, listBox, *item, item->isSublist() ? item : nullptr,
                          directive, nullptr, cancelled);
    // Puts the selection back on the item itself. A negative line means that the item has no
    // visible line to select.
    if (added >= 0 && listBox != nullptr && item->line >= 0)
        listBox->select(item->line);
    sheet.flags |= kSheetModified;
    // The variable gets 1 even when nothing was added, since a count of 0 is still success. It
    // gets 0 for a negative count or when the user cancelled.
    return setResultVariable(*context.table, variable, added >= 0 && !cancelled ? 1 : 0) ? position
                                                                                         : nullptr;
}

const char* executeCheckreq(ScriptContext& context, const char* position) {
    return runRequirementStatement(context, position, false);
}

const char* executeShowreq(ScriptContext& context, const char* position) {
    return runRequirementStatement(context, position, true);
}

// Checks the whole destination sheet and stores the answer under the given name.
const char* executeCheckallreq(ScriptContext& context, const char* position) {
    std::string variable;
    position = scanToDelimiter(position, variable, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    variable = trimWhiteSpace(variable);
    // A name that is too long is refused rather than cut, so the result can't land in a different
    // variable.
    if (variable.empty() || variable.size() > kMaxCheckAllName) {
        scriptError("Unable to read variable name for checkAllReq");
        return nullptr;
    }
    // Any nonzero answer becomes 1, so scripts can compare the variable with 1.
    const int satisfied = sheetRequirementsSatisfied(*context.destination) != 0 ? 1 : 0;
    return setResultVariable(*context.table, variable, satisfied) ? position : nullptr;
}

const char* executeShowallreq(ScriptContext& context, const char* position) {
    if (ScriptWindows* windows = scriptWindows())
        windows->showUnsatisfiedRequirements(*context.destination);
    return position;
}

// Shared by error and warning, with the code telling them apart. The text is expanded first, so
// the message can include the script's values.
const char* executeMessageStatement(ScriptContext& context, const char* position, int code) {
    ScriptRunState& state = scriptRunState();
    std::string text;
    position = scanToDelimiter(position, text, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    if (!expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    const bool isError = code == kScriptError;
    // The text is an argument of "%s" and not the format itself, so a percent sign in it, as in
    // "50% done", is shown as written.
    const int answer =
        showMessageCaption(nullptr, isError ? "Error" : "Warning",
                           kMessageOkCancel | kMessageExclamation, "%s", text.c_str());
    // An error ends the script whichever button is pressed; a warning ends it only on Cancel. The
    // flag records that the user has already been told, which the failures above leave unset.
    if (isError || answer == kAnswerCancel) {
        state.messageShown = true;
        return nullptr;
    }
    return position;
}
