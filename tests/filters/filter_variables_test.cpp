#include "filters/filter_variables.h"

#include "core/expr/builtin_variables.h"
#include "core/expr/compiler.h"
#include "core/expr/disassembler.h"

#include <gtest/gtest.h>

TEST(FilterVariablesTest, OnceInstalledTheyAnswerAtNamesInFormulas) {
    installBuiltinFilterVariables();
    SymbolTable owned;
    alignas(8) static char sheet = 0;
    owned.owner = reinterpret_cast<CharacterSheet*>(&sheet);
    ExprCode code;
    bool constant = true;
    ASSERT_EQ(compileExpression(&owned, "@CurrentVersion + @nosuch", code, {}, constant), 12);
    EXPECT_EQ(disassemble(code), "int 253\nint 0\nadd\nend\n");
    EXPECT_FALSE(constant);
    EXPECT_TRUE(owned.symbols.empty());
    setBuiltinVariableLookup(nullptr);
}
