/*
 * Compiles formula text into byte code and checks the instructions through a one-line listing,
 * which shows the order of operands and operators more plainly than raw bytes. The fixture keeps
 * one symbol table, one code buffer and one constant flag; each compilation refills the code and
 * the flag, while names it adds to the table stay for later compilations in the same test. Further
 * tests cover the failures and size limits, the walk over instructions by length, the table of
 * built-in functions and the disassembler.
 */
#include "expr/compiler.h"

#include "expr/builtin_table.h"
#include "expr/builtin_variables.h"
#include "expr/code_operands.h"
#include "expr/disassembler.h"
#include "expr/expr_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The listing of the code on one line, instructions separated by " / ".
std::string joined(const ExprCode& code) {
    std::string listing = disassemble(code);
    std::string line;
    for (char c : listing)
        line += c == '\n' ? std::string(" / ") : std::string(1, c);
    // Each listed instruction ends with a newline, so the line ends with a separator of three
    // characters to cut off. An empty line is returned first, because size() - 3 would wrap
    // around.
    return line.empty() ? line : line.substr(0, line.size() - 3);
}

// Only the address matters: the static byte gives the same pointer on each call, to be compared
// but never dereferenced, since no sheet object lives there.
CharacterSheet* ownerSheet() {
    alignas(8) static char sheet = 0;
    return reinterpret_cast<CharacterSheet*>(&sheet);
}

// Knows only "Level", and only for the owner sheet.
int answerLevelOfTheOwner(CharacterSheet* sheet, const std::string& name, ExprValue& value) {
    // The name comes without its "@", so the formula name "@Level" is asked for as "Level".
    // Returning 0 means unknown, and 1 means that value was filled in.
    if (sheet != ownerSheet() || name != "Level")
        return 0;
    value = ExprValue(int32_t{7});
    return 1;
}

class CompilerTest : public ::testing::Test {
  protected:
    // The listing, or "error N" when the compilation fails.
    std::string compile(const std::string& text, const std::vector<std::string>& parameters = {}) {
        // A negative result is the error code; otherwise it is the code's length in bytes, which
        // must agree with the buffer. A success must also leave no earlier error standing.
        int result = compileExpression(&table, text, code, parameters, constant);
        if (result < 0)
            return "error " + std::to_string(result);
        EXPECT_EQ(static_cast<std::size_t>(result), code.size()) << text;
        EXPECT_EQ(lastExprError(), kExprOk) << text;
        return joined(code);
    }

    // The table is passed as a pointer so that a test can compile with none at all. The error
    // returned and the last error recorded must agree.
    int errorOf(const std::string& text, SymbolTable* in) {
        int result = compileExpression(in, text, code, {}, constant);
        EXPECT_EQ(result, lastExprError()) << text;
        return result;
    }

    // Adds a symbol of the function kind without a body. That is enough here, because the tests
    // look at the call instruction and never run it.
    ExprSymbol* function(const std::string& name) {
        ExprSymbol* symbol = addSymbol(table, name);
        symbol->kind = kSymbolFunction;
        return symbol;
    }

    ExprSymbol* array(const std::string& name) {
        ExprSymbol* symbol = addSymbol(table, name);
        symbol->kind = kSymbolArray;
        return symbol;
    }

    SymbolTable table;
    ExprCode code;
    bool constant = false;
};

} // namespace

TEST_F(CompilerTest, WritesOperandsBeforeTheirOperators) {
    EXPECT_EQ(compile("2 + 3 * 4"), "int 2 / int 3 / int 4 / mul / add / end");
    EXPECT_EQ(compile("2 * (3 + 4)"), "int 2 / int 3 / int 4 / add / mul / end");
    // Two operands may stand side by side with no operator between them; both are simply written
    // out.
    EXPECT_EQ(compile("'it' 's'"), "str \"it\" / str \"s\" / end");
}

TEST_F(CompilerTest, AppliesThePrecedenceTable) {
    // Grouping shows in where the operators land. "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2 = 64, not 2 ^ 9 =
    // 512, and "not 1 = 2" negates the 1 before comparing. cond follows all three of its operands,
    // so both branches are computed before one is chosen.
    const struct {
        const char* text;
        const char* listing;
    } cases[] = {
        // Unary minus binds tighter than "^": (-2) ^ 2.
        {"-2 ^ 2", "int 2 / neg / int 2 / pow / end"},
        // Equal precedence groups from the left, "^" included.
        {"2 ^ 3 ^ 2", "int 2 / int 3 / pow / int 2 / pow / end"},
        {"8 - 3 - 1", "int 8 / int 3 / sub / int 1 / sub / end"},
        {"8 / 4 * 2 mod 3", "int 8 / int 4 / div / int 2 / mul / int 3 / mod / end"},
        {"1 or 0 and 0", "int 1 / int 0 / int 0 / and / or / end"},
        {"1 < 2 = 1", "int 1 / int 2 / lt / int 1 / eq / end"},
        {"1 + 2 >= 3 - 1", "int 1 / int 2 / add / int 3 / int 1 / sub / ge / end"},
        {"1 <> 2 != 3", "int 1 / int 2 / ne / int 3 / ne / end"},
        {"not 1 = 2", "int 1 / not / int 2 / eq / end"},
        {"!1 and 2 <= 3", "int 1 / not / int 2 / int 3 / le / and / end"},
        {"1 > 2 ? 3 : 4", "int 1 / int 2 / gt / int 3 / int 4 / cond / end"},
        // The conditional groups from the left too.
        {"1 ? 2 : 3 ? 4 : 5", "int 1 / int 2 / int 3 / cond / int 4 / int 5 / cond / end"},
        {"3 \xD7 2", "int 3 / int 2 / mul / end"},
        {"1 - -1", "int 1 / int 1 / neg / sub / end"},
        {"+1", "int 1 / plus / end"},
        {"(1) - 1", "int 1 / int 1 / sub / end"},
        {"- - 1", "int 1 / neg / neg / end"},
        {"1 := 2", "int 1 / int 2 / assign / end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compile(c.text), c.listing) << c.text;
}

TEST_F(CompilerTest, WritesConstants) {
    // Percent signs and fraction characters are worked into the number while it is read, so 1.5%
    // is stored as 0.015. 4000000000 does not fit a 32-bit integer and becomes a real. A line
    // break in a text is stored as carriage return and line feed.
    const struct {
        const char* text;
        const char* listing;
    } cases[] = {
        {"50%", "real 0.5 / end"},
        {"1.5%", "real 0.015 / end"},
        {"3\xBD", "real 3.5 / end"},
        {"\xBE", "real 0.75 / end"},
        {"4000000000", "real 4e+09 / end"},
        {"-2147483647", "int 2147483647 / neg / end"},
        {"'a\\nb'", "str \"a\\r\\nb\" / end"},
        {"\"\"", "str \"\" / end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compile(c.text), c.listing) << c.text;
        // The flag speaks of the formula as a whole, so it holds for "-2147483647" too, although a
        // neg instruction remains in the code.
        EXPECT_TRUE(constant) << c.text;
    }
}

TEST_F(CompilerTest, SemicolonEndsTheExpression) {
    EXPECT_EQ(compile("1 + 2; x"), "int 1 / int 2 / add / end");
    // A name after the semicolon is never read: it gets no placeholder, and the formula still
    // counts as constant.
    EXPECT_EQ(findSymbol(table, "x"), nullptr);
    EXPECT_TRUE(constant);
}

// Only surplus closing brackets are forgiven; an opening one left unclosed is an error, as the
// failure table below shows.
TEST_F(CompilerTest, UnmatchedClosingBracketsAreDropped) {
    EXPECT_EQ(compile("1 + 2)"), "int 1 / int 2 / add / end");
    EXPECT_EQ(compile("(1 + 2]) * 3"), "int 1 / int 2 / add / int 3 / mul / end");
}

TEST_F(CompilerTest, CallsBuiltinsByTheirClass) {
    // Built-ins with a fixed number of arguments have that number in their instruction, while
    // builtinn carries a count. Each call counts its own commas, so the inner min does not disturb
    // the count of max. Commas in plain parentheses are not counted: in "max((1, 2), 3)" three
    // values are written but the count is 2.
    const struct {
        const char* text;
        const char* listing;
    } cases[] = {
        {"abs(-2)", "int 2 / neg / builtin1 abs / end"},
        {"ROUND(2.5)", "real 2.5 / builtin1 round / end"},
        // A one-argument built-in is a prefix operator above "^".
        {"abs(2) ^ 2", "int 2 / builtin1 abs / int 2 / pow / end"},
        {"dupstr('a', 3)", "str \"a\" / int 3 / builtin2 dupstr / end"},
        {"substr('abc', 1, 2)", "str \"abc\" / int 1 / int 2 / builtin3 substr / end"},
        {"countitems('l', 1, 2, 'f')",
         "str \"l\" / int 1 / int 2 / str \"f\" / builtin4 countitems / end"},
        {"max(1, 3, 2)", "int 1 / int 3 / int 2 / builtinn max 3 / end"},
        {"max(1, min(2, 3)) + 1",
         "int 1 / int 2 / int 3 / builtinn min 2 / builtinn max 2 / int 1 / add / end"},
        {"1 + max((1, 2), 3)", "int 1 / int 1 / int 2 / int 3 / builtinn max 2 / add / end"},
        // Empty parentheses count one argument; no parentheses none.
        {"max()", "builtinn max 1 / end"},
        {"max * 2", "builtinn max 0 / int 2 / mul / end"},
        // A call name is no operand: the sign after it is unary.
        {"max + 1", "int 1 / plus / builtinn max 0 / end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compile(c.text), c.listing) << c.text;
        // Even a call such as abs(-2), whose argument is a constant, makes the formula
        // non-constant.
        EXPECT_FALSE(constant) << c.text;
    }
}

TEST_F(CompilerTest, ResolvesArraysAndUserFunctions) {
    // Both names must have their kind before compilation, otherwise they would be taken for
    // unknown variables. An array is written before its index and a function after its arguments,
    // followed by the number of arguments given.
    array("costs");
    function("f");
    EXPECT_EQ(compile("costs[1 + 1] * 2"),
              "array costs / int 1 / int 1 / add / index / int 2 / mul / end");
    EXPECT_EQ(compile("f(1, 2)"), "int 1 / int 2 / call f 2 / end");
    EXPECT_EQ(compile("f(1) + f(2, f(3, 4, 5))"),
              "int 1 / call f 1 / int 2 / int 3 / int 4 / int 5 / call f 3 / call f 2 / add / end");
    EXPECT_EQ(compile("F * 2"), "call f 0 / int 2 / mul / end");
    EXPECT_EQ(compile("-f(2)"), "int 2 / call f 1 / neg / end");
}

TEST_F(CompilerTest, UnknownNameBecomesAPlaceholder) {
    EXPECT_EQ(compile("strength * 2"), "var strength / int 2 / mul / end");
    // The placeholder symbol itself is flagged constant, but a formula that reads it is not.
    EXPECT_FALSE(constant);
    ExprSymbol* placeholder = findSymbol(table, "strength");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->kind, kSymbolVariable);
    // Until something defines the name, reading it gives 0. The evaluated flag lets that value be
    // used although the symbol has no code.
    EXPECT_EQ(placeholder->value, ExprValue(0));
    EXPECT_EQ(placeholder->flags, kSymbolPlaceholder | kSymbolConstant | kSymbolEvaluated);
    EXPECT_TRUE(placeholder->code.empty());

    // A second mention refers to the same symbol.
    EXPECT_EQ(compile("STRENGTH"), "var strength / end");
    // Name lookup ignores case, so the second spelling adds no symbol.
    EXPECT_EQ(table.symbols.size(), 1u);
}

TEST_F(CompilerTest, ResolvesBonusReferences) {
    ExprSymbol* dex = addSymbol(table, "dex");
    EXPECT_EQ(compile("~dex + &dex"), "valnobonus dex / bonus dex / add / end");
    // Both references use the existing symbol rather than adding one with the same name.
    EXPECT_EQ(findSymbol(table, "dex"), dex);
    // Before anything but a name the tilde is dropped and has no effect.
    EXPECT_EQ(compile("~ 1"), "int 1 / end");
    EXPECT_EQ(compile("&new"), "bonus new / end");
    ASSERT_NE(findSymbol(table, "new"), nullptr);
    EXPECT_TRUE(findSymbol(table, "new")->hasFlag(kSymbolPlaceholder));
}

TEST_F(CompilerTest, KeepsLongAndQuotedNames) {
    // Names are cut to 64 characters. Back quotes may start in the middle of a name and let a
    // space into it, the quotes themselves being left out.
    std::string longName(70, 'q');
    EXPECT_EQ(compile(longName), "var " + std::string(64, 'q') + " / end");
    EXPECT_EQ(compile("a`b c`"), "var ab c / end");
}

TEST_F(CompilerTest, FindsOverlaySymbolsFirst) {
    SymbolTable overlay;
    ExprSymbol* own = addSymbol(overlay, "hp");
    addSymbol(table, "hp");
    table.overlay = &overlay;
    EXPECT_EQ(compile("hp"), "var hp / end");
    // The listing would read the same for either symbol, so the pointer stored behind the one-byte
    // opcode is compared.
    EXPECT_EQ(readSymbolOperand(code.data() + 1), own);
}

TEST_F(CompilerTest, CompilesParameters) {
    // Parameters are matched without regard to case and written by position, counted from 1. A
    // name that is not among them, here c, goes on to the symbol table.
    EXPECT_EQ(compile("a * B + c", {"A", "b"}), "param 1 / param 2 / mul / var c / add / end");
    EXPECT_FALSE(constant);
    EXPECT_EQ(compile("a", {"a"}), "param 1 / end");
    EXPECT_FALSE(constant);
    // A built-in hides a parameter of its name.
    EXPECT_EQ(compile("abs(1)", {"abs"}), "int 1 / builtin1 abs / end");
}

TEST_F(CompilerTest, AsksTheNameResolverBeforeParametersAndSymbols) {
    ExprSymbol* list = array("list");
    addSymbol(table, "hp");
    // Returning false means that the name is unknown to the resolver, and the compiler then looks
    // further. The lambda holds a pointer to the array symbol, which stays valid as long as the
    // fixture's table.
    setNameResolver(table, [list](const std::string& name, ExprValue& value) {
        if (name == "hp")
            value = ExprValue(12);
        else if (name == "label")
            value = ExprValue("x");
        else if (name == "half")
            value = ExprValue(0.5);
        else if (name == "items")
            value = ExprValue::arrayRef(list);
        else if (name == "slot")
            value = ExprValue::localRef(1);
        else
            return false;
        return true;
    });
    // hp is at once a parameter, a symbol and a resolver name, and the 12 in the listing shows
    // that the resolver is asked first. The answer is written in as a number, yet the formula does
    // not count as constant.
    EXPECT_EQ(compile("hp + half", {"hp"}), "int 12 / real 0.5 / add / end");
    EXPECT_FALSE(constant);
    EXPECT_EQ(compile("label"), "str \"x\" / end");
    EXPECT_EQ(compile("items[2]"), "array list / int 2 / index / end");
    // An answer of another kind counts as unknown.
    EXPECT_EQ(compile("slot"), "var slot / end");
    EXPECT_EQ(compile("other"), "var other / end");
}

TEST_F(CompilerTest, ReadsBuiltinVariablesThroughTheOwner) {
    SymbolTable owned;
    // The owner is what makes "@" names special: only a table that has one passes them to the
    // lookup.
    owned.owner = ownerSheet();
    // With no lookup installed every "@" name of an owned table is unknown.
    ASSERT_EQ(setBuiltinVariableLookup(nullptr), nullptr);
    // Twelve bytes: two integers of five each, an opcode and four bytes of value, then one each
    // for add and end.
    ASSERT_EQ(compileExpression(&owned, "@Level + @nosuch", code, {}, constant), 12);
    EXPECT_EQ(joined(code), "int 0 / int 0 / add / end");

    setBuiltinVariableLookup(answerLevelOfTheOwner);
    // Without an owner an "@" name is an ordinary symbol.
    EXPECT_EQ(compile("@Level"), "var @Level / end");
    ASSERT_EQ(compileExpression(&owned, "@Level + @nosuch", code, {}, constant), 12);
    EXPECT_EQ(joined(code), "int 7 / int 0 / add / end");
    EXPECT_FALSE(constant);
    // An unknown "@" name compiles to 0 and leaves no placeholder behind, unlike an ordinary
    // unknown name.
    EXPECT_TRUE(owned.symbols.empty());
    // The lookup is not part of the table and would outlive this test, and the assertion at the
    // top expects none to be installed.
    setBuiltinVariableLookup(nullptr);
}

TEST_F(CompilerTest, AcceptsOnlyConstantsWithoutATable) {
    // Kinds are not checked during compilation, so a number times a text is accepted here.
    ASSERT_GT(compileExpression(nullptr, "1 + 2 * 'a'", code, {}, constant), 0);
    EXPECT_EQ(joined(code), "int 1 / int 2 / str \"a\" / mul / add / end");
    EXPECT_TRUE(constant);
    EXPECT_EQ(errorOf("1 + x", nullptr), kErrOnlyConstants);
    // Without a table even a built-in function is refused, not just unknown names.
    EXPECT_EQ(errorOf("max(1)", nullptr), kErrOnlyConstants);
}

TEST_F(CompilerTest, ReportsEachFailure) {
    // Operators left without an operand are incomplete, while characters that form no operator are
    // bad operators. Words of statements such as if, while and return are no operands in an
    // expression and end in a stack underflow.
    const struct {
        std::string text;
        int error;
    } cases[] = {
        {"", kErrEmptyExpression},
        {"  \r\n ", kErrEmptyExpression},
        {"(", kErrEmptyExpression},
        {";", kErrEmptyExpression},
        {"-", kErrIncomplete},
        {"'abc", kErrIllFormedString},
        {"1 + 'abc", kErrIllFormedString},
        {"(1 + 2", kErrIncomplete},
        {"costs[1", kErrIncomplete},
        {"1 +", kErrIncomplete},
        {"2 * -", kErrIncomplete},
        {"1 ? 2 :", kErrIncomplete},
        {"1 + abs", kErrIncomplete},
        {"a | b", kErrBadOperator},
        {"1 \xA7 2", kErrBadOperator},
        {"1 + if", kErrStackUnderflow},
        {"(1 + while", kErrStackUnderflow},
        {"1 }", kErrStackUnderflow},
        {"return 1", kErrStackUnderflow},
        {"local", kErrStackUnderflow},
    };
    // With costs known as an array, "costs[1" fails for its missing bracket.
    array("costs");
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.text, &table), c.error) << c.text;
}

// A reference to an unknown name would normally add a placeholder. Reserved names are refused
// instead, and the table must stay empty after both attempts.
TEST_F(CompilerTest, RefusesAPlaceholderWithAReservedName) {
    EXPECT_EQ(errorOf("~max", &table), kErrSymbolUndefined);
    EXPECT_EQ(lastExprErrorName(), "max");
    EXPECT_EQ(errorOf("&if", &table), kErrSymbolUndefined);
    EXPECT_TRUE(table.symbols.empty());
}

TEST_F(CompilerTest, LimitsTheOperatorStack) {
    // The start marker and 39 operators.
    EXPECT_EQ(compile(std::string(39, '(') + "1" + std::string(39, ')')).substr(0, 5), "int 1");
    // One more bracket overflows the stack as it is read, before its missing partner could be
    // reported as incomplete.
    EXPECT_EQ(errorOf(std::string(40, '(') + "1", &table), kErrStackOverflow);
    // Unary signs wait on the same stack until their operand arrives, so the same limit applies to
    // them.
    EXPECT_EQ(compile(std::string(39, '-') + "1").substr(0, 5), "int 1");
    EXPECT_EQ(errorOf(std::string(40, '-') + "1", &table), kErrStackOverflow);
}

TEST_F(CompilerTest, LimitsTheCodeTo65000Bytes) {
    // A string constant takes its characters and two bytes; the end one more.
    std::string fits = "'" + std::string(64997, 'a') + "'";
    // 64997 characters and two bytes for the string, plus the end instruction, make exactly 65000;
    // one more character goes over.
    EXPECT_EQ(compileExpression(&table, fits, code, {}, constant), 65000);
    std::string tooLong = "'" + std::string(64998, 'a') + "'";
    EXPECT_EQ(errorOf(tooLong, &table), kErrNoMemory);

    // The limit is on the code, not the text: each "+1" takes two characters but six bytes of
    // code, so about 60000 characters become some 180000 bytes.
    std::string sum = "1";
    while (sum.size() < 60000)
        sum += "+1";
    EXPECT_EQ(errorOf(sum, &table), kErrNoMemory);
}

TEST_F(CompilerTest, ConstantFlag) {
    const struct {
        const char* text;
        bool constant;
    } cases[] = {
        {"2 * 3", true},  {"'a' + 1.5", true}, {"rand(6)", false},
        {"x + 1", false}, {"~x", false},       {"1; x", true},
    };
    for (const auto& c : cases) {
        // Set to the opposite first, so a compilation that left the flag untouched would fail the
        // check.
        constant = !c.constant;
        compile(c.text);
        EXPECT_EQ(constant, c.constant) << c.text;
    }
}

TEST_F(CompilerTest, OpcodeLengthWalksEveryInstruction) {
    array("costs");
    function("f");
    compile("f(~x, &y, 'abc', 2.5, costs[1], max(1, 2), abs(3), z)", {"p"});
    std::vector<std::size_t> starts;
    std::size_t offset = 0;
    while (offset < code.size()) {
        starts.push_back(offset);
        std::size_t length = opcodeLength(code.data() + offset);
        // A length of 0 would never advance the offset and the loop would not end, so the test
        // stops here.
        ASSERT_GT(length, 0u) << offset;
        offset += length;
    }
    EXPECT_EQ(offset, code.size());
    EXPECT_EQ(code[starts.back()], kOpEnd);
    // Counts the two bonus references, the text, the real, three instructions for costs[1], three
    // for max(1, 2), two for abs(3), then z, the call and the end.
    EXPECT_EQ(starts.size(), 15u);

    const uint8_t text[] = {kOpString, 'a', 'b', 'c', 0};
    EXPECT_EQ(opcodeLength(text), 5u);
    const uint8_t empty[] = {kOpString, 0};
    EXPECT_EQ(opcodeLength(empty), 2u);
    // A call holds its opcode, a symbol pointer and one byte for the argument count. The length
    // follows from the opcode alone, so a single byte is enough input.
    const uint8_t call[] = {kOpCallFunction};
    EXPECT_EQ(opcodeLength(call), 2 + sizeof(void*));
    // Token kinds that are no instructions, numbers past the last kind and 0 all give 0, which
    // tells a caller that it cannot step further.
    const uint8_t notCode[] = {kTokComma, kMaxTokenKind + 1, 0};
    EXPECT_EQ(opcodeLength(notCode), 0u);
    EXPECT_EQ(opcodeLength(notCode + 1), 0u);
    EXPECT_EQ(opcodeLength(notCode + 2), 0u);
}

TEST(ReservedNames, AreBuiltinsAndReservedWords) {
    // Whole names are compared without regard to case, so near misses such as "maxi" and "log1"
    // below are free for use.
    for (const char* name : {"max", "MAX", "replaceString", "log10", "and", "endwhile", "Local"})
        EXPECT_TRUE(isReservedName(name)) << name;
    for (const char* name : {"maxi", "x", "log1", "", "endwhiles", "@max"})
        EXPECT_FALSE(isReservedName(name)) << name;
}

TEST(BuiltinTable, FindsEveryEntryByNameAndId) {
    // The ids run from 0 to 74 without a gap. Finding the same entry again by its name also shows
    // that no two entries share a name.
    for (int id = 0; id < 75; ++id) {
        const BuiltinEntry* entry = findBuiltinById(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->id, id);
        EXPECT_EQ(findBuiltin(entry->name), entry);
    }
    EXPECT_EQ(findBuiltinById(75), nullptr);
    EXPECT_EQ(findBuiltinById(-1), nullptr);
    EXPECT_EQ(findBuiltin("nosuch"), nullptr);
    EXPECT_EQ(findBuiltin(""), nullptr);
}

TEST(BuiltinTable, GivesIdAndClass) {
    // Functions that accept a varying number of arguments, such as concat with two or three,
    // belong to the counted class; the others have a class for their exact number.
    const struct {
        const char* name;
        int id;
        Opcode argumentClass;
    } cases[] = {
        {"abs", 22, kOpBuiltin1},           {"REPLACESTRING", 35, kOpBuiltin3},
        {"replacetoken", 69, kOpBuiltin3},  {"countitems", 18, kOpBuiltin4},
        {"totalitems", 49, kOpBuiltin4},    {"concat", 20, kOpBuiltinCounted},
        {"toupper", 47, kOpBuiltinCounted}, {"integer", 0, kOpBuiltin1},
        {"log10", 15, kOpBuiltin1},         {"variteminfo", 74, kOpBuiltin2},
    };
    for (const auto& c : cases) {
        const BuiltinEntry* entry = findBuiltin(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->id, c.id) << c.name;
        EXPECT_EQ(entry->argumentClass, c.argumentClass) << c.name;
    }
}

TEST(Disassembler, ShowsJumpTargetsAndBadBytes) {
    // The jump fills five bytes and its target 6 names the end instruction as the sixth byte, so
    // the listing shows instruction 2. Target 3 falls inside the jump's own operand, where no
    // instruction starts, and is shown as a raw position.
    ExprCode code = {kOpJump, 6, 0, 0, 0, kOpEnd};
    EXPECT_EQ(disassemble(code), "jmp -> 2\nend\n");
    code = {kOpJump, 3, 0, 0, 0, kOpEnd};
    EXPECT_EQ(disassemble(code), "jmp @3\nend\n");
    code = {kOpEnd, 200};
    EXPECT_EQ(disassemble(code), "end\nbad 200\n");
    // The text has no closing zero, so its length cannot be determined. The opcode is reported as
    // bad and the listing stops without showing the letter.
    code = {kOpString, 'a'};
    EXPECT_EQ(disassemble(code), "bad 25\n");
}
