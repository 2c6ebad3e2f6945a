#include "scripts/script_functions.h"

#include "core/text_compare.h"
#include "core/text_trim.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/item_find.h"

#include <cctype>
#include <chrono>

namespace {

constexpr std::size_t kMaxFunctionName = 63;
constexpr std::size_t kMaxArguments = 512;
constexpr std::size_t kMaxListName = 63;
constexpr std::size_t kMaxResult = 511;

int countItems(const ItemRecord* first) {
    int count = 0;
    for (const ItemRecord* item = first; item != nullptr; item = item->next.get())
        count += item->isSublist() ? countItems(item->firstChild.get()) : 1;
    return count;
}

SheetListRecord* findListArgument(CharacterSheet* sheet, const std::string& name) {
    if (name.empty() || name.size() > kMaxListName)
        return nullptr;
    return findListByName(sheet, name);
}

// inlist and insourcelist: "list, item".
bool listHoldsItem(CharacterSheet* sheet, const std::string& function, const std::string& arguments,
                   std::string& result) {
    const std::size_t comma = arguments.find(',');
    if (comma == std::string::npos) {
        scriptError("',' missing after list name in $+%s", function.c_str());
        return false;
    }
    const std::string listName = trimWhiteSpace(std::string_view(arguments).substr(0, comma));
    SheetListRecord* list = findListArgument(sheet, listName);
    if (list == nullptr) {
        scriptError("'%s' is not a list name.", listName.c_str());
        return false;
    }
    const std::string itemName = trimWhiteSpace(std::string_view(arguments).substr(comma + 1));
    if (itemName.empty()) {
        scriptError("Item name missing in $+%s", function.c_str());
        return false;
    }
    result = findItemByName(list->firstItem.get(), itemName, true) != nullptr ? "1" : "0";
    return true;
}

bool listCount(CharacterSheet* sheet, const std::string& arguments, std::string& result) {
    if (arguments.find(',') != std::string::npos) {
        scriptError("')' missing after list name in $+listCount");
        return false;
    }
    const std::string listName = trimWhiteSpace(arguments);
    SheetListRecord* list = findListArgument(sheet, listName);
    if (list == nullptr) {
        scriptError("'%s' is not a list name.", listName.c_str());
        return false;
    }
    result = std::to_string(countItems(list->firstItem.get()));
    return true;
}

std::string tickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return std::to_string(static_cast<unsigned long>(ms & 0xFFFFFFFF));
}

// The result of one function; false after a script error.
bool callFunction(ScriptContext& context, const std::string& name, const std::string& arguments,
                  std::string& result) {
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
    for (const char* later : {"randselect", "available", "value", "selectedIndex", "currentField",
                              "currentWindow", "date"}) {
        if (equalTextNoCase(name, later)) {
            scriptError("The function $+%s is not available in this version.", later);
            return false;
        }
    }
    scriptError("Unknown function: $+%s", name.c_str());
    return false;
}

// The argument text between "(" at position and its ")"; the position
// after the ")", or null.
const char* readArguments(const char* position, std::string& arguments) {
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
    out.clear();
    for (const char* p = in.c_str(); *p != '\0';) {
        if (p[0] != '$' || p[1] != '+') {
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
        if (out.size() + result.size() > size - 1) {
            scriptError("Expression overflow");
            return 0;
        }
        out += result;
    }
    return 1;
}
