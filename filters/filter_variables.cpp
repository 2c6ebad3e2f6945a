/*
 * Turns the name of a built-in filter variable into a value: a number such as the sheet's level or
 * the page, or text made from the sheet or from today's date. getBuiltinFilterVariable finds the
 * id of the name, answers the numbers itself and hands the other ids to builtinText;
 * builtinFilterVariableText wraps it for callers that want text. Dates go through formatShortDate,
 * which asks a replaceable pattern source, while today's date comes from a replaceable clock. Both
 * replacements are held in statics, so setting one changes what later calls get everywhere in the
 * program.
 */
#include "filters/filter_variables.h"

#include "core/file_version.h"
#include "core/line_ends.h"
#include "core/preferences.h"
#include "core/text_compare.h"
#include "expr/builtin_variables.h"
#include "filters/filter_run.h"
#include "filters/rtf_converter.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// id order is the order of the names.
constexpr std::array<std::string_view, 16> kBuiltinNames = {
    "blankcharsheet", "charsheetlevel", "checkrequirements", "currentversion",
    "date",           "datasheets",     "datecreated",       "detailshtml",
    "detailsrtf",     "detailstext",    "filename",          "gamesystem",
    "notes",          "pagenumber",     "ruleset",           "sheettype",
};

// findBuiltin returns an index into kBuiltinNames and the switches compare it with these
// constants, so a new name must enter both lists at the same place: "datecreated" stands at index
// 6 and kDateCreated is 6.
enum BuiltinId {
    kBlankCharsheet,
    kCharsheetLevel,
    kCheckRequirements,
    kCurrentVersion,
    kDate,
    kDataSheets,
    kDateCreated,
    kDetailsHtml,
    kDetailsRtf,
    kDetailsText,
    kFileName,
    kGameSystem,
    kNotes,
    kPageNumber,
    kRuleSet,
    kSheetType,
};

// A static inside the function is built on first use, so a setter may run during another file's
// static initialization. Empty until set.
ShortDatePatternSource& patternSource() {
    static ShortDatePatternSource source;
    return source;
}

FilterClock& installedClock() {
    static FilterClock installed;
    return installed;
}

// An installed clock replaces the system time entirely, its failure included: false from it is not
// followed by a try at the real time.
bool readToday(FilterDate& today) {
    if (installedClock())
        return installedClock()(today);
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return false;
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &now) != 0)
        return false;
#else
    if (!localtime_r(&now, &local))
        return false;
#endif
    // std::tm counts months from 0 and years from 1900, so month 2 and year 98 become 3 and 1998.
    today = {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
    return true;
}

// Rewrites a stored month/day/year in the current short-date pattern. Text after the third number
// is ignored, so "3/7/1998 10:15" gives 3, 7 and 1998. Anything else is returned as it stands, up
// to its first line feed and at most 31 characters.
std::string createdDate(const std::string& created) {
    int month = 0;
    int day = 0;
    int year = 0;
    if (std::sscanf(created.c_str(), "%d/%d/%d", &month, &day, &year) == 3)
        return formatShortDate(month, day, year);
    // Without a line feed find gives npos, the largest size, and the minimum falls to 31.
    return created.substr(0, std::min<std::size_t>(created.find('\n'), 31));
}

// Makes the text of the ids that getBuiltinFilterVariable does not answer as numbers. An empty
// string is a valid value; nullopt means that no value could be made, and the caller then reports
// the variable as not found.
std::optional<std::string> builtinText(CharacterSheet& sheet, int id) {
    switch (id) {
    case kDate: {
        FilterDate today;
        if (!readToday(today))
            today = {};
        // When no date could be read, the defaults of FilterDate stand in: 1/1/1997.
        return formatShortDate(today.month, today.day, today.year);
    }
    case kDataSheets: {
        std::string joined;
        for (const std::string& name : sheet.usedDataSheets) {
            if (!joined.empty())
                joined += ',';
            joined += name;
        }
        return joined;
    }
    case kDateCreated:
        return createdDate(sheet.created);
    case kDetailsHtml:
    case kDetailsText: {
        // Missing or empty details are an empty value, not a failure. RTF that does not parse
        // gives nullopt instead.
        if (!sheet.detailsText || sheet.detailsText->empty())
            return std::string();
        if (id == kDetailsHtml)
            return rtfToHtml(*sheet.detailsText);
        // A line break within a paragraph reads back as a lone carriage
        // return, which is no line end in a text file.
        std::optional<std::string> text = rtfToText(*sheet.detailsText);
        return text ? std::optional(withCrLfLineEnds(*text)) : std::nullopt;
    }
    case kDetailsRtf:
        return sheet.detailsText.value_or("");
    case kFileName:
        return sheet.title;
    case kGameSystem:
        return sheet.gameSystemName;
    case kNotes:
        // The sheet keeps its notes with bare line feeds; what a filter
        // writes is Windows text.
        return withCrLfLineEnds(sheet.notesText.value_or(""));
    case kRuleSet:
        return sheet.ruleSet ? *sheet.ruleSet : std::string();
    case kSheetType:
        return sheet.sheetType;
    default:
        return std::nullopt;
    }
}

int findBuiltin(const std::string& name) {
    for (std::size_t i = 0; i < kBuiltinNames.size(); ++i)
        if (equalTextNoCase(name, kBuiltinNames[i]))
            return static_cast<int>(i);
    return -1;
}

// Appends the number padded with zeros to the width, or nothing if it would pass the room: a date
// is never cut in the middle of a number. Width 2 turns 7 into "07"; width 1 leaves 12 as "12".
void appendNumber(std::string& out, std::size_t room, int width, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, number);
    if (out.size() + std::strlen(digits) <= room)
        out += digits;
}

} // namespace

// On a 0 return the value is left as it was. The blank-sheet flag, the requirements setting, the
// version and the page number need no sheet.
int getBuiltinFilterVariable(const FilterNames& names, const std::string& name, ExprValue& value) {
    CharacterSheet* sheet = names.sheet;
    const int id = findBuiltin(name);
    switch (id) {
    case kBlankCharsheet:
        value = ExprValue(int32_t{names.blankSheet});
        return 1;
    case kCharsheetLevel:
        if (!sheet)
            return 0;
        value = ExprValue(sheet->level);
        return 1;
    case kCheckRequirements:
        value = ExprValue(int32_t{preferences().checkReq});
        return 1;
    case kCurrentVersion:
        value = ExprValue(kCurrentFileVersion);
        return 1;
    case kPageNumber:
        value = ExprValue(int32_t{names.pageNumber});
        return 1;
    case -1:
        return 0;
    // The remaining ids are text and need a sheet, "date" included.
    default: {
        if (!sheet)
            return 0;
        std::optional<std::string> text = builtinText(*sheet, id);
        if (!text)
            return 0;
        value = ExprValue(std::move(*text));
        return 1;
    }
    }
}

// Gives none also for a known name whose value could not be made, for example a sheet variable
// without a sheet.
std::optional<std::string> builtinFilterVariableText(const FilterNames& names,
                                                     const std::string& name) {
    ExprValue value;
    if (!getBuiltinFilterVariable(names, name, value))
        return std::nullopt;
    if (value.isString())
        return value.string();
    char formatted[512];
    formatValue(value, formatted, sizeof formatted);
    return std::string(formatted);
}

std::string formatShortDate(int month, int day, int year) {
    char buffer[64];
    formatShortDate(buffer, sizeof buffer, month, day, year);
    return buffer;
}

void formatShortDate(char* buffer, std::size_t size, int month, int day, int year) {
    if (size == 0)
        return;
    std::string pattern = patternSource() ? patternSource()() : std::string();
    if (pattern.empty())
        pattern = "m/d/yy";
    pattern.resize(std::min<std::size_t>(pattern.size(), 31));
    // Years below 1900 count from 1900, so 97 becomes 1997 and 5 becomes 1905.
    if (year < 1900)
        year += 1900;
    // One byte is kept for the terminator. Since out never grows past the room, the copy and the
    // final zero stay inside the buffer.
    const std::size_t room = size - 1;
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        if (letter != 'd' && letter != 'm' && letter != 'y') {
            if (out.size() < room)
                out += pattern[i];
            ++i;
            continue;
        }
        // The length of a run of one letter picks the width. For 7 March 1998, "MM/dd/yyyy" gives
        // "03/07/1998" and "m/d/yy" gives "3/7/98". Three or more d or m still give a two-digit
        // number, not a name.
        std::size_t run = 0;
        while (i < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i])) == letter) {
            ++run;
            ++i;
        }
        if (letter == 'y')
            appendNumber(out, room, run >= 3 ? 4 : 2, run >= 3 ? year : year % 100);
        else
            appendNumber(out, room, run >= 2 ? 2 : 1, letter == 'd' ? day : month);
    }
    out.copy(buffer, out.size());
    buffer[out.size()] = '\0';
}

// Hands back the source it replaces, so a caller can restore it later.
ShortDatePatternSource setShortDatePatternSource(ShortDatePatternSource source) {
    return std::exchange(patternSource(), std::move(source));
}

FilterClock setFilterClock(FilterClock installed) {
    return std::exchange(installedClock(), std::move(installed));
}

void installBuiltinFilterVariables() {
    // The blank-sheet flag is read at each lookup, not once at installation, so formulas see its
    // current state.
    setBuiltinVariableLookup([](CharacterSheet* sheet, const std::string& name, ExprValue& value) {
        return getBuiltinFilterVariable({sheet, 0, blankCharSheetFlag()}, name, value);
    });
}
