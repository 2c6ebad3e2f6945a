/*
 * Checks how stored text turns into formula values and how formulas write and read the preferences
 * of a game system. The fixture installs the built-ins, puts a memory backend under the settings
 * and makes a sheet the owner of the symbol table, which is how a formula gets to its game system.
 * Formulas then run against that table, while the backend counts the writes that get through.
 */
#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "scripts/config_param_builtins.h"
#include "scripts/game_system_params.h"
#include "sheet/character_sheet.h"
#include "tests/support/formula_evaluation.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigParamValue, NumbersBecomeNumbers) {
    // A number may have blanks before it but none after: " 7 " loses the first blank and stays
    // text. "1-2" stops at the second sign and gives 1, while "12a" stays text as a whole.
    const struct {
        const char* text;
        ExprValue expected;
    } cases[] = {
        {"  -3", -3},   {"1.5", 1.5}, {"1-2", 1},    {"abc", "abc"},
        {"12a", "12a"}, {"-", 0},     {" 7 ", "7 "}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(configParamValue(c.text), c.expected) << c.text;
}

// Counts what reaches the registry.
class CountingBackend : public MemorySettingsBackend {
  public:
    bool writeRegistry(SettingsHandle root, const std::string& subkey,
                       const std::string& text) override {
        ++writes;
        return MemorySettingsBackend::writeRegistry(root, subkey, text);
    }
    int writes = 0;
};

class ConfigParamBuiltinsTest : public testing::Test {
  protected:
    void SetUp() override {
        installConfigParamBuiltins();
        // The old backend is kept so that TearDown can put it back; the replacement dies with the
        // fixture.
        previous = &setSettingsBackend(backend);
        settingsStore().useRegistry();
        sheet.gameSystemName = "Alpha";
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
    }
    void TearDown() override { setSettingsBackend(*previous); }
    ExprValue evaluate(const std::string& text) { return evaluateFormula(*sheet.symbols, text); }

    CountingBackend backend;
    SettingsBackend* previous = nullptr;
    CharacterSheet sheet;
    MessageRecorder messages;
};

TEST_F(ConfigParamBuiltinsTest, StoresAndReadsTheGameSystemsPreferences) {
    EXPECT_EQ(evaluate("configparam('Level')"), ExprValue(0));
    EXPECT_EQ(evaluate("setconfigparam('Level', '  -3')"), ExprValue(1));
    // Written as Level and read as level: case does not matter in the name.
    EXPECT_EQ(evaluate("configparam('level')"), ExprValue(-3));
    EXPECT_EQ(evaluate("setconfigparam('Style', 2.5)"), ExprValue(1));
    EXPECT_EQ(evaluate("configparam('Style')"), ExprValue(2.5));

    // This table has no owner, so storing reports 0 and reading gives 0, though Level was stored
    // above.
    SymbolTable withoutSheet;
    EXPECT_EQ(evaluateFormula(withoutSheet, "setconfigparam('Level', 1)"), ExprValue(0));
    EXPECT_EQ(evaluateFormula(withoutSheet, "configparam('Level')"), ExprValue(0));
}

TEST_F(ConfigParamBuiltinsTest, RefusesNamesThatAreNoPlainName) {
    for (const char* name : {"..\\Other", "a\\b", "[x]", "a=b", ""}) {
        std::string formula = std::string("setconfigparam('") + name + "', 'v')";
        EXPECT_EQ(evaluate(formula), ExprValue(0)) << formula;
    }
    EXPECT_EQ(setGameSystemParam(sheet, "Line\nBreak", "v"), 0);
    // The refusal must come before the backend is reached, not from it.
    EXPECT_EQ(backend.writes, 0);
    EXPECT_EQ(getGameSystemParam(sheet, "a\\b"), std::nullopt);
    EXPECT_EQ(evaluate("setconfigparam('Plain name_1.x', 'v')"), ExprValue(1));
    EXPECT_EQ(backend.writes, 1);
}

} // namespace
