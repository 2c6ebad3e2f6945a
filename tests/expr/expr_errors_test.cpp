/*
 * Sets errors and checks the code, name and text read back afterwards, which come from state kept
 * between the calls.
 */
#include "expr/expr_errors.h"

#include <gtest/gtest.h>

TEST(ExprErrors, TextsPutInNameAndElement) {
    struct Case {
        int code;
        const char* name;
        int element;
        const char* text;
    } cases[] = {
        {kExprOk, "", 0, "No error"},
        {kErrSymbolUndefined, "hp", 0, "Symbol undefined hp"},
        {kErrIncomplete, "", 0, "Expression incomplete"},
        {kErrLocalRedefined, "i", 0, "Local variable 'i' redefined"},
        {kErrArrayElement, "costs", 3, "Error in array costs, element 3"},
        {kErrUserInterrupt, "Expression", 0, "User interrupt in Expression"},
        {kErrFormatOption, "", 0, "Unable to format expression option."},
        {-41, "", 0, "Unknown error -41"},
        {3, "", 0, "Unknown error 3"},
    };
    // Numbers without a text of their own, such as -41 and the positive 3, come out as an unknown
    // error with the number.
    for (const Case& c : cases) {
        setExprErrorElement(c.code, c.name, c.element);
        EXPECT_EQ(lastExprError(), c.code);
        EXPECT_EQ(exprErrorText(), c.text);
    }
}

TEST(ExprErrors, NameIsCutTo64AndTextToTheBuffer) {
    setExprError(kErrRedefined, std::string(70, 'n'));
    EXPECT_EQ(lastExprErrorName(), std::string(64, 'n'));

    setExprError(kErrIncomplete);
    // Ten bytes hold nine characters and the closing null, so the text ends at Expressio.
    char buffer[10];
    getExprErrorText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Expressio");
}
