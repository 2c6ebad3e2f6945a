#pragma once
// A small character sheet read from text, with the item built-ins
// installed, for the tests of formulas that read items and options.

#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "items/item_builtins.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

constexpr const char* kBuiltinSheetHeader =
    "\"Character Sheet file v. 1\"\ngamesystem Builtins sheettype Character help b.hlp "
    "version 253 level 1\n";

class BuiltinSheetTest : public testing::Test {
  protected:
    void SetUp() override {
        gameSystemList.clear();
        installItemBuiltins();
    }
    void TearDown() override { gameSystemList.clear(); }

    // Reads the sheet whose lists and definitions follow the header.
    void read(const std::string& body) {
        MemoryFileTarget target(std::string(kBuiltinSheetHeader) + body + "end\n");
        KeywordFileContext context;
        context.file = &target;
        sheet.title = "builtins.chr";
        ASSERT_TRUE(readCharacterSheetFile(sheet, context))
            << (messages.texts().empty() ? "" : messages.texts().front());
        messages.clear();
    }

    ItemRecord& item(const char* name) {
        ItemRecord* found = nullptr;
        for (int i = 0; i < sheet.listCount && !found; ++i)
            found = findItemByName(sheet.lists[i].firstItem.get(), name, true);
        if (!found)
            found = findSublistByName(sheet.lists[0].firstItem.get(), name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The formula evaluated with the item as current item; its error code
    // (0 on success) goes to code.
    ExprValue evaluate(ItemRecord* current, const std::string& formula, int* code = nullptr) {
        ExprValue value;
        int result = evaluateForItem(sheet.symbols.get(), current, current, formula, value);
        if (code)
            *code = result < 0 ? lastExprError() : 0;
        else
            EXPECT_EQ(result, 0) << formula << ": " << lastExprError();
        return value;
    }

    // The value as text, for tables of expected results.
    static std::string text(const ExprValue& value) {
        std::string out;
        formatValueToString(value, out);
        return out;
    }

    // A formula evaluated with the named item (none when null) as current
    // item, and the text of its expected value.
    struct Case {
        const char* current;
        const char* formula;
        const char* expected;
    };

    void expectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(text(evaluate(c.current ? &item(c.current) : nullptr, c.formula)), c.expected)
                << c.formula << " for " << (c.current ? c.current : "none");
    }

    MessageRecorder messages;
    CharacterSheet sheet;
};
