/*
 * Turns an "@name" of a formula into a value in two steps: findAtPropertyIndex maps the name to an
 * id, and getItemProperty reads that id from an item or its current option. The names, ids and
 * hash slots are constant tables built at compile time from a hand-written list plus the flag
 * rows, and static assertions hold the rules that the search relies on. Flag ids follow the
 * hand-written ones, so a flag is read by its index, while other ids go through a switch that
 * passes unhandled ones to the option properties. The reader installed for the blank-sheet flag is
 * the only state that changes at run time.
 */
#include "valuation/item_properties.h"

#include "core/folded_names.h"
#include "core/preferences.h"
#include "core/text_compare.h"
#include "core/whole_word.h"
#include "sheet/character_sheet.h"
#include "sheet/item_flag_table.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/chain_batch.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_values.h"
#include "valuation/line_format.h"
#include "valuation/option_lookup.h"
#include "valuation/option_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Keeps the one reader pointer that setBlankSheetFlagReader writes and getItemProperty calls. It
// is returned by reference so that the setter can assign through the call.
BlankSheetFlagReader& blankSheetFlagReader() {
    static BlankSheetFlagReader reader = nullptr;
    return reader;
}

// The order of the named ids is free, since kOwnProperties pairs each name with its id.
// kFirstFlagProperty must stay last: flag ids are counted up from it, and an id added after it
// would collide with the first flag.
enum PropertyId : int {
    kAdj,
    kAlias,
    kAtDefault,
    kAutoId,
    kAutoItems,
    kAutoParent,
    kBaseCost,
    kBaseValue,
    kBlankCharSheet,
    kBonus,
    kCategory,
    kCheckExp,
    kCheckRequirements,
    kChildCost,
    kClass,
    kCost,
    kDefault,
    kDsid,
    kExp,
    kFilename,
    kFormat,
    kFormula,
    kIndent,
    kItem,
    kLevel,
    kListIndex,
    kLookupArray,
    kName,
    kNChildren,
    kNotes,
    kOptExp,
    kOption,
    kOptions,
    kOptKeepValue,
    kOptName,
    kOptNumberValue,
    kOptQualifier,
    kOptRawType,
    kOptRawValue,
    kOptTextValue,
    kOptType,
    kOptValue,
    kOrigList,
    kOrigName,
    kParent,
    kPrereq,
    kSFormat,
    kSublist,
    kVarName,
    // One id for each property of sheet/item_flags.def, in its order.
    kFirstFlagProperty,
};

struct PropertyName {
    const char* name;
    int id;
};

// The properties that are no flag or field of an item.
constexpr PropertyName kOwnProperties[] = {
    {"adj", kAdj},
    {"alias", kAlias},
    {"atdefault", kAtDefault},
    {"autoID", kAutoId},
    {"autoitems", kAutoItems},
    {"autoParent", kAutoParent},
    {"basecost", kBaseCost},
    {"basevalue", kBaseValue},
    {"blankcharsheet", kBlankCharSheet},
    {"bonus", kBonus},
    {"category", kCategory},
    {"checkexp", kCheckExp},
    {"checkrequirements", kCheckRequirements},
    {"childcost", kChildCost},
    {"class", kClass},
    {"cost", kCost},
    {"default", kDefault},
    {"defaultValue", kDefault},
    {"dsid", kDsid},
    {"exp", kExp},
    {"filename", kFilename},
    {"format", kFormat},
    {"formula", kFormula},
    {"indent", kIndent},
    {"item", kItem},
    {"level", kLevel},
    {"listindex", kListIndex},
    {"lookuparray", kLookupArray},
    {"name", kName},
    {"nchildren", kNChildren},
    {"notes", kNotes},
    {"optexp", kOptExp},
    {"option", kOption},
    {"options", kOptions},
    {"optkeepvalue", kOptKeepValue},
    {"optname", kOptName},
    {"optnumbervalue", kOptNumberValue},
    {"optqualifier", kOptQualifier},
    {"optrawtype", kOptRawType},
    {"optrawvalue", kOptRawValue},
    {"opttextvalue", kOptTextValue},
    {"opttype", kOptType},
    {"optvalue", kOptValue},
    {"origlist", kOrigList},
    {"origname", kOrigName},
    {"parent", kParent},
    {"prereq", kPrereq},
    {"sformat", kSFormat},
    {"sublist", kSublist},
    {"varname", kVarName},
};

// The rows of sheet/item_flags.def that formulas read.
constexpr auto kFlagProperties = [] {
    // The count has to be a constant of its own because it sizes the array below. Rows with an
    // empty property name are left out here and in the loop, and both tests must stay the same or
    // the array would be overrun or end in null pointers.
    constexpr auto count =
        std::count_if(std::begin(kItemFlagRows), std::end(kItemFlagRows),
                      [](const ItemFlagRow& row) { return *row.property != '\0'; });
    // The position in this array is the flag's id less kFirstFlagProperty. getItemProperty indexes
    // it that way, so the array must keep the order in which kProperties numbered it.
    std::array<const ItemFlagRow*, count> rows{};
    auto next = rows.begin();
    for (const ItemFlagRow& row : kItemFlagRows)
        if (*row.property != '\0')
            *next++ = &row;
    return rows;
}();

// All names, sorted for the binary search. Names of ASCII letters sort the
// same by folded bytes as by compareTextNoCase, which the search uses.
constexpr auto kProperties = [] {
    // One entry for each name, not for each id: "default" and "defaultValue" are two entries with
    // the same id.
    std::array<PropertyName, std::size(kOwnProperties) + kFlagProperties.size()> all{};
    auto next = std::copy(std::begin(kOwnProperties), std::end(kOwnProperties), all.begin());
    // With 49 named ids, numbered 0 to 48, the first flag row gets id 49 and the next one 50.
    for (std::size_t i = 0; i < kFlagProperties.size(); ++i)
        *next++ = {kFlagProperties[i]->property, kFirstFlagProperty + static_cast<int>(i)};
    // Ids travel with their names, so sorting changes only where a name is found, never which
    // property it means.
    std::sort(all.begin(), all.end(), [](const PropertyName& a, const PropertyName& b) {
        return compareFoldedNames(a.name, b.name) < 0;
    });
    return all;
}();

// Checks what findAtPropertyIndex takes for granted. Letters alone let a name of letters be
// settled by the hash slots without the binary search. Strictly ascending neighbours prove both
// the sort order and that no two names are equal without case; of two equal names, a lookup could
// reach only one.
constexpr bool propertyNamesAreLettersAndDistinct() {
    for (std::size_t i = 0; i < kProperties.size(); ++i) {
        for (const char* c = kProperties[i].name; *c; ++c)
            if (foldAsciiLetter(*c) < 'a' || foldAsciiLetter(*c) > 'z')
                return false;
        if (i > 0 && compareFoldedNames(kProperties[i - 1].name, kProperties[i].name) >= 0)
            return false;
    }
    return true;
}
static_assert(propertyNamesAreLettersAndDistinct());

// The names of kProperties placed by their folded hash, for names of
// letters: every item of a list looks its names up again.
constexpr std::size_t kPropertySlotCount = 256;
// Fewer than 128 of the 256 slots are taken, which keeps probe runs short and leaves empty slots.
// The probing loops here and in findAtPropertyIndex have no other guarantee of ending.
static_assert(kProperties.size() < kPropertySlotCount / 2);
constexpr auto kPropertySlots = [] {
    std::array<short, kPropertySlotCount> slots{};
    // Empty is -1 because 0 is a valid index into kProperties.
    std::fill(slots.begin(), slots.end(), short{-1});
    for (std::size_t i = 0; i < kProperties.size(); ++i) {
        // Collisions move to the next slot and wrap round: if two names both hash to 255, the
        // second one goes to slot 0 when that is empty. The lookup must step in the same way, or
        // it would stop at an empty slot before reaching a displaced name.
        std::size_t at = hashFoldedName(kProperties[i].name) % kPropertySlotCount;
        while (slots[at] >= 0)
            at = (at + 1) % kPropertySlotCount;
        slots[at] = static_cast<short>(i);
    }
    return slots;
}();
// The views carry lengths measured at compile time, so a lookup need not measure the C string
// again for each comparison.
constexpr auto kPropertyNameViews = [] {
    std::array<std::string_view, kProperties.size()> names{};
    for (std::size_t i = 0; i < kProperties.size(); ++i)
        names[i] = kProperties[i].name;
    return names;
}();
// Keeps the largest flag id below kUnknownItemProperty. With the first flag at 49 and the unknown
// id at 61, there is room for 12 flag rows; a thirteenth, or one more named id beside 12 rows,
// stops the build until the constant is raised.
static_assert(kFirstFlagProperty + kFlagProperties.size() <= kUnknownItemProperty);

// Flags reach formulas as the integers 1 and 0, so they can be used in arithmetic.
ExprValue flagValue(bool on) {
    return ExprValue(int32_t{on ? 1 : 0});
}

ExprValue textValue(const ItemText& text) {
    return ExprValue(textOrEmpty(text));
}

// The value of the item's variable with the bonus taken off; an integer
// loses the bonus truncated toward zero.
ExprValue baseValue(const ItemRecord& item) {
    // An item without a value variable reads as integer 0, not as its own value field.
    if (!item.valueVariable)
        return ExprValue(int32_t{0});
    const ExprSymbol& variable = *item.valueVariable;
    const ExprValue& value = variable.value;
    // A value of 15 with bonus 2.7 gives 15 - 2 = 13, and with bonus -2.7 it gives 15 + 2 = 17, so
    // the result stays an integer.
    if (value.isInteger())
        return ExprValue(static_cast<int32_t>(value.integer() -
                                              static_cast<int32_t>(std::trunc(variable.bonus))));
    // A real loses the whole bonus: 15.5 with bonus 2.7 gives 12.8. A value of any other type has
    // nothing to subtract from and is returned as it is.
    if (value.isReal())
        return ExprValue(value.real() - variable.bonus);
    return value;
}

// Builds the text on a copy, so the stored adjustments stay as written. The word "v" has to become
// the variable's name before the references are expanded, because the expansion works on the
// finished text. On failure value is left untouched.
int adjustmentText(ItemRecord& item, ExprValue& value) {
    std::string text = textOrEmpty(item.extras().adjustments);
    if (hasText(item.varName))
        replaceWholeWord(text, "v", *item.varName);
    if (!expandItemFormula(item, text))
        return 0;
    value = ExprValue(std::move(text));
    return 1;
}

// Formats the line afresh at each read. The columns are required by the call but dropped here;
// only the text goes back. An item without a sheet is formatted with a null sheet and a null game
// system.
ExprValue listLine(ItemRecord& item) {
    std::vector<LineColumn> columns;
    std::string text;
    CharacterSheet* sheet = item.sheet;
    formatListLine(sheet, sheet ? sheet->gameSystem : nullptr, &item, columns,
                   chooseLineFormat(item, false), text, LineRect{}, 1, false);
    return ExprValue(std::move(text));
}

// Counts direct children only; the children of a nested sublist are not included.
int countChildren(const ItemRecord& item) {
    int count = 0;
    for (const ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
        ++count;
    return count;
}

// The properties of the current option; 0 without one.
int getOptionProperty(ItemRecord& item, const OptionRecord* option, int id, ExprValue& value) {
    // Answered before the null test, so without an option it reads as 0 instead of being
    // unavailable like the other option properties.
    if (id == kOptKeepValue) {
        value = flagValue(option && (option->optionFlags & kOptionKeepOld));
        return 1;
    }
    if (!option)
        return 0;
    std::string text;
    std::string label;
    // Shared by the cases that need the resolved value, and called only inside them, so that
    // reading a name or a raw value neither pays for a resolution nor fails with it. One call
    // fills both text and label.
    auto resolve = [&]() {
        return resolveOptionValue(&item, option->kind,
                                  option->itemRef ? option->itemRef->c_str() : nullptr,
                                  textOrEmpty(option->value), &text, &label, nullptr, nullptr);
    };
    switch (id) {
    case kOptExp:
        if (!expandAdjustmentOptionText(item, *option, text))
            return 0;
        value = ExprValue(std::move(text));
        return 1;
    case kOption: {
        if (!resolve())
            return 0;
        std::string line;
        if (!describeOptionWithCost(item, *option, text, line, false))
            return 0;
        value = ExprValue(std::move(line));
        return 1;
    }
    case kOptName:
        value = textValue(option->name);
        return 1;
    case kOptNumberValue:
    case kOptTextValue:
        if (!resolve())
            return 0;
        // Both properties come from the same resolution, and both are returned as text, the
        // numeric one included.
        value = ExprValue(id == kOptNumberValue ? text : label);
        return 1;
    case kOptQualifier:
        // A missing qualifier reads as integer 0, not as empty text, so the type of the result
        // depends on whether there is one.
        value = option->qualifier ? ExprValue(*option->qualifier) : ExprValue(int32_t{0});
        return 1;
    case kOptRawType: {
        const char* keyword = optionKindKeyword(*option);
        if (!keyword)
            return 0;
        value = ExprValue(keyword);
        return 1;
    }
    case kOptRawValue:
        value = textValue(option->value);
        return 1;
    case kOptType:
        value = ExprValue(optionKindDisplayName(*option));
        return 1;
    case kOptValue:
        return getOptionTextAndValue(item.sheet, &item, *option, text, value);
    // Reached with an option by ids that neither switch knows, kUnknownItemProperty among them, so
    // an unknown name simply reads as unavailable.
    default:
        return 0;
    }
}

} // namespace

int findAtPropertyIndex(std::string_view name) {
    // Every property name is ASCII letters, and such names match by folded
    // bytes as the full comparison matches them; formulas and filters look
    // names up for every item, so the common case stays cheap.
    const bool letters = std::all_of(name.begin(), name.end(), [](char c) {
        // An empty name passes this test as well; it equals no property name, so the probing ends
        // at an empty slot.
        return foldAsciiLetter(c) >= 'a' && foldAsciiLetter(c) <= 'z';
    });
    if (letters) {
        // Probes from the hashed slot until the name or an empty slot turns up. An empty slot
        // proves the name absent, because building the table would have used that slot for it.
        for (std::size_t at = hashFoldedName(name) % kPropertySlotCount;;
             at = (at + 1) % kPropertySlotCount) {
            const short index = kPropertySlots[at];
            if (index < 0)
                return kUnknownItemProperty;
            // A shared slot does not mean a shared name, so the names themselves are compared
            // before the id is returned.
            if (equalFoldedNames(kPropertyNameViews[static_cast<std::size_t>(index)], name))
                return kProperties[static_cast<std::size_t>(index)].id;
        }
    }
    // Names with any character other than an ASCII letter come here. The search relies on
    // kProperties being sorted in the order of compareTextNoCase.
    auto found = std::lower_bound(kProperties.begin(), kProperties.end(), name,
                                  [](const PropertyName& entry, std::string_view key) {
                                      return compareTextNoCase(entry.name, key) < 0;
                                  });
    // lower_bound gives the first entry not less than the name, which may be a different name or
    // the end, so equality has to be tested separately.
    if (found == kProperties.end() || !equalTextNoCase(found->name, name))
        return kUnknownItemProperty;
    return found->id;
}

// Returns 1 with value filled, or 0 with value left as the caller passed it. The item is not const
// because some properties are computed through calls that take it as modifiable.
int getItemProperty(ItemRecord& item, const OptionRecord* option, int id, ExprValue& value) {
    // Flags are settled by index before the switch. The upper bound keeps kUnknownItemProperty and
    // other ids past the table from indexing it.
    if (id >= kFirstFlagProperty && id - kFirstFlagProperty < std::ssize(kFlagProperties)) {
        value =
            ExprValue(int32_t{itemFlagBits(item, kFlagProperties[id - kFirstFlagProperty]->bits)});
        return 1;
    }
    switch (id) {
    case kAdj:
        return adjustmentText(item, value);
    case kAlias:
        value = textValue(item.extras().alias);
        return 1;
    case kAtDefault:
        // Either of two flags, kept in separate flag words, is enough.
        value = flagValue(item.hasFlag2(kItem2DefBased) || item.hasFlag(kItemUseDefault));
        return 1;
    case kAutoId:
        value = ExprValue(item.extras().autoId);
        return 1;
    case kAutoItems:
        value = textValue(item.extras().autoItems);
        return 1;
    case kAutoParent:
        value = ExprValue(item.extras().autoParent);
        return 1;
    case kBaseCost:
        // This is the item's own cost field, whereas "@cost" below reads totalCost.
        value = ExprValue(item.cost);
        return 1;
    case kBaseValue:
        value = baseValue(item);
        return 1;
    case kBlankCharSheet:
        // The first call tests the pointer, the second fetches it again and its trailing
        // parentheses run the reader. With no reader set, the flag reads as 0.
        value = ExprValue(int32_t{blankSheetFlagReader() ? blankSheetFlagReader()() : 0});
        return 1;
    case kBonus:
        value = item.valueVariable ? ExprValue(item.valueVariable->bonus) : ExprValue(int32_t{0});
        return 1;
    case kCategory:
        value = textValue(item.category);
        return 1;
    case kCheckExp:
        value = textValue(item.extras().checkExp);
        return 1;
    case kCheckRequirements:
        value = flagValue(preferences().checkReq);
        return 1;
    case kChildCost:
        value = ExprValue(item.extras().childrenTotal);
        return 1;
    case kClass:
        value = textValue(item.extras().className);
        return 1;
    case kCost:
        value = ExprValue(item.totalCost);
        return 1;
    case kDefault:
        value = textValue(item.extras().defaultText);
        return 1;
    case kDsid:
        value = ExprValue(item.dataSheetId);
        return 1;
    case kExp:
        value = textValue(item.levelText);
        return 1;
    case kFilename:
        value = ExprValue(item.sheet ? item.sheet->title : std::string());
        return 1;
    case kFormat:
        value = textValue(item.extras().format);
        return 1;
    case kFormula:
        value = textValue(item.costFormula);
        return 1;
    case kIndent:
        value = ExprValue(item.depth);
        return 1;
    case kItem:
        value = listLine(item);
        return 1;
    case kLevel:
        value = item.value;
        // Passed on with its own type, so "@level" may be an integer, a real or text.
        return 1;
    case kListIndex:
        // chainIndex counts from 0 and formulas count from 1, so the first record of a chain reads
        // as 1.
        value = ExprValue(static_cast<int32_t>(chainIndex(item) + 1));
        return 1;
    case kLookupArray:
        value = textValue(item.extras().lookupArray);
        return 1;
    case kName:
        value = textValue(item.name);
        return 1;
    case kNChildren:
        value = ExprValue(static_cast<int32_t>(countChildren(item)));
        return 1;
    case kNotes:
        value = textValue(item.notes);
        return 1;
    case kOptions:
        value = ExprValue(static_cast<int32_t>(countPrintableOptions(item)));
        return 1;
    case kOrigList:
        value = textValue(item.extras().sourceCategory);
        return 1;
    case kOrigName:
        // An item without a recorded source name reports its present name.
        value = textValue(hasText(item.extras().sourceName) ? item.extras().sourceName : item.name);
        return 1;
    case kParent:
        // Only a record with a parent has this property; one at list level returns 0 rather than
        // an empty text.
        if (!item.parent)
            return 0;
        value = textValue(item.parent->name);
        return 1;
    case kPrereq:
        value = item.requirement ? ExprValue(*item.requirement) : ExprValue(int32_t{0});
        return 1;
    case kSFormat:
        value = textValue(item.extras().shortFormat);
        return 1;
    case kSublist:
        value = flagValue(item.isSublist());
        return 1;
    case kVarName:
        value = textValue(item.varName);
        return 1;
    default:
        // Option ids have no case above, so they arrive here together with unknown ids.
        return getOptionProperty(item, option, id, value);
    }
}

// Replaces any earlier reader; passing null makes the flag read as 0 again.
void setBlankSheetFlagReader(BlankSheetFlagReader reader) {
    blankSheetFlagReader() = reader;
}
