
/*
 * Reads sample character sheets and templates from memory, writes them back as text or binary, and
 * checks the resulting values, bytes and messages. A typical test changes one spot of a sample
 * with replaceOnce, wraps the text in a SheetFile and calls read, then looks at the sheet, at what
 * writeToBytes returns or at the recorded messages. The fixture resets program-wide state and
 * moves into a temporary directory with the data sheets, because reading fills the game system
 * list and finds files by bare name. A failed read must leave the sheet without symbols and out of
 * the register of loaded sheets.
 */
#include "core/source_files.h"
#include "datasheets/used_data_sheets.h"
#include "expr/symbol_table.h"
#include "itemtree/item_compare.h"
#include "keywords/keyword_table.h"
#include "scripts/script_run.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/loaded_sheets.h"
#include "sheetfile/sheet_opening.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_script.h"
#include "sheetfile/sheet_writer.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"
#include "valuation/sheet_release.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <utility>

namespace {

// Binary mode keeps line ends as they are in the file, which the byte comparisons and cut
// positions rely on. A file that cannot be opened gives an empty string, not an error, so a wrong
// name shows up only in the checks that follow.
std::string readSample(const char* name) {
    std::ifstream file(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A sheet read from bytes as the sheet windows read a file.
struct SheetFile {
    // context.file points into this same object, so a SheetFile must stay where it was built: a
    // copy or a move would leave the pointer on the old target. A test that reads a template sets
    // sheet.kind after construction and before read.
    explicit SheetFile(std::string bytes, const char* title = "test.chr")
        : target(std::move(bytes)) {
        sheet.title = title;
        sheet.path = title;
        context.file = &target;
    }
    bool read() { return readCharacterSheetFile(sheet, context); }
    // Declared before the sheet, so the sheet is destroyed first, while target and context still
    // exist.
    MemoryFileTarget target;
    KeywordFileContext context;
    CharacterSheet sheet;
};

// Without written, a failed write fails the test; with it, the caller judges the result. The sheet
// is not const because writing changes it: the list of used data sheets can grow, and a template's
// window places can be reset.
std::string writeToBytes(CharacterSheet& sheet, bool binary, bool* written = nullptr) {
    MemoryFileTarget target;
    KeywordFileContext context;
    context.file = &target;
    context.binary = binary;
    const bool result = writeCharacterSheet(sheet, context);
    if (written)
        *written = result;
    else
        EXPECT_TRUE(result);
    return target.takeBytes();
}

// Gives -999 when there is no symbol table, no such symbol, an evaluation error or a value that is
// neither integer nor real. One comparison in a test therefore covers both that the variable
// exists and that it has the right number.
double variableNumber(CharacterSheet& sheet, const char* name) {
    ExprSymbol* symbol = sheet.symbols ? findSymbol(*sheet.symbols, name) : nullptr;
    ExprValue value;
    if (!symbol || getVariableValue(symbol, value) != 0)
        return -999.0;
    return value.kind() == kExprInteger ? value.integer()
           : value.kind() == kExprReal  ? value.real()
                                        : -999.0;
}

// Tries items first and sublists second, so an item wins when both bear the name. If neither is
// found the expectation fails, but the caller still gets a valid reference to a shared static
// record and the test can go on.
ItemRecord& itemNamed(SheetListRecord& list, const char* name) {
    ItemRecord* item = findItemByName(list.firstItem.get(), name, true);
    if (!item)
        item = findSublistByName(list.firstItem.get(), name);
    EXPECT_NE(item, nullptr) << name;
    static ItemRecord missing;
    return item ? *item : missing;
}

// The list a dialog item of the first dialog shows.
SheetListRecord* dialogList(CharacterSheet& sheet, const char* name) {
    // Only the first dialog is searched, so the caller needs a sheet that has one. Dialog items
    // without a list are passed over, and null means that no list has this name.
    for (DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
        if (item->list && item->list->name == name)
            return item->list.get();
    return nullptr;
}

// Walks the two chains in step and recurses only into children, so the depth of the calls follows
// the nesting of sublists and not the length of a list. Both chains must run out together: three
// items against two are unequal even if the first two match.
bool chainsEqual(const ItemRecord* a, const ItemRecord* b) {
    for (; a && b; a = a->next.get(), b = b->next.get())
        if (!itemsEqual(*a, *b) || !chainsEqual(a->firstChild.get(), b->firstChild.get()))
            return false;
    return !a && !b;
}

// True for an empty chain. An item counts as bound if either its value variable or its cost
// variable is set, and one bound item at any depth makes the whole result false.
bool allUnbound(const ItemRecord* first) {
    for (const ItemRecord* item = first; item; item = item->next.get())
        if (item->valueVariable || item->costVariable || !allUnbound(item->firstChild.get()))
            return false;
    return true;
}

// Program-wide state is reset around each test: game systems, switches.
// The data sheets the sample character names are found as copies in the
// working directory (an empty source directory): paths are formed with a
// backslash, which only Windows reads as a separator.
class SheetReaderTest : public testing::Test {
  protected:
    void SetUp() override {
        gameSystemList.clear();
        // Two tests below switch the warnings off and leave them off, so the switch is set again
        // for each test.
        levelWarningsEnabled = true;
        // Has to be taken before the change of directory below, since TearDown returns to it. The
        // removal that follows clears what an interrupted run may have left under the same fixed
        // name.
        savedDirectory_ = std::filesystem::current_path();
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
        for (const char* name :
             {"emberfall_skills.cds", "emberfall_gear.cds", "emberfall_macros.inc"})
            std::filesystem::copy_file(std::filesystem::path(VELL_SAMPLES_DIR) / name,
                                       directory_ / name);
        std::filesystem::current_path(directory_);
        shellDirectories().source.clear();
        shellDirectories().program.clear();
    }
    void TearDown() override {
        gameSystemList.clear();
        // The working directory must be left before it is removed, because Windows does not delete
        // the current directory of a running process.
        std::filesystem::current_path(savedDirectory_);
        std::filesystem::remove_all(directory_);
    }
    MessageRecorder messages;

  private:
    const std::filesystem::path directory_ =
        std::filesystem::temp_directory_path() / "vell_sheet_reader";
    std::filesystem::path savedDirectory_;
};

// Changes the first occurrence only. A pattern that is missing fails the test and returns the text
// as it was, so an edit to a sample that makes a case pointless is noticed.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(SheetReaderTest, SampleCharacterOpensWithItsValuesCostsAndTotals) {
    SheetFile file(readSample("tamsin.chr"), "tamsin.chr");
    ASSERT_TRUE(file.read());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    CharacterSheet& sheet = file.sheet;
    ASSERT_NE(sheet.gameSystem, nullptr);
    EXPECT_EQ(sheet.gameSystem->name, "Emberfall");
    EXPECT_EQ(sheet.gameSystem->level, 2);
    EXPECT_EQ(findLoadedSheet(sheet.loadSerial), &sheet);
    EXPECT_TRUE(sheet.loadFlags & kSheetLoaded);
    // The flag is program-wide and must be back to false once the outermost read has ended.
    EXPECT_FALSE(sheetReadInProgress);

    ASSERT_EQ(sheet.listCount, 2);
    SheetListRecord& attributes = sheet.lists[0];
    EXPECT_EQ(itemNamed(attributes, "Might").value.integer(), 12);
    EXPECT_EQ(itemNamed(attributes, "Might").cost, 20.0);
    EXPECT_EQ(itemNamed(attributes, "Might").baseLevel, 12.0);
    EXPECT_EQ(itemNamed(attributes, "Agility").cost, 10.0);
    EXPECT_EQ(itemNamed(attributes, "Wits").cost, 0.0);
    // Might's 20, Agility's 10 and Wits' 0 make up the 30, and the list's variable attrPoints must
    // show the same number.
    EXPECT_EQ(attributes.total, 30.0);
    EXPECT_EQ(variableNumber(sheet, "attrPoints"), 30.0);

    SheetListRecord& skills = sheet.lists[1];
    EXPECT_EQ(itemNamed(skills, "Swordplay").totalCost, 8.0);
    EXPECT_EQ(itemNamed(skills, "Starlore").cost, 6.0);
    EXPECT_EQ(itemNamed(skills, "Starlore").totalCost, 12.0); // "mult" 2
    // Starlore's 12 counts here after its multiplier, not its plain cost of 6, which leaves 2 for
    // the rest of the sublist.
    EXPECT_EQ(itemNamed(skills, "Lore").extras().childrenTotal, 14.0);
    EXPECT_EQ(itemNamed(skills, "Juggling").cost, 5.0); // not in the total
    // Swordplay's 8 and the 14 of the sublist Lore give 22; Juggling's 5 stays out.
    EXPECT_EQ(skills.total, 22.0);
    EXPECT_EQ(itemNamed(skills, "Starlore").index, 1);

    // The formula is might+wits, so with Might at 12 the 22 also shows that Wits was read as 10.
    EXPECT_EQ(variableNumber(sheet, "hitPoints"), 22.0);
    EXPECT_EQ(variableNumber(sheet, "hp"), 22.0);
    ASSERT_EQ(sheet.dialogCount, 1);
    const DialogItem* gearItem = sheet.dialogs[0].firstItem.get();
    // Goes to the first dialog item that shows a list. The null check ends the walk when there is
    // none, and the assertion after it then reports that.
    while (gearItem && gearItem->kind != kDlgItemList)
        gearItem = gearItem->next.get();
    ASSERT_NE(gearItem, nullptr);
    EXPECT_EQ(gearItem->list->total, 4.0);
    EXPECT_EQ(variableNumber(sheet, "gearCost"), 4.0);
}

// A formula of a sheet being read can read another sheet file.
TEST_F(SheetReaderTest, ReadInsideAnotherReadLeavesThatReadInProgress) {
    // Set by hand as an outer read would have it. The inner read has to put back the value it
    // found; if it simply cleared the flag, the outer read would go on as though none were
    // running.
    sheetReadInProgress = true;
    SheetFile file(readSample("tamsin.chr"), "tamsin.chr");
    EXPECT_TRUE(file.read());
    EXPECT_TRUE(sheetReadInProgress);
    // SetUp does not touch this flag, so leaving it set would carry over into later tests.
    sheetReadInProgress = false;
}

TEST_F(SheetReaderTest, ChangeExpressionFollowsTheItemsOfItsList) {
    SheetFile file(readSample("tamsin.chr"), "tamsin.chr");
    ASSERT_TRUE(file.read());
    CharacterSheet& sheet = file.sheet;
    SheetListRecord& attributes = sheet.lists[0];
    ASSERT_NE(attributes.changeVariable, nullptr);
    EXPECT_EQ(variableNumber(sheet, "attrChanged"), 30.0);

    // Wits goes from a cost of 0 to 30, which takes the total from 30 to 60. The change variable
    // must follow without a new read of the file.
    ASSERT_EQ(setItemValue(sheet, &attributes, itemNamed(attributes, "Wits"), "13", false, false),
              1);
    EXPECT_EQ(attributes.total, 60.0);
    EXPECT_EQ(variableNumber(sheet, "attrChanged"), 60.0);

    // Freeing the list's contents must also take its change variable out of the symbol table, or
    // the table would keep a symbol for a list that is gone.
    freeListContents(sheet, attributes);
    EXPECT_EQ(findSymbol(*sheet.symbols, "attrChanged"), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetReaderTest, FaultyChangeExpressionIsReportedAndTheSheetOpens) {
    // A doubled equals sign, a missing name and a missing expression. Each is reported once with
    // the faulty text in the message, and the list simply ends up without a change variable.
    for (const char* expression : {"attrChanged==attrPoints", "=attrPoints", "attrChanged="}) {
        SCOPED_TRACE(expression);
        messages.clear();
        SheetFile file(replaceOnce(readSample("tamsin.chr"), "changeexp \"attrChanged=attrPoints\"",
                                   std::string("changeexp \"") + expression + "\""));
        ASSERT_TRUE(file.read());
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_NE(messages.texts()[0].find(expression), std::string::npos);
        EXPECT_EQ(file.sheet.lists[0].changeVariable, nullptr);
    }
}

TEST_F(SheetReaderTest, ChangeExpressionWithoutNameGetsOneFromTheListVariable) {
    SheetFile file(replaceOnce(readSample("tamsin.chr"), "changeexp \"attrChanged=attrPoints\"",
                               "changeexp \"attrPoints*2\""));
    ASSERT_TRUE(file.read());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    ExprSymbol* variable = file.sheet.lists[0].changeVariable;
    ASSERT_NE(variable, nullptr);
    // The name is that of the list variable attrPoints with a 0 appended, and the value is twice
    // the list total: 30 * 2 = 60.
    EXPECT_EQ(variable->name, "attrPoints0");
    EXPECT_EQ(variableNumber(file.sheet, "attrPoints0"), 60.0);
}

TEST_F(SheetReaderTest, SamplesSurviveTextAndBinaryRoundTrips) {
    for (const char* name : {"tamsin.chr", "emberfall.cst"}) {
        SCOPED_TRACE(name);
        SheetFile original(readSample(name), name);
        // The kind has to be known before read. It is also copied to the sheets read back below,
        // so that all of them are read and written by the same rules.
        if (std::string(name).ends_with(".cst"))
            original.sheet.kind = kSheetTemplate;
        ASSERT_TRUE(original.read());
        // The first output is the reference, not the sample itself, whose layout need not be the
        // writer's. Reading this text and writing it again must change nothing.
        const std::string text = writeToBytes(original.sheet, false);

        SheetFile again(text, name);
        again.sheet.kind = original.sheet.kind;
        ASSERT_TRUE(again.read());
        EXPECT_EQ(writeToBytes(again.sheet, false), text); // byte-identical
        EXPECT_EQ(again.sheet.listCount, original.sheet.listCount);
        for (int i = 0; i < original.sheet.listCount; ++i)
            EXPECT_TRUE(chainsEqual(original.sheet.lists[i].firstItem.get(),
                                    again.sheet.lists[i].firstItem.get()));

        // For the template this is text again, since templates are written as text even when
        // binary is asked for; only the character sheet takes the binary path here.
        const std::string binary = writeToBytes(original.sheet, true);
        SheetFile fromBinary(binary, name);
        fromBinary.sheet.kind = original.sheet.kind;
        ASSERT_TRUE(fromBinary.read());
        // Comparing the text forms shows that the binary form lost nothing the text form can
        // express.
        EXPECT_EQ(writeToBytes(fromBinary.sheet, false), text);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    }
}

// Values at the edges of what a file can say come back as they were read,
// through the text form and the binary form alike.
TEST_F(SheetReaderTest, EdgeValuesSurviveTextAndBinaryRoundTrips) {
    // 32767 characters is the longest string accepted; the next test shows that one more is
    // refused.
    const std::string longestName(32767, 'n');
    std::string text = readSample("tamsin.chr");
    text = replaceOnce(text, "created \"05/14/2024 09:30:00\"", "created \"\"");
    // 1e999 is beyond the range of a double and is read as infinity, which the writer must put out
    // in a form that reads back as infinity.
    text = replaceOnce(text, "item Rope cat Gear cost 1", "item Rope cat Gear cost 1e999");
    text = replaceOnce(text, "item Lantern", "item " + longestName);
    // Each pass reads what the pass before wrote: first the sample's text, then text, then binary.
    // The trace therefore names the form being written, while the form being read is that of the
    // previous pass.
    for (const bool binary : {false, true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        SheetFile file(text, "tamsin.chr");
        ASSERT_TRUE(file.read());
        EXPECT_EQ(file.sheet.created, "");
        SheetListRecord* gear = dialogList(file.sheet, "Gear");
        ASSERT_NE(gear, nullptr);
        EXPECT_EQ(itemNamed(*gear, "Rope").cost, std::numeric_limits<double>::infinity());
        EXPECT_EQ(itemNamed(*gear, longestName.c_str()).name, longestName);
        text = writeToBytes(file.sheet, binary);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    }
}

// Longer strings than the binary form holds: a file is refused on reading
// with one message, a sheet so changed (by a script) on writing.
TEST_F(SheetReaderTest, StringsTooLongForTheBinaryFormAreRefused) {
    const std::string tooLong(32768, 'n');
    SheetFile file(replaceOnce(readSample("tamsin.chr"), "item Lantern", "item " + tooLong),
                   "tamsin.chr");
    EXPECT_FALSE(file.read());
    ASSERT_EQ(messages.texts().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests a prefix. The line number
    // after it is left open.
    EXPECT_EQ(messages.texts()[0].rfind("String too long on line ", 0), 0u);
    EXPECT_NE(messages.texts()[0].find(" of tamsin.chr"), std::string::npos);

    SheetFile sample(readSample("tamsin.chr"), "tamsin.chr");
    ASSERT_TRUE(sample.read());
    // Set directly in the sheet, past the reader's own length check, so that the writer has to
    // notice it. The text form must refuse it too, although the limit comes from the binary form.
    sample.sheet.lists[0].firstItem->name = tooLong;
    for (const bool binary : {false, true}) {
        messages.clear();
        bool written = true;
        writeToBytes(sample.sheet, binary, &written);
        EXPECT_FALSE(written);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"String too long to write out"});
    }
}

TEST_F(SheetReaderTest, ListReadWithoutPlaceIsWrittenWithoutOne) {
    // The sample's Skills list has no "loc": the first write must not add one.
    SheetFile original(readSample("tamsin.chr"), "tamsin.chr");
    ASSERT_TRUE(original.read());
    const std::string text = writeToBytes(original.sheet, false);
    const std::size_t skills = text.find("list Skills");
    ASSERT_NE(skills, std::string::npos);
    // The section runs from the list's name to the first line that starts with end, so a place
    // belonging to another list cannot be mistaken for one of Skills.
    const std::string section = text.substr(skills, text.find("\nend", skills) - skills);
    EXPECT_EQ(section.find("loc"), std::string::npos) << section;
    // Places that the sample does give must still be written; leaving out every loc would pass the
    // check above but lose them.
    EXPECT_NE(text.find("loc 340 20 260 180"), std::string::npos);

    // Written once without a place, it comes back byte for byte.
    SheetFile again(text);
    ASSERT_TRUE(again.read());
    EXPECT_EQ(writeToBytes(again.sheet, false), text);
}

TEST_F(SheetReaderTest, TemplateIsWrittenAsTextWithWindowsPlacedAnew) {
    SheetFile file(readSample("emberfall.cst"), "emberfall.cst");
    file.sheet.kind = kSheetTemplate;
    ASSERT_TRUE(file.read());
    file.sheet.lists[0].x = 30; // one open window (Skills) is fewer than two
    // Binary is asked for, yet a template comes out as text, as the first line of the output
    // shows.
    const std::string bytes = writeToBytes(file.sheet, true);
    EXPECT_TRUE(bytes.starts_with("\"Character Sheet file v. 1\""));
    // Writing changes the sheet in memory as well: with a single placed window the place is
    // dropped, and -1 stands for no place.
    EXPECT_EQ(file.sheet.lists[0].x, -1);
    EXPECT_EQ(bytes.find("created"), std::string::npos);
    EXPECT_NE(bytes.find("template emberfall.cst"), std::string::npos);
}

// A file that ends before its closing "end" keeps what it holds; the one
// who opens it says what happened, once, and only what then holds.
TEST_F(SheetReaderTest, FileCutShortIsReadAsFarAsItGoes) {
    const std::string whole = readSample("tamsin.chr");
    {
        SCOPED_TRACE("cut after the lists: the dialogs are lost");
        // The text stops right where the dialogs begin. Reading succeeds without a word; only
        // sheetCanOpen, asked afterwards, refuses the sheet and gives the one message.
        SheetFile file(whole.substr(0, whole.find("dialog Portrait")), "cut.chr");
        ASSERT_TRUE(file.read());
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        EXPECT_EQ(file.sheet.listCount, 2);
        EXPECT_EQ(file.sheet.lists[1].total, 22.0);
        EXPECT_FALSE(sheetCanOpen(file.sheet));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].caption, "Incomplete File");
        EXPECT_EQ(messages.messages()[0].text,
                  "The character sheet file cut.chr ends before its dialogs; it cannot be opened.");
    }
    messages.clear();
    {
        SCOPED_TRACE("cut before the closing end: everything is there");
        // rfind finds the last end, the one that closes the file, so all sections are complete.
        // Neither read nor sheetCanOpen says anything; the warning is left to
        // warnWhenSheetEndedEarly, so that a user gets a single message.
        SheetFile file(whole.substr(0, whole.rfind("end")), "cut.chr");
        ASSERT_TRUE(file.read());
        EXPECT_TRUE(sheetCanOpen(file.sheet));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        warnWhenSheetEndedEarly(file.sheet);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].caption, "Incomplete File");
        EXPECT_EQ(messages.messages()[0].text,
                  "The character sheet file cut.chr ends before its last section. It has been "
                  "opened as far as it goes; check it before you save it.");
    }
    messages.clear();
    // The complete file runs through the same calls and must stay silent, which shows that the
    // warning depends on the cut.
    SheetFile whole_file(whole, "tamsin.chr");
    ASSERT_TRUE(whole_file.read());
    EXPECT_TRUE(sheetCanOpen(whole_file.sheet));
    warnWhenSheetEndedEarly(whole_file.sheet);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetReaderTest, ReadErrorFailsAndLeavesNothingBoundToAFreedTable) {
    // An unterminated string in the last section: a read error, not an end.
    std::string text = readSample("tamsin.chr");
    // Takes off the closing end, so the broken description becomes part of the file's last section
    // instead of text after its end.
    text.resize(text.rfind("end"));
    text += "description \"broken";
    SheetFile file(text);
    EXPECT_FALSE(file.read());
    EXPECT_FALSE(messages.messages().empty());
    // The symbol table is gone after a failed read. Pointers from items, dialog items or lists
    // into it would dangle, and the loops below check that they were all set to null.
    EXPECT_EQ(file.sheet.symbols, nullptr);
    EXPECT_EQ(findLoadedSheet(file.sheet.loadSerial), nullptr);
    EXPECT_FALSE(sheetReadInProgress);
    // What was read stays for the caller to free, without symbols.
    ASSERT_EQ(file.sheet.dialogCount, 1);
    for (const DialogItem* item = file.sheet.dialogs[0].firstItem.get(); item;
         item = item->next.get()) {
        EXPECT_EQ(item->variable, nullptr);
        if (item->list) {
            EXPECT_TRUE(allUnbound(item->list->firstItem.get()));
        }
    }
    ASSERT_EQ(file.sheet.listCount, 2);
    for (int i = 0; i < file.sheet.listCount; ++i) {
        EXPECT_TRUE(allUnbound(file.sheet.lists[i].firstItem.get()));
        EXPECT_EQ(file.sheet.lists[i].variable, nullptr);
        // Must work without a symbol table, because freeing a list normally also removes its
        // symbols, as the change expression test shows.
        freeListContents(file.sheet, file.sheet.lists[i]);
    }
}

TEST_F(SheetReaderTest, BadInputIsReportedWithItsOwnMessage) {
    // The field read says whether the sheet still opens. A missing data sheet or a formula that
    // does not compile costs only that part; damage to the structure of the file ends the read.
    const std::string sample = readSample("tamsin.chr");
    struct Case {
        const char* what;
        std::string text;
        bool read;
        std::string message;
    } cases[] = {
        {"missing data sheet",
         replaceOnce(sample, "assocfiles", "datafile missing.cds end\nassocfiles"), true,
         "The data sheet file missing.cds cannot be found. It should be located in the directory "
         "where the application was installed."},
        {"formula that fails to compile",
         replaceOnce(sample, "var hitPoints \"might+wits\"",
                     "var hitPoints \"might+wits\" var broken \"(might+\""),
         true, "Error: "},
        {"item outside any list",
         replaceOnce(sample, "\ndialog Portrait", "\nitem Stray level 1\ndialog Portrait"), false,
         "File inconsistency: item"},
        {"unknown word in a list", replaceOnce(sample, "item Juggling", "bogus item Juggling"),
         false,
         "The file test.chr is damaged and cannot be opened.\r\n\r\nUnexpected token: bogus"},
        {"no game system", "\"Character Sheet file v. 1\" end", false,
         "No game system specified for this character sheet"},
        {"empty file", "", false, "The character sheet file test.chr is empty."},
        {"not a sheet", "\"Data Sheet file v. 1\" end", false,
         "File test.chr is not a character sheet file."},
        {"word where a keyword belongs",
         "\"Character Sheet file v. 1\" gamesystem Emberfall 42 end", false,
         "The file test.chr is damaged and cannot be opened.\r\n\r\n"
         "Keyword expected, found 42 instead (file test.chr, line 1)"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        SheetFile file(c.text);
        EXPECT_EQ(file.read(), c.read);
        ASSERT_FALSE(messages.messages().empty());
        // Only the start is compared, since some messages go on with details, as the compile error
        // does after its first word.
        EXPECT_TRUE(messages.messages()[0].text.starts_with(c.message))
            << messages.messages()[0].text;
        if (c.read) {
            // The rest was read; what was read is written back, nothing else.
            EXPECT_EQ(file.sheet.lists[1].total, 22.0);
            EXPECT_EQ(file.sheet.dialogCount, 1);
            messages.clear();
            // The first write is compared with the second, so whatever the fault took away must be
            // gone in both, and reading the result must not lose anything more.
            const std::string written = writeToBytes(file.sheet, false);
            SheetFile again(written);
            ASSERT_TRUE(again.read());
            EXPECT_EQ(writeToBytes(again.sheet, false), written);
        } else {
            EXPECT_EQ(file.sheet.symbols, nullptr);
        }
    }
}

TEST_F(SheetReaderTest, MissingDataSheetIsStillRecordedAsUsed) {
    SheetFile file(replaceOnce(readSample("tamsin.chr"), "assocfiles",
                               "datafile missing.cds end\nassocfiles"));
    ASSERT_TRUE(file.read());
    // The missing sheet stands after those that were found. Keeping the name means that saving the
    // character does not drop the reference, and a later read can look for the file again.
    EXPECT_EQ(
        file.sheet.usedDataSheets,
        (std::vector<std::string>{"emberfall_skills.cds", "emberfall_gear.cds", "missing.cds"}));
    const std::string written = writeToBytes(file.sheet, false);
    EXPECT_NE(written.find("missing.cds end"), std::string::npos) << written;
}

// The template without the data sheets it names, whose levels would count.
std::string templateWithoutDataSheets() {
    return replaceOnce(readSample("emberfall.cst"),
                       "datafile emberfall_skills.cds emberfall_gear.cds end\n", "");
}

TEST_F(SheetReaderTest, LevelsAreComparedWithTheGameSystem) {
    const std::string sample = templateWithoutDataSheets();
    auto atLevel = [&](int level) {
        return replaceOnce(sample, "level 2", "level " + std::to_string(level));
    };
    // The game system list is empty at this point, so the first sheet sets the system's level to 3
    // and has nothing to be compared with. The later sheets at 2 and 4 are measured against that
    // 3.
    SheetFile first(atLevel(3));
    ASSERT_TRUE(first.read());
    EXPECT_EQ(first.sheet.gameSystem->level, 3);
    EXPECT_TRUE(messages.messages().empty());

    SheetFile lower(atLevel(2));
    ASSERT_TRUE(lower.read());
    SheetFile higher(atLevel(4));
    ASSERT_TRUE(higher.read());
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_TRUE(messages.messages()[0].text.starts_with(
        "The level of the character sheet (2) is less than the level of the game system (3)."));
    EXPECT_EQ(messages.messages()[0].helpContext, 120u);
    EXPECT_TRUE(messages.messages()[1].text.starts_with(
        "The level of the character sheet (4) is greater than the level of the game system (3)."));
    EXPECT_EQ(messages.messages()[1].helpContext, 131u);
    EXPECT_EQ(messages.messages()[1].caption, "Warning");

    // With the switch off, a sheet at level 5 reads as before but adds no message, so the count
    // stays at the two from above.
    levelWarningsEnabled = false;
    SheetFile quiet(atLevel(5));
    EXPECT_TRUE(quiet.read());
    EXPECT_EQ(messages.messages().size(), 2u);
}

TEST_F(SheetReaderTest, SheetLeavesTheRegisterWhenFreed) {
    // Kept outside the block, so that the register can still be asked for both serials after the
    // sheets are destroyed.
    int32_t serial = 0;
    {
        SheetFile file(readSample("emberfall.cst"));
        ASSERT_TRUE(file.read());
        serial = file.sheet.loadSerial;
        SheetFile next(readSample("emberfall.cst"));
        ASSERT_TRUE(next.read());
        // Serials are given out one after another. Both sheets are alive here, and the second must
        // not push the first out of the register.
        EXPECT_EQ(next.sheet.loadSerial, serial + 1);
        EXPECT_EQ(findLoadedSheet(serial), &file.sheet);
    }
    EXPECT_EQ(findLoadedSheet(serial), nullptr);
    EXPECT_EQ(findLoadedSheet(serial + 1), nullptr);
}

TEST_F(SheetReaderTest, WritingRecordsTheDataSheetsThatSuppliedItems) {
    SheetFile file(
        replaceOnce(readSample("tamsin.chr"), "assocfiles", "datafile older.cds end\nassocfiles"));
    ASSERT_TRUE(file.read());
    // older.cds is not among the copied data sheets, so reading reported it; that message is not
    // the subject here.
    messages.clear();
    GameSystemRecord& gameSystem = *file.sheet.gameSystem;
    gameSystem.loadedDataSheets.push_back({7, "", 2, "heroes.cds"});
    gameSystem.loadedDataSheets.push_back({8, "", 2, "lore.cds"});
    gameSystem.loadedDataSheets.push_back({9, "", 2, "unused.cds"});
    // Serials 7 and 8 are now named by items, 9 by none, which is why unused.cds does not appear
    // in the result. Starlore sits inside the sublist Lore, so the search for suppliers has to go
    // into sublists as well.
    itemNamed(file.sheet.lists[0], "Might").dataSheetSerial = 7;
    itemNamed(file.sheet.lists[1], "Starlore").dataSheetSerial = 8;
    writeToBytes(file.sheet, false);
    // Names recorded on reading come first in their old order, and newly found suppliers are added
    // behind them.
    EXPECT_EQ(file.sheet.usedDataSheets,
              (std::vector<std::string>{"emberfall_skills.cds", "emberfall_gear.cds", "older.cds",
                                        "heroes.cds", "lore.cds"}));
    EXPECT_EQ(findLoadedDataSheetBySerial(&gameSystem, 8)->fileName, "lore.cds");
    EXPECT_EQ(findLoadedDataSheetBySerial(&gameSystem, 3), nullptr);
}

namespace {
class FailingTarget final : public KeywordFileTarget {
  public:
    explicit FailingTarget(std::int64_t result) : result_(result) {}
    std::int64_t read(unsigned char*, std::size_t) override { return -1; }
    std::int64_t write(const unsigned char*, std::size_t size) override {
        // A negative result is passed on as an error. Otherwise the write claims one byte less
        // than asked, 511 for 512, which is how a full disk shows. The 0 in the test's table thus
        // picks the short write and is not itself returned.
        return result_ < 0 ? result_ : static_cast<std::int64_t>(size) - 1;
    }
    std::int64_t remaining() override { return -1; }

  private:
    std::int64_t result_;
};
} // namespace

TEST_F(SheetReaderTest, WriteFailuresAreReportedAndReturned) {
    SheetFile file(readSample("emberfall.cst"), "emberfall.cst");
    ASSERT_TRUE(file.read());
    for (const auto& [result, text] :
         {std::pair{std::int64_t{-1}, "Error writing file emberfall.cst"},
          std::pair{std::int64_t{0}, "No disk space to write file emberfall.cst"}}) {
        messages.clear();
        FailingTarget target(result);
        KeywordFileContext context;
        context.file = &target;
        EXPECT_FALSE(writeCharacterSheet(file.sheet, context));
        // One failure gives one message, even though a sheet may take more than one write to put
        // out.
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].text, text);
    }
}

TEST_F(SheetReaderTest, DataSheetsByName) {
    SheetFile file(templateWithoutDataSheets(), "emberfall.cst");
    ASSERT_TRUE(file.read());
    CharacterSheet& sheet = file.sheet;
    // Its own name, and a data sheet loaded for any game system.
    EXPECT_TRUE(loadDataSheetByName(&sheet, "C:\\data\\EMBERFALL.CST", true));
    sheet.gameSystem->loadedDataSheets.push_back({4, "", 2, "beasts.cds"});
    // The search ignores letter case, so Beasts.cds finds the entry beasts.cds. The used list then
    // keeps the name as it was asked for, and the sheet's own name from the call above is not in
    // it.
    EXPECT_TRUE(loadDataSheetByName(&sheet, "Beasts.cds", true));
    EXPECT_EQ(sheet.usedDataSheets, std::vector<std::string>{"Beasts.cds"});
    EXPECT_TRUE(messages.messages().empty());
    // A file present but not loaded cannot be read yet: said, and refused.
    setFileExistsCheck([](const std::string&) { return true; });
    EXPECT_FALSE(loadDataSheetByName(&sheet, "weather.cds", false));
    // The check is program-wide; left in place, it would tell later tests that every file exists.
    setFileExistsCheck(nullptr);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].text.find("weather.cds"), std::string::npos);
}

TEST_F(SheetReaderTest, DataSheetDefinesAreCopiedOnceAndKeptWhenBroken) {
    SheetFile file(readSample("emberfall.cst"));
    ASSERT_TRUE(file.read());
    CharacterSheet& sheet = file.sheet;
    const std::size_t own = sheet.defines.size();
    // Five definitions are offered and three are taken: hitPoints and bonus are already defined by
    // the sheet, whose own versions win. The broken one is kept too, so the count grows by carry,
    // sizes and broken.
    const std::vector<DataSheetDefine> fromDataSheets = {
        {kKeywordVar, "hitPoints", "1", false, 3},       // the sheet has its own
        {kKeywordFunc, "bonus", "bonus(b) b", false, 3}, // same key
        {kKeywordVar, "carry", "might*5", false, 3},
        {kKeywordArray, "sizes", "sizes[2] 1,2", false, 3},
        {kKeywordVar, "broken", "might+", false, 3},
    };
    EXPECT_TRUE(copyDataSheetDefines(sheet, fromDataSheets));
    ASSERT_EQ(sheet.defines.size(), own + 3);
    EXPECT_EQ(sheet.defines[own].name, "carry");
    EXPECT_EQ(sheet.defines[own].dataSheetSerial, 3);
    // Might is 10 in the template, so might*5 gives 50. hitPoints stays at 20 from the sheet's own
    // formula instead of turning into the 1 offered above.
    EXPECT_EQ(variableNumber(sheet, "carry"), 50.0);
    EXPECT_EQ(variableNumber(sheet, "hitPoints"), 20.0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.starts_with(
        "Error defining data sheet value in character sheet: '"));
    // A template does not keep what came from data sheets.
    sheet.kind = kSheetTemplate;
    // carry came with a data sheet serial, and that mark is what lets the writer leave it out once
    // the sheet is a template.
    EXPECT_EQ(writeToBytes(sheet, false).find("carry"), std::string::npos);
}

TEST_F(SheetReaderTest, SheetScriptNameMustBeAPlainFileName) {
    SheetFile file(readSample("emberfall.cst"));
    ASSERT_TRUE(file.read());
    EXPECT_TRUE(loadCharacterSheetScript(file.sheet)); // none named
    const auto directory = std::filesystem::temp_directory_path() / "vell_sheet_scripts";
    std::filesystem::create_directories(directory);
    shellDirectories().source = directory.string();
    for (const char* name :
         {"../outside.scr", "..", "c:evil.scr", "C:\\vell\\x.scr", "\\\\server\\share\\x.scr",
          "sub/x.scr", "CON", "nul.txt", "com1", "lpt9.scr", "name. "}) {
        SCOPED_TRACE(name);
        messages.clear();
        file.sheet.scriptFile = name;
        // The names hold a separator or a drive, refer to a Windows device with or without an
        // extension, or end in a dot and a blank, which Windows drops. Each must be refused with
        // the same caption and leave no script symbols.
        EXPECT_FALSE(loadCharacterSheetScript(file.sheet));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].caption, "Script Not Run");
        EXPECT_EQ(file.sheet.scriptSymbols, nullptr);
    }
    shellDirectories().source.clear();
}

TEST_F(SheetReaderTest, SheetScriptRunsOnlyForItsOwnGameSystem) {
    SheetFile file(readSample("emberfall.cst"));
    ASSERT_TRUE(file.read());
    const auto directory = std::filesystem::temp_directory_path() / "vell_sheet_scripts";
    std::filesystem::create_directories(directory);
    shellDirectories().source = directory.string();
    // The stream is a temporary that ends with the statement, so the file is flushed and closed
    // before the script is loaded.
    const auto writeScript = [&](const char* name, const char* text) {
        std::ofstream(directory / name, std::ios::binary) << text;
    };
    writeScript("welcome.scr", "\"Conversion script v. 1\" gamesystem emberfall EMBERFALL\r\n"
                               "greeted = 1;\r\n");
    writeScript("foreign.scr", "\"Conversion script v. 1\" gamesystem Frostholm Emberfall\r\n"
                               "greeted = 1;\r\n");
    file.sheet.scriptFile = "welcome.scr";
    EXPECT_TRUE(loadCharacterSheetScript(file.sheet)); // letter case does not count
    EXPECT_NE(file.sheet.scriptSymbols, nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    file.sheet.scriptFile = "foreign.scr";
    EXPECT_FALSE(loadCharacterSheetScript(file.sheet));
    // The first script had left symbols on this sheet; after the refusal they must be gone too.
    // The message shows that the first of the two names in the script's header is the one
    // compared.
    EXPECT_EQ(file.sheet.scriptSymbols, nullptr);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Game System Mismatch");
    EXPECT_EQ(messages.messages()[0].text,
              "Source game system in script (Frostholm) doesn't match original file (Emberfall)");
    shellDirectories().source.clear();
}

// A damaged sheet opens as far as it goes or fails with a message; the
// failure leaves nothing registered or bound. Every cut of both samples in
// both encodings gets exactly one message, under a caption, that names the
// file: from the reader when the read fails, else from the opener when the
// sheet cannot open; a sheet that opens after a cut says so.
TEST_F(SheetReaderTest, EveryCutOfASampleOpensOrFailsWithAMessage) {
    levelWarningsEnabled = false; // a cut sheet may lose its level
    for (const char* name : {"tamsin.chr", "emberfall.cst"}) {
        SheetFile original(readSample(name), name);
        ASSERT_TRUE(original.read());
        for (const bool binary : {false, true}) {
            // The text run cuts the sample as it stands on disk and the binary run cuts the
            // writer's output. For the template both runs work on text.
            const std::string bytes =
                binary ? writeToBytes(original.sheet, true) : readSample(name);
            const std::size_t firstList = bytes.find(original.sheet.lists[0].name);
            ASSERT_NE(firstList, std::string::npos);
            // Starts with the empty file and stops one byte short of the whole, so every real cut
            // is covered. The trace gives the position, which is what one needs to repeat a
            // failure.
            for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
                SCOPED_TRACE(std::string(name) + (binary ? " binary" : " text") + " cut at " +
                             std::to_string(cut));
                messages.clear();
                SheetFile file(bytes.substr(0, cut), name);
                const bool read = file.read() == 1;
                // sheetCanOpen reports a refusal itself, so it is asked only after a successful
                // read. Asking it after a failed one could add a second message and break the rule
                // of one message per cut.
                const bool opens = read && sheetCanOpen(file.sheet);
                if (opens)
                    warnWhenSheetEndedEarly(file.sheet);
                // The flag kSheetEndedEarly tells a sheet that merely lost trailing blanks from
                // one that lost content. Without it the silent case could not be told from a
                // warning that failed to appear.
                if (opens && !(file.sheet.loadFlags & kSheetEndedEarly)) {
                    // Only blanks after the closing "end" were cut.
                    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
                    continue;
                }
                // ASSERT guards the access to the first message below; a cut with none ends the
                // test there.
                ASSERT_EQ(messages.messages().size(), 1u)
                    << ::testing::PrintToString(messages.texts());
                // A bad option keeps the caption its own reader gives it.
                const MessageRequest& message = messages.messages()[0];
                EXPECT_TRUE(message.caption == name ||
                            message.text.find(name) != std::string::npos ||
                            message.caption == "Read Error")
                    << message.caption << ": " << message.text;
                // A sheet that was read but cannot open keeps its symbols and its place in the
                // register, so the checks below apply to failed reads only.
                if (read)
                    continue;
                EXPECT_EQ(file.sheet.symbols, nullptr);
                EXPECT_EQ(findLoadedSheet(file.sheet.loadSerial), nullptr);
                for (int i = 0; i < file.sheet.listCount; ++i) {
                    EXPECT_TRUE(allUnbound(file.sheet.lists[i].firstItem.get()));
                    freeListContents(file.sheet, file.sheet.lists[i]);
                }
            }
        }
    }
}

TEST_F(SheetReaderTest, BinaryCountOfTwoToThe31FailsWithOneMessage) {
    SheetFile original(readSample("tamsin.chr"), "tamsin.chr");
    ASSERT_TRUE(original.read());
    std::string bytes = writeToBytes(original.sheet, true);
    const std::size_t text = bytes.find(*original.sheet.detailsText);
    ASSERT_NE(text, std::string::npos);
    // The length before the details text becomes 0x80000000, low byte first. Far fewer bytes
    // follow, so the read must end in a single error and not in a partly filled text.
    bytes.replace(text - 4, 4, std::string("\0\0\0\x80", 4)); // 2^31 bytes
    SheetFile file(bytes, "tamsin.chr");
    EXPECT_FALSE(file.read());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "The file tamsin.chr is damaged and cannot be opened.\r\n\r\n"
                                    "Error reading file tamsin.chr at line 1."});
}

TEST_F(SheetReaderTest, UnterminatedItemTextIsReportedOnceWithTheFileName) {
    // Removes only the closing quote, so the string swallows the level that follows. The 47 in the
    // expected message depends on the layout of tamsin.chr: a line added near its top shifts the
    // number.
    SheetFile file(replaceOnce(readSample("tamsin.chr"), "formula \"(x-10)*10\" level 10",
                               "formula \"(x-10)*10 level 10"),
                   "tamsin.chr");
    EXPECT_FALSE(file.read());
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Unterminated string on line 47 of tamsin.chr"});
}
