/*
 * Checks what names written with @ give in formulas, filter runs and item properties, and how
 * short dates are written. The formula tests install the lookup, then evaluate against a symbol
 * table whose owner points back to the sheet. Lookup, clock, date pattern and blank sheet flag
 * live outside the sheet and outlast a test, so a test that replaces the clock or the pattern puts
 * the former one back.
 */
#include "filters/filter_variables.h"

#include "expr/builtin_variables.h"
#include "expr/compiler.h"
#include "expr/disassembler.h"
#include "expr/expr_eval.h"
#include "filters/filter_run.h"
#include "filters/filters_seams.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/item_properties.h"

#include <gtest/gtest.h>

TEST(FilterVariablesTest, OnceInstalledTheyAnswerAtNamesInFormulas) {
    installBuiltinFilterVariables();
    SymbolTable owned;
    alignas(8) static char sheet = 0;
    // The owner is the address of a char, not a real sheet, so compiling these names must not read
    // through it.
    owned.owner = reinterpret_cast<CharacterSheet*>(&sheet);
    ExprCode code;
    bool constant = true;
    // Capitals do not matter: @CurrentVersion compiles to the 253 that @currentversion gives
    // below. An unknown name compiles to 0 and is no error.
    ASSERT_EQ(compileExpression(&owned, "@CurrentVersion + @nosuch", code, {}, constant), 12);
    EXPECT_EQ(disassemble(code), "int 253\nint 0\nadd\nend\n");
    // The flag starts as true, so compiling must have cleared it, though the code holds only
    // integers.
    EXPECT_FALSE(constant);
    // Neither name may end up as a symbol of the sheet.
    EXPECT_TRUE(owned.symbols.empty());
    setBuiltinVariableLookup(nullptr);
}

TEST(FilterVariablesTest, EveryBuiltinVariableCompilesAndEvaluatesInAFormula) {
    installBuiltinFilterVariables();
    FilterClock previousClock = setFilterClock([](FilterDate& today) {
        today = {3, 9, 2025};
        return true;
    });
    CharacterSheet sheet;
    sheet.symbols = createSymbolTable();
    sheet.symbols->owner = &sheet;
    sheet.level = 2;
    sheet.title = "tamsin.chr";
    sheet.gameSystemName = "Emberfall";
    sheet.sheetType = "Character";
    sheet.ruleSet = std::string("Standard");
    // Only the date part, 12/31/98, is expected from @datecreated.
    sheet.created = "12/31/98 10:00";
    // Notes keep bare line feeds and a line break of the details reads back
    // as a lone carriage return: what a filter writes has Windows line ends.
    sheet.notesText = "Some\nnotes";
    // The first space after \b0 ends the control word and the second is text, so "bold" and "word"
    // stay apart.
    sheet.detailsText = "{\\rtf1 A \\b bold\\b0  word\\line next}";
    sheet.usedDataSheets = {"a.cds", "b.cds"};
    const struct {
        const char* formula;
        ExprValue value;
    } cases[] = {
        {"@blankcharsheet", ExprValue(0)},
        {"@charsheetlevel", ExprValue(2)},
        {"@checkrequirements", ExprValue(1)},
        {"@currentversion", ExprValue(253)},
        {"@date", ExprValue("3/9/25")},
        {"@datasheets", ExprValue("a.cds,b.cds")},
        {"@datecreated", ExprValue("12/31/98")},
        {"@detailshtml", ExprValue("<p>A <b>bold</b> word<br>\r\nnext</p>\r\n")},
        {"@detailsrtf", ExprValue("{\\rtf1 A \\b bold\\b0  word\\line next}")},
        {"@detailstext", ExprValue("A bold word\r\nnext")},
        {"@FileName", ExprValue("tamsin.chr")},
        {"@gamesystem", ExprValue("Emberfall")},
        {"@notes", ExprValue("Some\r\nnotes")},
        {"@pagenumber", ExprValue(0)},
        {"@ruleset", ExprValue("Standard")},
        {"@sheettype", ExprValue("Character")},
    };
    for (const auto& c : cases) {
        ExprValue value;
        EXPECT_EQ(parseExp(sheet.symbols.get(), c.formula, value), 0) << c.formula;
        EXPECT_TRUE(value == c.value) << c.formula;
    }
    // The page is the one the run is told, which its formulas read too.
    FilterRunSettings settings;
    settings.pageNumber = 4;
    // The first placeholder gives 4 and the second 1 + 4 = 5; outside a run the table above
    // expects 0.
    EXPECT_EQ(runFilterOnString(&sheet, "%@pagenumber% %1 + @pagenumber%", true, 1, settings),
              std::optional<std::string>("4 5"));
    setFilterClock(previousClock);
    setBuiltinVariableLookup(nullptr);
}

TEST(FilterVariablesTest, AClockThatCannotBeReadGivesTheFirstOfJanuary1997) {
    installBuiltinFilterVariables();
    FilterClock previousClock = setFilterClock([](FilterDate& today) {
        today = {0, 0, 0};
        return false;
    });
    CharacterSheet sheet;
    sheet.symbols = createSymbolTable();
    sheet.symbols->owner = &sheet;
    ExprValue value;
    EXPECT_EQ(parseExp(sheet.symbols.get(), "@date", value), 0);
    EXPECT_TRUE(value == ExprValue("1/1/97"));
    EXPECT_EQ(builtinFilterVariableText({&sheet}, "date"), std::optional<std::string>("1/1/97"));
    setFilterClock(previousClock);
    setBuiltinVariableLookup(nullptr);
}

TEST(FilterVariablesTest, ShortDatesFollowThePattern) {
    const struct {
        const char* pattern;
        const char* date;
    } cases[] = {
        {"", "12/31/98"},
        {"dd.MM.yyyy", "31.12.1998"},
        {"d/m/y", "31/12/98"},
        {"yyyy-mm-dd", "1998-12-31"},
    };
    // An empty pattern gives month, day and two-digit year. Both m and M stand for the month, and
    // a single y gives two digits.
    for (const auto& c : cases) {
        const std::string pattern = c.pattern;
        ShortDatePatternSource previous = setShortDatePatternSource([pattern] { return pattern; });
        EXPECT_EQ(formatShortDate(12, 31, 98), c.date) << c.pattern;
        setShortDatePatternSource(previous);
    }
    // Six bytes hold "12/31" and the closing null, so the rest of 12/31/98 is cut off.
    char small[6];
    formatShortDate(small, sizeof small, 12, 31, 98);
    EXPECT_STREQ(small, "12/31");
}

TEST(FilterVariablesTest, TheItemPropertyBlankCharSheetReadsTheFiltersFlag) {
    installFiltersSeams();
    ItemRecord item;
    const int id = findAtPropertyIndex("blankcharsheet");
    // With 0 last, the flag is left cleared for the tests that follow.
    for (const int flag : {1, 0}) {
        setBlankCharsheetFlag(flag);
        ExprValue value;
        ASSERT_EQ(getItemProperty(item, nullptr, id, value), 1);
        EXPECT_TRUE(value == ExprValue(flag)) << flag;
    }
}
