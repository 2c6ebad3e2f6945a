/*
 * Replaces each "$+" call in an expression text by its result, in one pass from left to right. For
 * a call, the name is read, the text between its parentheses gathered, and the function chosen by
 * name; the result goes to the output and is not scanned again, nor are calls inside arguments
 * expanded. Lists are looked up in the destination sheet, except for insourcelist, which asks the
 * source sheet. A function that fails ends the whole expansion, and the output then holds only the
 * part done so far.
 */
#include "scripts/script_functions.h"

#include "core/text_compare.h"
#include "core/text_trim.h"
#include "sheet/character_sheet.h"
#include "sheet/item_find.h"

#include "core/dice.h"
#include "items/random_pick.h"
#include "itemtree/item_list_box.h"
#include "itemtree/sheet_view.h"
#include "scripts/named_list.h"
#include "scripts/script_windows.h"
#include "sheet/game_systems.h"
#include "valuation/option_values.h"

#include <cctype>
#include <chrono>
#include <ctime>

namespace {

// The limits act differently: a function name or an argument text that is too long ends the
// expansion with an error, while a result that is too long is cut to kMaxResult.
constexpr std::size_t kMaxFunctionName = 63;
constexpr std::size_t kMaxArguments = 512;
constexpr std::size_t kMaxListName = 63;
constexpr std::size_t kMaxResult = 511;

// A sublist counts as what it holds, not as an entry itself: a sword and a sublist with a rope and
// a lamp make 3, and an empty sublist adds 0.
int countItems(const ItemRecord* first) {
    int count = 0;
    for (const ItemRecord* item = first; item != nullptr; item = item->next.get())
        count += item->isSublist() ? countItems(item->firstChild.get()) : 1;
    return count;
}

// None after the script error; a name over kMaxListName characters names no
// list.
SheetListRecord* findListArgument(CharacterSheet* sheet, const std::string& name) {
    return findNamedList(name.size() > kMaxListName ? nullptr : sheet, name);
}

// The list named by the function's only argument; none after the script
// error.
SheetListRecord* onlyListArgument(CharacterSheet* sheet, const char* function,
                                  const std::string& arguments) {
    // A comma would begin a second argument, which these functions do not take, so it is refused
    // and not read as part of the list name.
    if (arguments.find(',') != std::string::npos) {
        scriptError("')' missing after list name in $+%s", function);
        return nullptr;
    }
    return findListArgument(sheet, trimWhiteSpace(arguments));
}

// The function's arguments "list, item"; false after the script error.
bool listAndItemArguments(CharacterSheet* sheet, const char* function, const std::string& arguments,
                          SheetListRecord*& list, std::string& itemName) {
    // Only the first comma divides, so an item name may hold others: "Gear, Rope, silk" asks for
    // "Rope, silk" in Gear.
    const std::size_t comma = arguments.find(',');
    if (comma == std::string::npos) {
        scriptError("',' missing after list name in $+%s", function);
        return false;
    }
    list = findListArgument(sheet, trimWhiteSpace(std::string_view(arguments).substr(0, comma)));
    if (list == nullptr)
        return false;
    itemName = trimWhiteSpace(std::string_view(arguments).substr(comma + 1));
    if (itemName.empty()) {
        scriptError("Item name missing in $+%s", function);
        return false;
    }
    return true;
}

// inlist and insourcelist: "list, item".
bool listHoldsItem(CharacterSheet* sheet, const char* function, const std::string& arguments,
                   std::string& result) {
    SheetListRecord* list = nullptr;
    std::string itemName;
    if (!listAndItemArguments(sheet, function, arguments, list, itemName))
        return false;
    // An item that is not there is an answer, "0", and not an error; only a bad list or a missing
    // item name stops the script.
    result = findItemByName(list->firstItem.get(), itemName, true) != nullptr ? "1" : "0";
    return true;
}

bool listCount(CharacterSheet* sheet, const std::string& arguments, std::string& result) {
    SheetListRecord* list = onlyListArgument(sheet, "listCount", arguments);
    if (list == nullptr)
        return false;
    result = std::to_string(countItems(list->firstItem.get()));
    return true;
}

// "list.sublist.sublist": an item picked at random, by weight, from the
// list's data-sheet list or the sublist named inside it.
bool randomSelection(CharacterSheet* sheet, const std::string& arguments, std::string& result) {
    const std::size_t dot = arguments.find('.');
    // Without a dot, substr takes the whole text as the list name, the loop below does not run,
    // and the pick is made from the top of the data-sheet list.
    const std::string listName = trimWhiteSpace(std::string_view(arguments).substr(0, dot));
    SheetListRecord* list = findListArgument(sheet, listName);
    if (list == nullptr)
        return false;
    DataSheetCategory* category = requireDataSheetListOf(*sheet, *list);
    if (category == nullptr)
        return false;
    ItemRecord* chain = category->firstItem.get();
    // Each turn goes one sublist deeper. For "Gear.Weapons.Swords" the dots are at 4 and 12: the
    // first turn takes 7 characters from 5, "Weapons"; the second finds no further dot, takes the
    // rest, "Swords", and ends the loop.
    for (std::size_t at = dot; at != std::string::npos;) {
        const std::size_t end = arguments.find('.', at + 1);
        const std::string name =
            trimWhiteSpace(std::string_view(arguments).substr(at + 1, end - at - 1));
        // Only the entries of the present level are compared, not those inside their sublists, and
        // the first with the name decides.
        ItemRecord* found = chain;
        while (found != nullptr && !equalTextNoCase(textOrEmpty(found->name), name))
            found = found->next.get();
        if (found == nullptr) {
            scriptError("Can't find sublist '%s'", name.c_str());
            return false;
        }
        if (!found->isSublist()) {
            scriptError("'%s' is not a sublist", name.c_str());
            return false;
        }
        chain = found->firstChild.get();
        at = end;
    }
    const ItemRecord* picked = selectRandomItem(category->firstItem.get(), chain, nullptr, false,
                                                nullptr, [] { return randomNumber(); });
    if (picked == nullptr) {
        scriptError("Cannot find an item at random");
        return false;
    }
    result = textOrEmpty(picked->name);
    return true;
}

// "list, item": whether the list's data-sheet list has the item.
bool availableInDataList(CharacterSheet* sheet, const std::string& arguments, std::string& result) {
    SheetListRecord* list = nullptr;
    std::string itemName;
    if (!listAndItemArguments(sheet, "available", arguments, list, itemName))
        return false;
    DataSheetCategory* category = requireDataSheetListOf(*sheet, *list);
    if (category == nullptr)
        return false;
    ItemRecord* first = category->firstItem.get();
    // These are the first two searches executeAdd makes for its pattern, in the same data-sheet
    // list, so "1" means that an add of this name would find one. A name that only its third
    // search, for sublists, finds gives "0".
    const bool found = findItemByName(first, itemName, false) != nullptr ||
                       findItemByNameOrSource(first, itemName) != nullptr;
    result = found ? "1" : "0";
    return true;
}

// "list.item, field": a field of an item of the list's data-sheet list.
bool dataListFieldValue(CharacterSheet* sheet, const std::string& arguments, std::string& result) {
    const std::size_t dot = arguments.find('.');
    if (dot == std::string::npos) {
        scriptError("'.' missing after list name in $+value");
        return false;
    }
    const std::string listName = trimWhiteSpace(std::string_view(arguments).substr(0, dot));
    SheetListRecord* list = findListArgument(sheet, listName);
    if (list == nullptr)
        return false;
    DataSheetCategory* category = requireDataSheetListOf(*sheet, *list);
    if (category == nullptr)
        return false;
    // The search starts at the dot, so the comma found ends the item name. In "Gear.Rope, cost"
    // the dot is at 4 and the comma at 9, which gives the 4 characters "Rope" and then the field
    // "cost".
    const std::size_t comma = arguments.find(',', dot);
    const std::string itemName =
        trimWhiteSpace(std::string_view(arguments).substr(dot + 1, comma - dot - 1));
    if (itemName.empty()) {
        scriptError("Item name missing in $+value");
        return false;
    }
    const std::string fieldName =
        comma == std::string::npos ? std::string()
                                   : trimWhiteSpace(std::string_view(arguments).substr(comma + 1));
    if (fieldName.empty()) {
        scriptError("Field name missing in $+value");
        return false;
    }
    result.clear();
    const ItemRecord* item = findItemByName(category->firstItem.get(), itemName, false);
    // An unknown item or a field that cannot be read gives an empty text and lets the script go
    // on. The second clear drops whatever a failed read may have put into result.
    if (item != nullptr && !getItemFieldText(item, fieldName, result))
        result.clear();
    return true;
}

bool selectedIndex(CharacterSheet* sheet, const std::string& arguments, std::string& result) {
    SheetListRecord* list = onlyListArgument(sheet, "selectedIndex", arguments);
    if (list == nullptr)
        return false;
    const ItemListBox* listBox = sheet->view ? sheet->view->listBoxOfList(*list, false) : nullptr;
    const int line = listBox != nullptr ? listBox->currentLine() : -1;
    result = std::to_string(line >= 0 ? line + 1 : -1);
    return true;
}

std::string shortDate() {
    const std::time_t now = std::time(nullptr);
    char text[64] = "";
    // localtime gives null when it cannot convert the time; the text then stays empty.
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%m/%d/%Y", local);
    return text;
}

std::string tickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The steady clock does not jump when the system time is set, but its starting point is
    // arbitrary, so only differences between two counts mean something. The mask keeps 32 bits, so
    // the count starts again from 0 after about 49.7 days.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return std::to_string(static_cast<unsigned long>(ms & 0xFFFFFFFF));
}

// The result of one function; false after a script error.
bool callFunction(ScriptContext& context, const std::string& name, const std::string& arguments,
                  std::string& result) {
    // Names are compared without regard to case. Functions that need no arguments, such as
    // tickcount and date, ignore what stands between their parentheses, though the caller still
    // requires these.
    if (equalTextNoCase(name, "inlist"))
        return listHoldsItem(context.destination, "inlist", arguments, result);
    if (equalTextNoCase(name, "insourcelist"))
        return listHoldsItem(context.source, "insourcelist", arguments, result);
    if (equalTextNoCase(name, "listCount"))
        return listCount(context.destination, arguments, result);
    if (equalTextNoCase(name, "tickcount")) {
        result = tickCount();
        return true;
    }
    if (equalTextNoCase(name, "randselect"))
        return randomSelection(context.destination, arguments, result);
    if (equalTextNoCase(name, "available"))
        return availableInDataList(context.destination, arguments, result);
    if (equalTextNoCase(name, "value"))
        return dataListFieldValue(context.destination, arguments, result);
    if (equalTextNoCase(name, "selectedIndex"))
        return selectedIndex(context.destination, arguments, result);
    if (equalTextNoCase(name, "date")) {
        result = shortDate();
        return true;
    }
    // Without such a window the run ends, and without a message.
    if (equalTextNoCase(name, "currentField"))
        return scriptWindows() != nullptr &&
               scriptWindows()->focusedFieldName(*context.destination, result);
    if (equalTextNoCase(name, "currentWindow"))
        return scriptWindows() != nullptr &&
               scriptWindows()->activeWindowName(*context.destination, result);
    scriptError("Unknown function: $+%s", name.c_str());
    return false;
}

// The argument text between "(" at position and its ")"; the position
// after the ")", or null.
const char* readArguments(const char* position, std::string& arguments) {
    // The depth starts at 1 for the parenthesis at position, so inner pairs stay in the text:
    // "(Rope (silk), x)" gives "Rope (silk), x". A missing ")" and a text over the limit both give
    // null, and the caller reports them alike.
    int depth = 1;
    arguments.clear();
    for (++position; *position != '\0'; ++position) {
        if (*position == '(')
            ++depth;
        else if (*position == ')' && --depth == 0)
            return arguments.size() <= kMaxArguments ? position + 1 : nullptr;
        arguments += *position;
    }
    return nullptr;
}

} // namespace

int expandScriptFunctions(ScriptContext& context, const std::string& in, std::string& out,
                          std::size_t size) {
    // The output is emptied before the input is read, so in and out must be different strings. The
    // size must be at least 1, as size - 1 would wrap round at 0.
    out.clear();
    for (const char* p = in.c_str(); *p != '\0';) {
        if (p[0] != '$' || p[1] != '+') {
            // Plain characters beyond the limit are dropped without a message, unlike a function
            // result that does not fit, which is an error. A "$" without "+" after it is copied
            // like other text.
            if (out.size() < size - 1)
                out += *p;
            ++p;
            continue;
        }
        p += 2;
        std::string name;
        while (std::isalnum(static_cast<unsigned char>(*p)) != 0 || *p == '_')
            name += *p++;
        if (name.empty() || name.size() > kMaxFunctionName) {
            scriptError("Couldn't read function after $+");
            return 0;
        }
        std::string result;
        // This name takes no parentheses, so it is handled before the test for "(". A "(" after it
        // is copied as plain text.
        if (equalTextNoCase(name, "canceled")) {
            result = scriptRunState().progressCancelled ? "1" : "0";
        } else {
            if (*p != '(') {
                scriptError("Missing '(' after $+%s", name.c_str());
                return 0;
            }
            std::string arguments;
            p = readArguments(p, arguments);
            if (p == nullptr) {
                scriptError("Bad arguments for $+%s", name.c_str());
                return 0;
            }
            if (!callFunction(context, name, arguments, result))
                return 0;
        }
        if (result.size() > kMaxResult)
            result.resize(kMaxResult);
        // A result goes in whole or not at all, since part of one would change the expression's
        // meaning. With size 10 and 6 characters written, a result of 3 fits and one of 4 ends the
        // expansion.
        if (out.size() + result.size() > size - 1) {
            scriptError("Expression overflow");
            return 0;
        }
        out += result;
    }
    return 1;
}
