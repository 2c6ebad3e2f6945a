/*
 * Feeds procedures in braces to compileExpression and compares either the disassembled code or the
 * error it reports. The compiling tests mostly use a helper that flattens the listing to one line,
 * and the failure tests one that returns the error code. Both work on the symbol table, code
 * buffer and constant flag of the fixture, which gtest builds afresh for each test, so within a
 * test a later compilation sees the table as earlier ones left it.
 */
#include "expr/compiler.h"

#include "expr/disassembler.h"
#include "expr/expr_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProcedureTest : public ::testing::Test {
  protected:
    // The listing on one line, or "error N" when the compilation fails.
    std::string compile(const std::string& text, const std::vector<std::string>& parameters = {}) {
        int result = compileExpression(&table, text, code, parameters, constant);
        // A negative result is an error code, and lastExprError must agree with it. Turning it
        // into text lets one EXPECT_EQ cover both outcomes.
        if (result < 0) {
            EXPECT_EQ(result, lastExprError()) << text;
            return "error " + std::to_string(result);
        }
        std::string line;
        // The listing ends each instruction with a newline, so the joined line has one separator
        // too many and the substr below cuts its three characters: "int 1 / end / " becomes "int 1
        // / end".
        for (char c : disassemble(code))
            line += c == '\n' ? std::string(" / ") : std::string(1, c);
        return line.substr(0, line.size() - 3);
    }

    int errorOf(const std::string& text, const std::vector<std::string>& parameters = {}) {
        int result = compileExpression(&table, text, code, parameters, constant);
        EXPECT_EQ(result, lastExprError()) << text;
        return result;
    }

    SymbolTable table;
    // Each compilation replaces the contents, so a second call in the same test lists its own code
    // alone.
    ExprCode code;
    bool constant = false;
};

} // namespace

// Jump targets count the instructions of the listing from 0. The jf at 7 goes to 12, where the
// else branch starts, and the jmp at 11 skips that branch to 15. An assignment emits the reference
// to its local first, then the value.
TEST_F(ProcedureTest, CompilesLocalsAssignmentsAndIfElse) {
    EXPECT_EQ(compile("{ local s; s := 0; if (a > 1) s := a; else s := 1; endif return s; }"),
              "locals 1 / localref 0 / int 0 / assign / var a / int 1 / gt / jf -> 12 / "
              "localref 0 / var a / assign / jmp -> 15 / localref 0 / int 1 / assign / "
              "local 0 / end");
    EXPECT_FALSE(constant);
}

// The jmp at 13 goes back to 4, where the condition starts, so the condition is evaluated again
// before each pass. At the start of a statement a plain = assigns just as := does, while inside a
// condition it compares.
TEST_F(ProcedureTest, CompilesWhileLoops) {
    EXPECT_EQ(compile("{ local i; i := 0; while (i < 3) i = i + 1; endwhile return i; }"),
              "locals 1 / localref 0 / int 0 / assign / local 0 / int 3 / lt / jf -> 14 / "
              "localref 0 / local 0 / int 1 / add / assign / jmp -> 4 / local 0 / end");
}

TEST_F(ProcedureTest, EveryBranchOfAnElseIfChainExitsToTheEnd) {
    EXPECT_EQ(compile("{ if (p = 1) return 10; elseif (p = 2) return 20; elseif (p = 3) return 30; "
                      "else return 40; endif return 0; }",
                      {"p"}),
              "param 1 / int 1 / eq / jf -> 7 / int 10 / end / jmp -> 23 / "
              "param 1 / int 2 / eq / jf -> 14 / int 20 / end / jmp -> 23 / "
              "param 1 / int 3 / eq / jf -> 21 / int 30 / end / jmp -> 23 / "
              "int 40 / end / int 0 / end");
    // Without an else the last branch needs no jmp: its jf at 4 already leads to 5, the end of the
    // chain. The first branch keeps its jmp at 2 although its body is empty.
    EXPECT_EQ(compile("{ if (p) ; elseif (1) ; endif return 0; }", {"p"}),
              "param 1 / jf -> 3 / jmp -> 5 / int 1 / jf -> 5 / int 0 / end");
}

TEST_F(ProcedureTest, NestsStatements) {
    EXPECT_EQ(compile("{local n; while (1) if (n) return n; endif; n := 1; endwhile return 2;}"),
              "locals 1 / int 1 / jf -> 11 / local 0 / jf -> 7 / local 0 / end / "
              "localref 0 / int 1 / assign / jmp -> 1 / int 2 / end");
}

TEST_F(ProcedureTest, CompilesTheSimplestForms) {
    EXPECT_EQ(compile("{ return 1; }"), "int 1 / end");
    EXPECT_TRUE(constant);
    EXPECT_EQ(compile("{return(1);}"), "int 1 / end");
    EXPECT_EQ(compile("{ ; ; return 'a'; }"), "str \"a\" / end");
    EXPECT_EQ(compile("{ if (x) ; endif return 1; }"), "var x / jf -> 2 / int 1 / end");
    // Locals are numbered from 0 and matched without regard to case, so b is B, local 1.
    EXPECT_EQ(compile("{ local a, B; b := a; return b; }"),
              "locals 2 / localref 1 / local 0 / assign / local 1 / end");
    EXPECT_FALSE(constant);
    // Parameters are numbered from 1, unlike locals.
    EXPECT_EQ(compile("{ local t; t := a * 2; return t; }", {"a"}),
              "locals 1 / localref 0 / param 1 / int 2 / mul / assign / local 0 / end");
}

TEST_F(ProcedureTest, IgnoresTheTextAfterTheClosingBrace) {
    EXPECT_EQ(compile("{ return 1; } + x"), "int 1 / end");
    // The lookup shows that the tail left no trace in the table either.
    EXPECT_EQ(findSymbol(table, "x"), nullptr);
}

// Returns in both arms of an if do not replace the closing return of the procedure. Text that
// stops after a whole statement, with no closing brace, gives kErrInternal.
TEST_F(ProcedureTest, ReportsEachFailure) {
    const struct {
        std::string text;
        int error;
        std::string name;
    } cases[] = {
        {"{ }", kErrNoReturn, ""},
        {"{ local s; s := 1; }", kErrNoReturn, ""},
        {"{ if (x) return 1; else return 2; endif }", kErrNoReturn, ""},
        {"{ local 3; return 1; }", kErrIllegalLocalName, "3"},
        {"{ local ; return 1; }", kErrIllegalLocalName, ";"},
        {"{ local max; return 1; }", kErrReservedName, "max"},
        {"{ local IF; return 1; }", kErrReservedName, "IF"},
        {"{ local s, S; return 1; }", kErrLocalRedefined, "S"},
        {"{ local p; return 1; }", kErrLocalRedefined, "p"},
        {"{ local s t; return 1; }", kErrSemicolonMissing, ""},
        {"{ local s; s := 1 }", kErrStackUnderflow, ""},
        {"{ return 1", kErrSemicolonMissing, ""},
        {"{ local s; s 1; return s; }", kErrAssignmentMissing, ""},
        {"{ hp := 1; return hp; }", kErrLocalUndefined, "hp"},
        {"{ if x) return 1; endif return 1; }", kErrIfParenthesis, ""},
        {"{ if (x return 1; endif return 1; }", kErrStackUnderflow, ""},
        {"{ if (x; return 1; endif return 1; }", kErrIfParenthesis, ""},
        {"{ while x; endwhile return 1; }", kErrWhileParenthesis, ""},
        {"{ while (x; endwhile return 1; }", kErrWhileParenthesis, ""},
        {"{ if (x) endif return 1; }", kErrUnrecognizedStatement, "endif"},
        {"{ while (x) endwhile return 1; }", kErrUnrecognizedStatement, "endwhile"},
        {"{ else return 1; }", kErrUnrecognizedStatement, "else"},
        {"{ 3; return 1; }", kErrUnrecognizedStatement, "3"},
        {"{ return 1; local s; return 2; }", kErrUnrecognizedStatement, "local"},
        {"{ { return 1; } }", kErrUnrecognizedStatement, "{"},
        {"{ return 1;", kErrInternal, ""},
        {"{ if (x) return 1;", kErrInternal, ""},
        {"{ return ; }", kErrEmptyExpression, ""},
        {"{ return 'a; }", kErrIllFormedString, ""},
    };
    for (const auto& c : cases) {
        // The parameter p is passed for each row, which is what makes "local p" a redefinition.
        EXPECT_EQ(errorOf(c.text, {"p"}), c.error) << c.text;
        // An empty name means that the row does not check lastExprErrorName.
        if (!c.name.empty()) {
            EXPECT_EQ(lastExprErrorName(), c.name) << c.text;
        }
    }
}

TEST_F(ProcedureTest, AllowsAtMost127Locals) {
    // The count includes v0, so 127 declares v0 to v126. The body uses v126, so a smaller count
    // would fail for another reason.
    auto declaring = [](int count) {
        std::string text = "{ local v0";
        for (int i = 1; i < count; ++i)
            text += ", v" + std::to_string(i);
        return text + "; v126 := 5; return v126; }";
    };
    ASSERT_GT(compileExpression(&table, declaring(127), code, {}, constant), 0);
    EXPECT_EQ(code[0], kOpDeclareLocals);
    // Operands take elements of their own in the code: the number of locals follows its opcode,
    // and the index of v126 follows the next one.
    EXPECT_EQ(code[1], 127);
    EXPECT_EQ(code[2], kOpLocalRef);
    EXPECT_EQ(code[3], 126);
    EXPECT_EQ(errorOf(declaring(128)), kErrBadProcedure);
}

TEST_F(ProcedureTest, BoundsTheNestingOfStatements) {
    auto nested = [](int depth) {
        std::string text = "{ ";
        for (int i = 0; i < depth; ++i)
            text += "if (1) ";
        text += "; ";
        for (int i = 0; i < depth; ++i)
            text += "endif ";
        return text + "return 1; }";
    };
    // 200 nested ifs are the deepest that compile; one more is refused.
    ASSERT_GT(compileExpression(&table, nested(200), code, {}, constant), 0);
    EXPECT_EQ(errorOf(nested(201)), kErrTooComplicated);
}
