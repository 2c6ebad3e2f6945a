/*
 * Reads character sheets from two fixture files and from short texts built in the tests, then
 * checks the filled records, the written bytes and the reported messages. The fixture tests start
 * from one sheet that SetUp loads from the text fixture; they look at its fields, compare it with
 * its binary twin and send it through writer and reader in both forms. The other tests build small
 * sheets of their own to pin down defaults, limits, rescaling, shared texts, variables and the
 * cleanup after a failed read. Where messages matter, a MessageRecorder is created before the
 * read.
 */
#include "expr/symbol_table.h"
#include "itemtree/item_compare.h"
#include "keywords/keyword_table.h"
#include "sheetformat/sheet_format.h"
#include "tests/sheetfile/sheet_test_files.h"
#include "tests/support/message_recorder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Binary mode keeps the bytes as they lie on disk, which the binary fixture needs where the
// platform translates line ends in text mode. A file that cannot be opened gives an empty string
// and no error here, so the failure has to show in the caller's checks.
std::string readFixture(const char* name) {
    std::ifstream file(std::string(VELL_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Walks two sibling chains in step and recurses into the first children of each pair, so the
// recursion goes as deep as the items nest, however long a chain is. Two null chains are equal.
bool chainsEqual(const ItemRecord* a, const ItemRecord* b) {
    for (; a && b; a = a->next.get(), b = b->next.get())
        if (!itemsEqual(*a, *b) || !chainsEqual(a->firstChild.get(), b->firstChild.get()))
            return false;
    // The loop stops at the end of the shorter chain. With two items against three, a is null and
    // b is not, so the chains differ although the compared pairs matched.
    return !a && !b;
}

// Two sheets are the same when their text forms are and their items compare
// equal.
void expectSameSheet(CharacterSheet& a, CharacterSheet& b) {
    int status = 0;
    EXPECT_EQ(writeSheetToMemory(a, false, status), writeSheetToMemory(b, false, status));
    // A failed ASSERT returns from this helper, not from the test that called it. Here it keeps
    // the loop below from comparing lists that one of the sheets lacks.
    ASSERT_EQ(a.listCount, b.listCount);
    for (int i = 0; i < a.listCount; ++i)
        EXPECT_TRUE(chainsEqual(a.lists[i].firstItem.get(), b.lists[i].firstItem.get()));
}

class SheetFixtureTest : public testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so a test may change the sheet freely.
    // When the read fails here, the fatal failure keeps the test body from running on a
    // half-filled sheet.
    void SetUp() override {
        ASSERT_TRUE(readSheetForTest(text, readFixture("sheet_fragment.chr")));
    }
    CharacterSheet text;
};

} // namespace

TEST_F(SheetFixtureTest, TextFixtureFillsTheRecords) {
    EXPECT_EQ(text.gameSystemName, "Fantasy");
    EXPECT_EQ(text.description, "A test sheet");
    EXPECT_EQ(text.level, 3);
    EXPECT_EQ(text.maxAttempts, 20);
    EXPECT_EQ(text.notesText, "First line\nsecond line");
    EXPECT_EQ(text.notesRect, (SheetWindowRect{10, 20, 200, 150}));
    EXPECT_EQ(text.detailsSelEnd, 9);
    EXPECT_TRUE(text.flags & kSheetNotesOpen);
    EXPECT_TRUE(text.loadFlags & kSheetConstCost);
    EXPECT_EQ(text.usedDataSheets, (std::vector<std::string>{"basic.cds", "extra sheet.cds"}));
    EXPECT_EQ(text.associatedFiles, (std::vector<std::string>{"notes.txt"}));
    EXPECT_EQ(text.autoId, 14);
    EXPECT_EQ(text.dataMenu, (std::vector<DataMenuEntry>{{2, 0}, {3, 0}, {1, 0}}));
    ASSERT_EQ(text.defines.size(), 2u);
    EXPECT_TRUE(text.defines[0].scriptAdded);
    EXPECT_EQ(text.defines[1].text, "double(a) a*2");

    ASSERT_EQ(text.listCount, 1);
    const SheetListRecord& skills = text.lists[0];
    EXPECT_EQ(skills.totalPrompt, "Skill points");
    EXPECT_EQ(skills.total, 12.5);
    EXPECT_EQ(skills.font.color, 255u);
    EXPECT_EQ(skills.width, 300);
    ASSERT_EQ(skills.altFormats.size(), 1u);
    const ItemRecord& sword = *skills.firstItem;
    EXPECT_EQ(sword.category, "Weapons;Melee");
    // The item's back pointer has to name the record inside the sheet; one left pointing at a
    // temporary list filled during the read would fail here.
    EXPECT_EQ(sword.list, &skills);
    // The next check needs the second option, but the chain is followed to the third so that a
    // reader that stops early is caught too.
    ASSERT_TRUE(sword.extras().options && sword.extras().options->next &&
                sword.extras().options->next->next);
    EXPECT_EQ(sword.extras().options->next->expression, "x/2");
    const ItemRecord& magic = *sword.next;
    EXPECT_TRUE(magic.hasFlag(kItemOpen));
    EXPECT_EQ(itemSortMode(magic), 2);
    EXPECT_EQ(magic.firstChild->dataSheetId, "BASX");
    EXPECT_EQ(itemRand(*magic.firstChild), -3);
    EXPECT_TRUE(magic.firstChild->hasFlag(kItemExcluded));

    ASSERT_EQ(text.dialogCount, 1);
    const SheetDialogRecord& dialog = text.dialogs[0];
    EXPECT_EQ(dialog.name, "Main");
    EXPECT_EQ(dialog.clientWidth, 400);
    ASSERT_EQ(dialog.fontList.size(), 1u);
    EXPECT_EQ(dialog.fontList[0].spec.face, "Arial");
    EXPECT_TRUE(dialog.flags & kDialogBackColor);
    // The kinds are gathered in chain order, so a missing, extra or misplaced item shows up in one
    // comparison. The steps further down rely on this order.
    std::vector<int32_t> kinds;
    for (const DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        kinds.push_back(item->kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{kDlgItemText, kDlgItemFormula, kDlgItemCheckbox,
                                           kDlgItemEditText, kDlgItemGroupBox, kDlgItemEditVar,
                                           kDlgItemComboBox, kDlgItemPicture, kDlgItemButton,
                                           kDlgItemDispBm, kDlgItemList}));
    const DialogItem* item = dialog.firstItem.get();
    EXPECT_EQ(item->next->alignment, kAlignRight);
    // The walk starts at position 0, the text item. Five steps lead to position 5, the edit field
    // for dex, and each later step moves on by one: 6 is the combo box, 7 the picture, 8 the
    // button, 9 the kDlgItemDispBm item and 10 the list.
    for (int i = 0; i < 5; ++i)
        item = item->next.get();
    EXPECT_EQ(item->name, "dex");
    EXPECT_TRUE(item->hasFlag(kDlgItemNoBorder));
    EXPECT_EQ(item->backColor, 255u);
    item = item->next.get();
    EXPECT_EQ(item->selectedEntry, 1);
    EXPECT_TRUE(item->hasFlag(kDlgItemSorted));
    item = item->next.get();
    EXPECT_EQ(std::string(item->picture.bytes.begin(), item->picture.bytes.end()), "0123456789");
    item = item->next.get();
    EXPECT_FALSE(item->pressedBitmapFile) << "an empty text reads as none";
    item = item->next.get();
    EXPECT_EQ(item->pictureNames, (std::vector<std::string>{"happy.bmp", "sad.bmp"}));
    item = item->next.get();
    // A list in a dialog hangs from its dialog item and is not counted in text.lists, where
    // listCount is 1.
    ASSERT_TRUE(item->list && item->list->firstItem);
    EXPECT_EQ(item->list->firstItem->name, "Rope");
}

TEST_F(SheetFixtureTest, AutomaticIdsAreFoundInListsAndDialogLists) {
    // The ids are planted where a plain walk over the top items of the lists would miss them: 5 on
    // a child of the second item, and 6 on an item of the list inside the dialog, ten steps from
    // its first item.
    text.lists[0].firstItem->next->firstChild->editExtras().autoId = 5;
    text.dialogs[0]
        .firstItem->next->next->next->next->next->next->next->next->next->next->list->firstItem
        ->editExtras()
        .autoId = 6;
    EXPECT_EQ(findItemByAutoId(text, 5)->name, "Fireball");
    EXPECT_EQ(findItemByAutoId(text, 6)->name, "Rope");
    // A search without a match ends in null, so a caller has to check the result before using it.
    EXPECT_EQ(findItemByAutoId(text, 7), nullptr);
}

TEST_F(SheetFixtureTest, BinaryFixtureHoldsTheSameSheet) {
    CharacterSheet binary;
    // The source is a named object so that the real size in its context can be checked after the
    // read.
    SheetReadSource source(readFixture("sheet_fragment.bin.chr"));
    ASSERT_TRUE(readSheetForTest(binary, source));
    EXPECT_EQ(source.context.realSize, 8);
    expectSameSheet(text, binary);
}

TEST_F(SheetFixtureTest, WrittenSheetsReadBackEqualInBothForms) {
    for (bool binaryForm : {false, true}) {
        int status = -1;
        const std::string bytes = writeSheetToMemory(text, binaryForm, status);
        ASSERT_EQ(status, kTokenOk);
        CharacterSheet back;
        ASSERT_TRUE(readSheetForTest(back, bytes)) << binaryForm;
        expectSameSheet(text, back);
        // A field that the writer dropped would be missing from both texts and still compare
        // equal. The notes and the creation date are therefore compared in the records as well.
        EXPECT_EQ(back.notesText, text.notesText);
        EXPECT_EQ(back.created, text.created);
    }
}

TEST(SheetFormatTest, TemplatesLeaveOutCreationDateAndDataSheetDefines) {
    CharacterSheet sheet;
    sheet.kind = kSheetTemplate;
    sheet.title = "hero.cst";
    sheet.templateFile = "other.cst";
    sheet.created = "01/01/2000 00:00:00";
    // A template keeps the size of the notes window but not its place: the line checked below
    // holds 100 50 and then -1 -1 where 5 and 6 would have stood.
    sheet.notesRect = {5, 6, 100, 50};
    sheet.defines.push_back({kKeywordVar, "own", "1", false, 0});
    sheet.defines.push_back({kKeywordVar, "fromData", "2", false, 3});
    int status = -1;
    const std::string bytes = writeSheetToMemory(sheet, false, status);
    ASSERT_EQ(status, kTokenOk);
    EXPECT_EQ(bytes.find("created"), std::string::npos);
    EXPECT_EQ(bytes.find("fromData"), std::string::npos);
    EXPECT_NE(bytes.find("template hero.cst"), std::string::npos);
    EXPECT_NE(bytes.find("notesloc 100 50 -1 -1"), std::string::npos);
}

TEST(SheetFormatTest, BinaryFormCarriesRealSizeBeforeAnyReal) {
    CharacterSheet sheet;
    int status = -1;
    const std::string bytes = writeSheetToMemory(sheet, true, status);
    ASSERT_EQ(status, kTokenOk);
    // The length 4 is given because the last byte is zero; without it the string would end after
    // three bytes. The low byte comes first, so 08 00 reads as 8.
    const std::string realsize("\xC4\x80\x08\x00", 4); // keyword 196, then 8
    EXPECT_NE(bytes.find(realsize), std::string::npos);
}

TEST(SheetFormatTest, CoordinatesAreRescaledToTheScreen) {
    CharacterSheet sheet;
    // The sheet states 120 in both directions and the expected values are 96/120 of the stored
    // ones: 120 becomes 96 and 60 becomes 48. A stored -1 has to come through as it is, since
    // scaling would make it -0.8 and lose it when cut to an integer.
    ASSERT_TRUE(readSheetForTest(sheet, "\"Character Sheet file v. 1\" pixinx 120 pixiny 120 "
                                        "dialog D 120 -1 loc 60 -1 end end"));
    const SheetDialogRecord& dialog = sheet.dialogs[0];
    EXPECT_EQ(dialog.clientWidth, 96);
    EXPECT_EQ(dialog.clientHeight, -1);
    EXPECT_EQ(dialog.x, 48);
    EXPECT_EQ(dialog.y, -1);
}

TEST(SheetFormatTest, SmallSheetsGetDefaultsAndIgnoredKeywords) {
    CharacterSheet sheet;
    // Version 253 is accepted here, while 254 is refused in a test below. The keyword menupos and
    // its number are passed over without an error.
    ASSERT_TRUE(readSheetForTest(sheet, "\"Character Sheet file v. 1\" menupos 5 version 253 "
                                        "dialog A 10 10 end list L end list M end"));
    EXPECT_EQ(sheet.lists[0].totalPrompt, "Total");
    // Without a stored menu one is built: two leading entries, then one entry starting with 1 for
    // each list, so L gives {1, 0} and M gives {1, 1}.
    EXPECT_EQ(sheet.dataMenu, (std::vector<DataMenuEntry>{{2, 0}, {3, 0}, {1, 0}, {1, 1}}));
    EXPECT_TRUE(sheet.dialogs[0].flags & kDialogReadOrAdded);
}

// Items repeat their categories, formulas and notes, and a requirement
// names another item: equal texts read from one list share one block, and
// replacing one item's text leaves the others as they were.
TEST(SheetFormatTest, EqualTextsOfAListShareUntilOneIsReplaced) {
    CharacterSheet sheet;
    ASSERT_TRUE(readSheetForTest(sheet,
                                 "\"Character Sheet file v. 1\" list L "
                                 "item A cat Skills formula \"x*2\" notes \"\" opt text n v end "
                                 "item B cat Skills formula \"x*2\" prereq A opt text n v end "
                                 "item C cat Skills notes plain end end"));
    const ItemRecord& a = *sheet.lists[0].firstItem;
    ItemRecord& b = *a.next;
    const ItemRecord& c = *b.next;
    // Addresses are compared, not contents: two separate copies of Skills would be equal as texts
    // and still fail here.
    EXPECT_EQ(&*a.category, &*b.category);
    EXPECT_EQ(&*a.category, &*c.category);
    EXPECT_EQ(&*a.costFormula, &*b.costFormula);
    // Sharing reaches across different fields: the requirement of B uses the same block as the
    // name of A.
    EXPECT_EQ(&*b.requirement, &*a.name);
    EXPECT_EQ(&*a.extras().options->value, &*b.extras().options->value);
    EXPECT_EQ(a.notes, "");
    EXPECT_FALSE(b.notes) << "a missing text is not the empty one";

    // The assignment gives b a text of its own. If it wrote into the shared block, a and c would
    // turn into Spells as well.
    b.category = "Spells";
    EXPECT_EQ(a.category, "Skills");
    EXPECT_EQ(c.category, "Skills");
    EXPECT_EQ(a.name, "A");
}

TEST(SheetFormatTest, MenuPositionKeepsThirtyEntries) {
    std::string text = "\"Character Sheet file v. 1\" menuposition 32";
    // The pairs run from 1 0 to 1 31. The first 30 are kept, so the last index is 29, and the two
    // left over do not make the read fail.
    for (int i = 0; i < 32; ++i)
        text += " 1 " + std::to_string(i);
    CharacterSheet sheet;
    ASSERT_TRUE(readSheetForTest(sheet, text + " end"));
    ASSERT_EQ(sheet.dataMenu.size(), 30u);
    EXPECT_EQ(sheet.dataMenu.back().index, 29);
}

TEST(SheetFormatTest, ComboAndOtherItemsDefineTheirVariables) {
    CharacterSheet sheet;
    // The symbol table has to be in place before the read, because the dialog items define their
    // variables while they are read.
    sheet.symbols = createSymbolTable();
    ASSERT_TRUE(readSheetForTest(sheet, "\"Character Sheet file v. 1\" dialog D 10 10 "
                                        "combobox 2 0 0 10 10 pick \"A;1;B;2;C;3\" "
                                        "checkbox Ok 0 0 1 1 ok 1 "
                                        "begin editvar \"2+3\" 0 0 1 1 forceconst ev end "
                                        "list l 0 0 1 1 list L var lt 4 end "
                                        "end end"));
    ExprValue value;
    ASSERT_EQ(getVariableValue(findSymbol(*sheet.symbols, "pick"), value), 0);
    // The 2 in the combo box line counts entries from 0: A;1 is entry 0, B;2 is entry 1 and C;3 is
    // entry 2, so pick gets the value 3.
    EXPECT_EQ(value.integer(), 3);
    ASSERT_EQ(getVariableValue(findSymbol(*sheet.symbols, "ok"), value), 0);
    EXPECT_EQ(value.integer(), 1);
    const DialogItem* editVar = sheet.dialogs[0].firstItem->next->next.get();
    EXPECT_EQ(editVar->text, "5") << "forceconst replaces the expression by its value";
    const DialogItem* listItem = editVar->next.get();
    EXPECT_EQ(listItem->variable, findSymbol(*sheet.symbols, "lt"));
    // A name that is not in the table gives null, so the equality above would also hold if lt had
    // not been defined and the item had no variable. This check rules that out.
    EXPECT_NE(listItem->variable, nullptr);
}

TEST(SheetFormatTest, BadSectionsAreReportedAndLeaveNothingBehind) {
    struct Case {
        std::string body;
        const char* message;
    };
    // Some messages end in a raw code, 15 for cost and -6 for both what and middle, so a
    // renumbering of keywords or tokens shows up here. The last three cases put 2000000000 before
    // a one-character text and then use negative numbers; they must fail with a message that names
    // the dialog.
    const Case cases[] = {
        {"version 254", "This character sheet (version 254) cannot be read by this version of "
                        "the application (253)"},
        {"info bogus end", "Data file format error: bogus"},
        {"datafile a.cds", "Error reading data file list."},
        {"assocfiles a.txt", "Error reading associated file list."},
        {"define bogus", "Unexpected token: bogus"},
        {"menuposition -1", "File inconsistency: menuposition"},
        {"list L var v", "Error reading list: var"},
        {"list L altformat a", "Unable to altformat at line 1"},
        {"dialog D 1 1 fontlist 1 font A 8 end", "Missing end for fontlist"},
        {"dialog D 1 1 begin text t 0 0 1 1 left what end end", "Unexpected keyword reading "
                                                                "dialog item: -6"},
        {"dialog D 1 1 begin cost end", "Unexpected keyword: 15"},
        {"dialog D 1 1 text t 0 0 1 1 middle end", "Bad case (-6) reading dialog field "
                                                   "definition"},
        {"dialog D 1 1 picture p 0 0 1 1 2000000000 \"x\" end",
         "Error reading dialog definition D (picture)"},
        {"dialog D 1 1 picture p 0 0 1 1 -5 end", "Error reading dialog definition D (picture)"},
        {"dialog D 1 1 dispbm e 0 0 1 1 v -2 end", "Error reading dialog definition D (dispbm)"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the messages apart. The first one is compared, so
        // further messages after it are allowed.
        MessageRecorder recorder;
        CharacterSheet sheet;
        EXPECT_FALSE(readSheetForTest(sheet, "\"Character Sheet file v. 1\" " + c.body)) << c.body;
        ASSERT_FALSE(recorder.texts().empty()) << c.body;
        EXPECT_EQ(recorder.texts().front(), c.message) << c.body;
        // A section that fails halfway has to be undone in both places: the count stays 0, and
        // slot 0, which exists even then, holds no items.
        EXPECT_EQ(sheet.listCount, 0) << c.body;
        EXPECT_EQ(sheet.dialogCount, 0) << c.body;
        EXPECT_FALSE(sheet.dialogs[0].firstItem) << c.body;
        EXPECT_FALSE(sheet.lists[0].firstItem) << c.body;
    }
}

TEST(SheetFormatTest, ThirteenthListOrDialogIsRefused) {
    for (const char* section : {"list L end ", "dialog D 1 1 end "}) {
        MessageRecorder recorder;
        std::string text = "\"Character Sheet file v. 1\" ";
        // Thirteen sections of one kind are more than a sheet can hold. The read must stop at the
        // refusal, without further errors that follow from it, so exactly one message is expected.
        for (int i = 0; i < 13; ++i)
            text += section;
        CharacterSheet sheet;
        EXPECT_FALSE(readSheetForTest(sheet, text));
        ASSERT_EQ(recorder.texts().size(), 1u);
        EXPECT_TRUE(recorder.texts()[0] == "Too many lists." ||
                    recorder.texts()[0] == "Too many dialogs!");
    }
}

TEST(SheetFormatTest, FailedDialogReleasesTheVariablesItDefined) {
    MessageRecorder recorder;
    CharacterSheet sheet;
    sheet.symbols = createSymbolTable();
    // The checkbox is read to its end and defines ok before bogus stops the dialog. The symbol
    // table outlives the failed read, so without the cleanup it would keep a variable of a dialog
    // that is gone.
    EXPECT_FALSE(readSheetForTest(sheet, "\"Character Sheet file v. 1\" dialog D 10 10 "
                                         "checkbox Ok 0 0 1 1 ok 1 bogus"));
    EXPECT_EQ(findSymbol(*sheet.symbols, "ok"), nullptr);
    EXPECT_FALSE(sheet.dialogs[0].firstItem);
}
