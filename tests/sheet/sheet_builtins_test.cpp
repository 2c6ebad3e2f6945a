/*
 * Evaluates formulas that call the sheet's built-in functions and compares their values or error
 * codes. The functions reach the sheet through the owner of its symbol table, so the fixture links
 * the two before a formula runs. Globals need a game system, dialog values need fields in the
 * sheet's dialogs, and the file functions work on a temporary folder tree.
 */
#include "core/source_files.h"
#include "expr/arrays_functions.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_builtins.h"
#include "tests/support/formula_evaluation.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SheetBuiltinsTest : public testing::Test {
  protected:
    void SetUp() override {
        installSheetBuiltins();
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
    }
    ExprValue evaluate(const std::string& text) { return evaluateFormula(*sheet.symbols, text); }

    // Puts the new field at the head of the dialog's list, so the fields end up in reverse order
    // of adding. The returned reference stays valid through later calls, because only the owning
    // pointers move.
    DialogItem& addField(SheetDialogRecord& dialog, const char* name, int32_t kind) {
        auto field = std::make_unique<DialogItem>();
        field->name = name;
        field->kind = kind;
        field->next = std::move(dialog.firstItem);
        dialog.firstItem = std::move(field);
        return *dialog.firstItem;
    }

    CharacterSheet sheet;
    MessageRecorder messages;
};

TEST_F(SheetBuiltinsTest, GlobalsLiveInTheGameSystemsTable) {
    EXPECT_EQ(evaluate("setglobal('g', 5)"), ExprValue(0)) << "no game system";
    EXPECT_EQ(evaluate("getglobal('g')"), ExprValue(0));

    GameSystemRecord system;
    ASSERT_NE(initGameSystemRecord(system, "Alpha"), nullptr);
    sheet.gameSystem = &system;
    EXPECT_EQ(evaluate("setglobal('g', 'shared')"), ExprValue(1));
    // Set as 'g' and read as 'G': the names of globals ignore case.
    EXPECT_EQ(evaluate("getglobal('G')"), ExprValue("shared"));
    EXPECT_EQ(evaluate("getglobal('never set')"), ExprValue(0));
    // A name that is not text gives 0 and raises no error.
    EXPECT_EQ(evaluate("setglobal(5, 1)"), ExprValue(0));
    EXPECT_EQ(evaluate("getglobal(5)"), ExprValue(0));
    EXPECT_EQ(findSymbol(*sheet.symbols, "g"), nullptr) << "not the sheet's own variable";
    // The system is a local that dies before the fixture's sheet, so the sheet must not keep
    // pointing to it.
    sheet.gameSystem = nullptr;
}

TEST_F(SheetBuiltinsTest, DialogFieldValuesByKind) {
    sheet.dialogCount = 1;
    SheetDialogRecord& dialog = sheet.dialogs[0];
    dialog.name = "Main";
    addField(dialog, "Brave", kDlgItemCheckbox).checkState = 1;
    addField(dialog, "Notes", kDlgItemEditText).text = "hello";
    ExprSymbol* strength =
        defineVariable(*sheet.symbols, "strength", "12", nullptr, nullptr, nullptr);
    ASSERT_NE(strength, nullptr);
    addField(dialog, "Str", kDlgItemEditVar).variable = strength;
    addField(dialog, "Unbound", kDlgItemEditVar);
    DialogItem& race = addField(dialog, "Race", kDlgItemComboBox);
    // The entries are pairs of label and value, and the selection counts pairs from 0. Selection 1
    // is therefore Dwarf, whose value "2" comes back as text.
    race.comboEntries = "Elf;1;Dwarf;2";
    race.selectedEntry = 1;
    DialogItem& portrait = addField(dialog, "Portrait", kDlgItemPicture);
    portrait.picture.width = 30;
    portrait.picture.height = 20;
    addField(dialog, "Frame", kDlgItemGroupBox);
    // A group box has no value and gives 0, just as an unbound variable field, a missing field and
    // an unknown dialog do.
    const FormulaCase cases[] = {
        {"dialogfieldvalue('main', 'brave')", 1},
        {"dialogfieldvalue('Main', 'Notes')", "hello"},
        {"dialogfieldvalue('Main', 'Str')", 12},
        {"dialogfieldvalue('Main', 'Unbound')", 0},
        {"dialogfieldvalue('Main', 'Race')", "2"},
        {"dialogfieldvalue('Main', 'Portrait')", "30x20"},
        {"dialogfieldvalue('Main', 'Frame')", 0},
        {"dialogfieldvalue('Main', 'Missing')", 0},
        {"dialogfieldvalue('Other', 'Notes')", 0},
    };
    expectFormulaValues(*sheet.symbols, cases);

    // This table has no owner, so there is no sheet to look in and the result is 0.
    SymbolTable withoutSheet;
    EXPECT_EQ(evaluateFormula(withoutSheet, "dialogfieldvalue('Main', 'Notes')"), ExprValue(0));
}

// Adds three sibling folders: source, set as the program's source folder; sheets, where the
// sheet's own path lies; and outside, which belongs to neither and must stay out of reach.
class FileBuiltinsTest : public SheetBuiltinsTest {
  protected:
    void SetUp() override {
        SheetBuiltinsTest::SetUp();
        root = fs::temp_directory_path() / "vell-file-builtins";
        // Clears what an interrupted earlier run may have left, since a stray file would change
        // the listings.
        fs::remove_all(root);
        for (const char* folder : {"source", "sheets/sub", "outside"})
            fs::create_directories(root / folder);
        for (const char* file : {"source/rules.txt", "sheets/hero.chr", "sheets/sub/notes.txt",
                                 "sheets/b.txt", "outside/secret.txt"})
            std::ofstream(root / file) << "x";
        previousSource = shellDirectories().source;
        shellDirectories().source = path("source");
        sheet.path = path("sheets/hero.chr");
        // The array starts with an element so that a listing has to replace the contents, not
        // append to them.
        ASSERT_NE(defineArray(*sheet.symbols, "names[]", "'old'"), nullptr);
    }
    void TearDown() override {
        // The directories are shared by the whole process, so later tests would otherwise look
        // into a deleted folder.
        shellDirectories().source = previousSource;
        fs::remove_all(root);
    }
    std::string path(const char* relative) { return (root / relative).make_preferred().string(); }
    // A formula's text constant holding the path.
    std::string quoted(const char* relative) { return "'" + path(relative) + "'"; }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const ExprValue& name : findSymbol(*sheet.symbols, "names")->elements)
            names.push_back(name.string());
        // A directory's order is not fixed, so the names are sorted before they are compared.
        std::ranges::sort(names);
        return names;
    }

    fs::path root;
    std::string previousSource;
};

TEST_F(FileBuiltinsTest, FileexistsLooksOnlyIntoTheSheetsFolders) {
    // Relative names start at the sheet's folder. What counts is where a path ends up:
    // '../source/rules.txt' leaves that folder but lands in the source folder, while
    // '../outside/secret.txt' lands in neither. A folder such as 'sub' is not a file and gives 0.
    const FormulaCase cases[] = {
        {"fileexists('hero.chr')", 1},
        {"fileexists('sub', 'notes.txt')", 1},
        {"fileexists('../source/rules.txt')", 1},
        {"fileexists('missing.chr')", 0},
        {"fileexists('sub')", 0},
        {"fileexists('../outside/secret.txt')", 0},
        {"fileexists('\\\\server\\share\\hero.chr')", 0},
        {"fileexists('//server/share/hero.chr')", 0},
        {"fileexists('NUL')", 0},
        {"fileexists(5)", 0},
        {"fileexists('sub', 5)", 0},
    };
    expectFormulaValues(*sheet.symbols, cases);
    EXPECT_EQ(evaluate("fileexists(" + quoted("source") + ", 'rules.txt')"), ExprValue(1));
    EXPECT_EQ(evaluate("fileexists(" + quoted("outside/secret.txt") + ")"), ExprValue(0));
    EXPECT_EQ(evaluate("fileexists(" + quoted("sheets") + ", dupstr('a', 300))"), ExprValue(0));
    // A third argument is an error, whereas arguments of the wrong type above just give 0.
    EXPECT_EQ(formulaFailure(*sheet.symbols, "fileexists('a', 'b', 'c')"), kErrStackOverflow);
}

TEST_F(FileBuiltinsTest, ListdirectoryListsTheFolderByPatterns) {
    // Each pattern finds one name: b.txt, then hero.chr regardless of case, then the folder sub.
    // The notes.txt inside sub is not listed, so the listing does not descend.
    EXPECT_EQ(evaluate("listdirectory(names, '.', '*.txt;*.CHR;s*')"), ExprValue(3));
    EXPECT_EQ(listed(), (std::vector<std::string>{"b.txt", "hero.chr", "sub"}));
    // The only file matches both patterns and is listed and counted twice; duplicates are kept.
    EXPECT_EQ(evaluate("listdirectory(names, " + quoted("source") + ", '*;*.txt')"), ExprValue(2));
    EXPECT_EQ(listed(), (std::vector<std::string>{"rules.txt", "rules.txt"}));
    // A pattern may not reach another folder, nor the folder lead outside.
    EXPECT_EQ(evaluate("listdirectory(names, '.', '../outside/*;..\\outside\\*')"), ExprValue(0));
    EXPECT_EQ(evaluate("listdirectory(names, '../outside', '*')"), ExprValue(0));
    // After the refused listings the array is empty and no longer shows the names found before.
    EXPECT_EQ(listed(), std::vector<std::string>{});
    EXPECT_EQ(evaluate("listdirectory(names, '\\\\server\\share', '*')"), ExprValue(0));

    const FormulaErrorCase errors[] = {
        {"listdirectory(5, '.', '*')", kErrWrongTypeForIndex},
        {"listdirectory(names, 5, '*')", kErrWrongTypeForIndex},
        {"listdirectory(names, '.', 5)", kErrWrongTypeForIndex},
    };
    expectFormulaErrors(*sheet.symbols, errors);
}

} // namespace
