// Converting Tamsin into the journal layout of the sample game system with
// its conversion script, and what conversions do with scripts that fail or
// never end.

#include "itemtree/list_find.h"
#include "scripts/script_data_sheets.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/sheet_conversion.h"
#include "scripts/sheet_copy.h"
#include "sheet/dialog_fields.h"
#include "sheet/item_find.h"
#include "sheetfile/sheet_writer.h"
#include "tests/items/auto_item_sheet.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/sheet_item_lines.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The base fixture's sheet is the source of each conversion and journalRecord the destination. The
// bytes in before are the source as written at the end of SetUp, so comparing them with a later
// writing shows whether a conversion changed it.
class SheetConversionTest : public AutoItemSheetTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because portrait() searches the sheet.
        AutoItemSheetTest::SetUp();
        // The data sheets are loaded already; loading them for a sheet names them.
        setSheetCopyDataSheetLoader([](CharacterSheet& to, const std::string& name) {
            to.usedDataSheets.push_back(name);
            return true;
        });
        // Three known bytes give the picture a content that can be compared after the conversion.
        portrait().picture.type = kPicturePng;
        portrait().picture.bytes = {7, 8, 9};
        // Taken after the picture is changed; taken earlier, it would differ from every later
        // writing of the sheet.
        before = written(sheet);
    }
    void TearDown() override {
        dropJournal();
        // The loader is shared beyond this fixture, so it is taken out again for the tests that
        // follow.
        setSheetCopyDataSheetLoader(nullptr);
        AutoItemSheetTest::TearDown();
    }

    // The sheet's data is released by its own call before the record is deleted. The null check
    // lets this run when no journal was read, or twice in a row.
    void dropJournal() {
        if (journalRecord)
            freeCharacterSheetData(*journalRecord);
        journalRecord.reset();
    }

    // Both lookups are used without a check, so the sheet must have a Portrait dialog with a
    // tamsin.png field.
    DialogItem& portrait() {
        return *findDialogField(*findDialogByName(sheet, "Portrait"), "tamsin.png");
    }

    // A fresh sheet read from the journal template.
    void readJournalTemplate() {
        // Any earlier journal is released first, so a test can call this again for each of its
        // cases.
        dropJournal();
        journalRecord = std::make_unique<CharacterSheet>();
        CharacterSheet& journal = *journalRecord;
        MemoryFileTarget file(readSampleFile("emberfall_journal.cst"));
        journal.title = journal.path = "Untitled";
        KeywordFileContext context;
        context.file = &file;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(readCharacterSheetFile(journal, context));
        // Drops what reading the template reported, so that tests see just the messages of the
        // conversion.
        messages.clear();
    }

    // Writes a sheet to memory and returns the bytes. The check is an EXPECT because ASSERT can't
    // be used in a function that returns a value.
    static std::string written(CharacterSheet& which) {
        MemoryFileTarget target;
        KeywordFileContext context;
        context.file = &target;
        EXPECT_TRUE(writeCharacterSheet(which, context));
        return target.takeBytes();
    }

    // Returns the field's value as text. A field without a value gives an empty text, so two such
    // fields compare as equal; checks against literal texts, as for player and Name below, do not
    // have that property.
    std::string field(CharacterSheet& which, const char* dialog, const char* name) {
        const std::optional<ExprValue> value = getDialogFieldValue(which, dialog, name);
        std::string text;
        if (value)
            formatValueToString(*value, text);
        return text;
    }

    std::unique_ptr<CharacterSheet> journalRecord;
    std::string before;
};

TEST_F(SheetConversionTest, TamsinArrivesWholeInTheJournalLayout) {
    // The registry knows the data sheets the sheet uses as loaded.
    for (const std::string& name : sheet.usedDataSheets) {
        LoadedDataSheet loaded;
        loaded.fileName = name;
        loaded.level = sheet.level;
        sheet.gameSystem->loadedDataSheets.push_back(loaded);
    }
    readJournalTemplate();
    CharacterSheet& journal = *journalRecord;
    // The first message is added to a failure report only if there is one, since indexing an empty
    // list is not allowed.
    ASSERT_EQ(fillConvertedSheet(sheet, journal, "emberfall_journal.cnv"),
              ConversionOutcome::kCopied)
        << (messages.texts().empty() ? "" : messages.texts()[0]);
    // The streamed part is evaluated only when the check fails, and then there is at least one
    // message to index.
    EXPECT_TRUE(messages.texts().empty()) << messages.texts()[0];
    EXPECT_EQ(sheetItemLines(journal), sheetItemLines(sheet));
    EXPECT_EQ(journal.notesText, sheet.notesText);
    EXPECT_EQ(journal.detailsText, sheet.detailsText);
    // The same field names live in Portrait on the old sheet and in Hero on the journal, so this
    // follows values across a change of dialog.
    for (const char* name : {"Name", "sworn", "player", "homeland", "rivers"})
        EXPECT_EQ(field(journal, "Hero", name), field(sheet, "Portrait", name)) << name;
    EXPECT_EQ(findDialogField(*findDialogByName(journal, "Hero"), "tamsin.png")->picture.bytes,
              portrait().picture.bytes);
    // The loader set in SetUp appends each name it is given, so equal lists mean the same data
    // sheets were asked for in the same order.
    EXPECT_EQ(journal.usedDataSheets, sheet.usedDataSheets);
    EXPECT_EQ(journal.templateFile, sheet.templateFile);
    EXPECT_TRUE(journal.flags & kSheetModified);
    // The source must still write to the same bytes.
    EXPECT_EQ(written(sheet), before);

    // The converted sheet reads back with all of it.
    CharacterSheet reread;
    // Writing the journal and reading it into a new sheet shows that the result survives in a file
    // and not just in memory.
    MemoryFileTarget file(written(journal));
    KeywordFileContext context;
    context.file = &file;
    ASSERT_TRUE(readCharacterSheetFile(reread, context));
    EXPECT_EQ(sheetItemLines(reread), sheetItemLines(sheet));
    EXPECT_EQ(field(reread, "Hero", "player"), "Mara Voss");
    EXPECT_EQ(field(reread, "Hero", "Name"), "Tamsin Reedwater");
    freeCharacterSheetData(reread);
}

// The script copies Attributes alone, so the items of the other lists are left over. They go
// behind the three copied ones in the Attributes list with a prefix: 3 copied plus 6 unconverted
// make the 9 names expected.
TEST_F(SheetConversionTest, ItemsNoStatementCarriedAreAddedAsUnconverted) {
    ScriptDirectory directory;
    directory.write("partial.cnv", "\"Conversion script v. 1\" gamesystem Emberfall Emberfall\r\n"
                                   "copylist Attributes Attributes;\r\n");
    readJournalTemplate();
    CharacterSheet& journal = *journalRecord;
    ASSERT_EQ(fillConvertedSheet(sheet, journal, "partial.cnv"), ConversionOutcome::kCopied);
    EXPECT_EQ(messages.texts(), Lines{"6 item(s) not converted. Added to Attributes list."});
    EXPECT_EQ(namesOf(journal.lists[0].firstItem.get()),
              (Lines{"Might", "Agility", "Wits", "Unconverted: Swordplay-2",
                     "Unconverted: Herbcraft-1", "Unconverted: Starlore-3",
                     "Unconverted: Juggling-1", "Unconverted: Rope", "Unconverted: Lantern"}));
}

// A whole conversion script, header and all, run on the sheet in place, as
// File | New runs a new sheet's generation script.
TEST_F(SheetConversionTest, SheetScriptRunsInPlaceAndSaysWhenItFails) {
    ScriptDirectory directory;
    const std::string header = "\"Conversion script v. 1\" gamesystem Emberfall Emberfall\r\n";
    // The third argument of runSheetScript decides isOnNew: with false the script succeeds but
    // adds nothing, with true it adds Archery at level 2.
    directory.write("chargen.cnv", header + "if (isOnNew) add Skills.Archery = 2; endif\r\n");
    directory.write("broken.cnv", header + "nosuchstatement;\r\n");
    directory.write("stops.cnv", header + "exit;\r\n");
    // The script works on this very sheet, so the list found here is looked at again after each
    // run.
    SheetListRecord* skills = findListByName(&sheet, "Skills");
    ASSERT_NE(skills, nullptr);

    EXPECT_TRUE(runSheetScript(sheet, "chargen.cnv", false));
    EXPECT_EQ(findItemByName(skills->firstItem.get(), "Archery", true), nullptr);
    EXPECT_TRUE(runSheetScript(sheet, "chargen.cnv", true)) << messages.texts()[0];
    const ItemRecord* archery = findItemByName(skills->firstItem.get(), "Archery", true);
    ASSERT_NE(archery, nullptr);
    EXPECT_EQ(textOrEmpty(archery->levelText), "2");
    EXPECT_EQ(messages.texts(), Lines{});

    // A script error is the one message; a run that fails without one says so.
    EXPECT_FALSE(runSheetScript(sheet, "broken.cnv", true));
    ASSERT_EQ(messages.texts().size(), 1u);
    // The message has to name the script file in which the error occurred.
    EXPECT_NE(messages.texts()[0].find("broken.cnv"), std::string::npos) << messages.texts()[0];
    messages.clear();
    // exit makes the call return false, yet no message is expected.
    EXPECT_FALSE(runSheetScript(sheet, "stops.cnv", true));
    EXPECT_EQ(messages.texts(), Lines{});
    EXPECT_FALSE(runSheetScript(sheet, "missing.cnv", true));
    // The list was empty after the previous run, so both messages belong to the missing file: one
    // about the failure itself, then the general one.
    ASSERT_EQ(messages.texts().size(), 2u) << testing::PrintToString(messages.texts());
    EXPECT_EQ(messages.texts()[1], "Error running script.");
}

TEST_F(SheetConversionTest, FailuresAndHostileScriptsLeaveTheOldSheetAlone) {
    ScriptDirectory directory;
    // Each row gives a file, its content and the message expected, without the part that tells
    // where the error occurred. In broken.cnv the first copylist is valid, so the script fails
    // after work has begun. loop.inc includes itself until the depth limit stops it, and again.cnv
    // restarts itself until the exec limit does.
    const struct {
        const char* name;
        const char* body;
        const char* message;
    } cases[] = {
        {"other.cnv", "\"Conversion script v. 1\" gamesystem Emberfall Lowlands\r\n",
         "You have attempted to convert this Emberfall character sheet to Emberfall using a "
         "Emberfall to Lowlands conversion script.\r\n\r\nMake sure you select a destination "
         "template that uses the Lowlands game system, or select another conversion script."},
        {"broken.cnv",
         "\"Conversion script v. 1\" gamesystem Emberfall Emberfall\r\n"
         "copylist Attributes Attributes;\r\ncopylist Skills Nowhere;\r\n",
         "copyList: can't find new list 'Nowhere'"},
        {"loop.inc", "include loop.inc;\r\n",
         "Statements, includes and subroutine calls nested too deeply (more than 100 levels)"},
        {"again.cnv",
         "\"Conversion script v. 1\" gamesystem Emberfall Emberfall\r\n"
         "exec again.cnv;\r\n",
         "More than 1000 exec statements in one run."},
    };
    // loop.inc has no script header and can't be run directly, so this file includes it and is run
    // in its place.
    directory.write("loops.cnv", "\"Conversion script v. 1\" gamesystem Emberfall Emberfall\r\n"
                                 "include loop.inc;\r\n");
    for (const auto& each : cases) {
        directory.write(each.name, each.body);
        const std::string script = std::string(each.name) == "loop.inc" ? "loops.cnv" : each.name;
        // A failed script may have filled part of the journal, so each case starts from a fresh
        // template and an empty message list.
        readJournalTemplate();
        EXPECT_EQ(fillConvertedSheet(sheet, *journalRecord, script), ConversionOutcome::kFailed)
            << each.name;
        ASSERT_FALSE(messages.texts().empty()) << each.name;
        const std::string shown = messages.texts().front();
        // Cuts off the location that begins with "File:" after a blank line. The first case has a
        // blank line inside its own text, which stays because "File:" does not follow it. Without
        // a location, find gives npos and the whole message is kept.
        EXPECT_EQ(shown.substr(0, shown.find("\r\n\r\nFile:")), each.message) << each.name;
        EXPECT_EQ(written(sheet), before) << each.name;
        // A failed run must also clear the running state, or it would still be set when the next
        // case starts.
        EXPECT_FALSE(isScriptRunning());
    }
}

TEST_F(SheetConversionTest, AnotherGameSystemNeedsAScript) {
    readJournalTemplate();
    CharacterSheet& journal = *journalRecord;
    // Changed after reading, so the journal differs from the source in the name of its game system
    // alone. With no script named, the conversion is declined as kNotCopied, not kFailed, and the
    // first list stays empty.
    journal.gameSystemName = "Lowlands";
    EXPECT_EQ(fillConvertedSheet(sheet, journal, ""), ConversionOutcome::kNotCopied);
    EXPECT_EQ(messages.texts(), Lines{"Conversion from one game system to another requires "
                                      "selection of conversion script."});
    EXPECT_EQ(journal.lists[0].firstItem, nullptr);
}

} // namespace

namespace {

// Records what the data-sheet statements ask of the registry.
class RecordingDataSheets : public ScriptDataSheets {
  public:
    // The object registers itself for the script statements and unregisters on destruction, so it
    // must live as long as the scripts run, and just one can be in use at a time.
    RecordingDataSheets() { setScriptDataSheets(this); }
    ~RecordingDataSheets() override { setScriptDataSheets(nullptr); }
    bool loadForSheet(CharacterSheet&, const std::string& name) override {
        asked.push_back("load " + name);
        return true;
    }
    bool unload(const std::string& name) override {
        asked.push_back("unload " + name);
        // Answers that nothing was unloaded; the script is still expected to finish with 1.
        return false;
    }
    bool removeItems(const std::string& name) override {
        asked.push_back("remove " + name);
        return false;
    }
    void closeSelectionWindow() override { asked.push_back("close"); }
    std::vector<std::string> asked;
};

TEST_F(SheetConversionTest, SheetStatementsOnOneSheet) {
    ScriptDirectory directory;
    // Holds a comment line, a name with a trailing comment, an empty line and an indented name, of
    // which just the two bare names should be loaded.
    directory.write("sheets.lst", "# the lowland books\r\nlowland_gear.cds # gear\r\n\r\n"
                                  "  lowland_skills.cds\r\n");
    RecordingDataSheets dataSheets;
    ASSERT_EQ(execScript(sheet, nullptr, "test",
                         "datasheet extra.cds, @sheets.lst;\r\n"
                         "purgedatasheet nothing.cds;\r\npurgedatasheetitems other.cds;\r\n"
                         "crossed = 2;\r\nnotes \"Crossed $$crossed rivers\";",
                         nullptr, nullptr),
              1)
        << messages.texts()[0];
    // The selection window is closed once for each statement and not for each sheet: one close
    // comes before all three loads.
    EXPECT_EQ(dataSheets.asked,
              (Lines{"close", "load extra.cds", "load lowland_gear.cds", "load lowland_skills.cds",
                     "close", "unload nothing.cds", "close", "remove other.cds"}));
    // $$crossed is replaced inside the quoted text by the value set one statement earlier.
    EXPECT_EQ(sheet.notesText, "Crossed 2 rivers");

    // Statements that must fail with result 0 and exactly one message. copydefines and copyall are
    // refused because there is just one sheet here; the others name a dialog, list or file that
    // does not exist.
    const struct {
        const char* script;
        const char* message;
    } refused[] = {
        {"copydefines;", "Copydefines can be used only when converting from one character sheet "
                         "to another."},
        {"copyall;", "Copyall can be used only when converting from one character sheet "
                     "to another."},
        {"copydialog Portrait Nowhere;",
         "copyDialog: dialog 'Nowhere' doesn't exist in new character sheet."},
        {"copydialog Nowhere Portrait;",
         "copyDialog: dialog 'Nowhere' doesn't exist in original character sheet."},
        {"copylist Skills Nowhere;", "copyList: can't find new list 'Nowhere'"},
        {"datasheet @missing.lst;", "Unable to find data sheet list file: "},
    };
    for (const auto& each : refused) {
        messages.clear();
        EXPECT_EQ(execScript(sheet, nullptr, "test", each.script, nullptr, nullptr), 0)
            << each.script;
        ASSERT_EQ(messages.texts().size(), 1u) << each.script;
        // rfind from position 0 tests for a prefix, so text after the expected part, such as what
        // follows the colon for the missing list file, is not compared.
        EXPECT_EQ(messages.texts()[0].rfind(each.message, 0), 0u) << messages.texts()[0];
    }
}

} // namespace
