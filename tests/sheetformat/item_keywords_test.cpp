/*
 * Checks that item and option records survive a trip through the keyword format, and that bad
 * input is refused with the right message. The parameterized tests go through the fixture: write()
 * runs a callback that emits records and returns the bytes, and readItems() parses them in the
 * same encoding into a chain of records, which is compared with the source. The plain tests skip
 * the fixture and drive readKeyword() and readItem() on literal text, or writeItem() into memory.
 * In both paths the first keyword has to be read before readItem() is called, and written bytes
 * have to be flushed before they are looked at.
 */
#include "itemtree/item_compare.h"
#include "keywords/keyword_table.h"
#include "sheetformat/item_keywords.h"
#include "sheetformat/sheet_format.h"
#include "tests/support/message_recorder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Writes records with one context and reads them back with another.
class ItemKeywordsTest : public testing::TestWithParam<bool> {
  protected:
    // The test parameter picks the encoding, true for binary. write() and readItems() both take it
    // from here, so the two sides cannot disagree.
    bool binary() const { return GetParam(); }

    // Runs the callback on a fresh target and returns the finished bytes. A failing callback is
    // recorded by EXPECT and does not stop the run, so the caller still gets whatever was written.
    std::string write(const std::function<int(KeywordFileContext&)>& writeRecords) {
        MemoryFileTarget target;
        beginKeywordWrite(writerContext, &target);
        writerContext.binary = binary();
        EXPECT_EQ(writeRecords(writerContext), kTokenOk);
        // readItems() stops at this "end" and checks for it, so callbacks leave it out.
        writeKeyword(writerContext, kKeywordEnd);
        // Tokens may still sit in the context's buffer, so the flush has to come before the bytes
        // are taken.
        EXPECT_EQ(flushWriteBuffer(writerContext), kTokenOk);
        return target.takeBytes();
    }

    // Reads items until the closing "end"; false when an item fails.
    bool readItems(std::string bytes, std::unique_ptr<ItemRecord>& chain, bool merge = false) {
        // The target lives for this call alone while the context is a fixture member, so each call
        // has to begin the read again before it takes a token.
        MemoryFileTarget target(std::move(bytes));
        beginKeywordRead(readerContext, &target);
        // Set by hand because write() puts no magic number in front of the records, which leaves
        // nothing to probe.
        readerContext.binary = binary();
        readerContext.realSize = 8;
        readerContext.fileName = "test.chr";
        ItemReadPlace place;
        place.merge = merge;
        std::string word;
        char buffer[256];
        int keyword = readKeyword(readerContext, buffer, sizeof buffer);
        word = buffer;
        bool ok = true;
        // readItem() starts from a keyword that is already read and leaves the one after the
        // record in keyword and word. The loop reads nothing itself, so it depends on that update
        // to move on and to end.
        while (ok && (keyword == kKeywordItem || keyword == kKeywordSublist ||
                      keyword == kKeywordComment))
            ok = readItem(reader, readerContext, keyword, word, place, chain) != nullptr;
        // After a failed item the keyword can be anything, so the closing "end" is checked only on
        // success.
        if (ok) {
            EXPECT_EQ(keyword, kKeywordEnd);
        }
        return ok;
    }

    // Returns the head of the chain even when the read failed, so the result can be null and
    // callers assert it before use.
    std::unique_ptr<ItemRecord> readOne(const std::string& text) {
        std::unique_ptr<ItemRecord> chain;
        EXPECT_TRUE(readItems(text, chain));
        return chain;
    }

    // Writer and reader have separate contexts, so nothing the writer leaves in its own can help
    // the reader. The sheet is a member because reading changes it, as the autoId check below
    // shows.
    KeywordFileContext writerContext;
    CharacterSheet reader;
    KeywordFileContext readerContext;
};

// Sets just the three values that the options in these tests share. Expression, flags and the
// other attributes are left to the caller.
std::unique_ptr<OptionRecord> makeOption(int32_t kind, const char* name, const char* value) {
    auto option = std::make_unique<OptionRecord>();
    option->kind = kind;
    option->name = name;
    option->value = value;
    return option;
}

// Builds an item with distinctive values in its flags, texts, numbers and options, so that one
// lost on writing or reading shows up as a difference. A field added to the format belongs here
// too.
std::unique_ptr<ItemRecord> makeRichItem() {
    auto item = std::make_unique<ItemRecord>();
    item->name = "Broad Sword";
    // kItemOpen is left out on purpose: the reader drops it on items and keeps it on sublists, so
    // setting it here would break the comparison.
    item->flags = kItemAutoAdded | kItemDontMarkAuto | kItemGeneric | kItemAddAsList |
                  kItemAutoChargeCost | kItemUniqueVar | kItemKeepCost | kItemInheritOpts |
                  kItemSetListCost | kItemChildCostsSeparate | kItemUseDefault | kItemExcluded;
    item->flags2 = kItem2AddWholeList | kItem2DeleteAuto | kItem2NoAutoDup | kItem2UseDefVarName |
                   kItem2DefBased | kItem2DefBaseable | kItem2NoViolation | kItem2DupExpected |
                   kItem2See | kItem2CheckOnInsert | kItem2NoCheckOnInsert | kItem2NoAdj |
                   kItem2NoPrereq | kItem2DisallowSat;
    // These numbers are packed into the flag words, so they have to be set after the two
    // assignments above, which would overwrite them. They must also fit their bits: the dialog
    // number goes up to 7 and the priority up to 15. The random value is signed, hence a negative
    // one.
    setItemRand(*item, -3);
    setItemEditDlg(*item, 5);
    setItemPriority(*item, 7);
    // At most four characters survive reading, so a longer id would not compare equal.
    item->dataSheetId = "BAS";
    item->editExtras().autoId = 12;
    item->editExtras().autoParent = -1;
    item->editExtras().dialogWidth = 300;
    item->editExtras().dialogHeight = 200;
    item->category = "Weapons;Melee";
    item->editExtras().className = "Blade";
    item->editExtras().sourceName = "Sword";
    item->editExtras().sourceCategory = "Arms";
    // Newline, quotes, hash sign and a final backslash are the characters that the text form could
    // mistake for its own syntax. The backslash stands last, where it would meet a closing quote.
    item->notes = "Line one\nline \"two\" # not a comment\\";
    item->costFormula = "x*2";
    item->editExtras().script = "beep()";
    item->editExtras().defaultText = "1;ST";
    item->editExtras().defaultCostFormula = "x";
    item->editExtras().totalCostFormula = "cost+1";
    item->editExtras().checkExp = "x<10";
    item->editExtras().checkMsg = "Too high";
    item->editExtras().format = "%n %l";
    item->editExtras().shortFormat = "%n";
    item->editExtras().alias = "Blade";
    item->editExtras().lookupArray = "$a;1;b;2";
    item->varName = "broadSword";
    item->requirement = "ST>10";
    item->editExtras().adjustments = "ST+1;DX-1";
    item->editExtras().autoItems = "add Scabbard";
    item->levelText = "12";
    item->cost = 2.5;
    // Differs from cost because the reader falls back to cost when no total is given. A lost total
    // would come back as 2.5, not 7.25. Both are exact in binary, so plain equality works.
    item->totalCost = 7.25;
    item->editExtras().altFormats.push_back({"Short", "%n", ""});
    item->editExtras().altFormats.push_back({"Long", "%n (%l)", "x"});

    auto adj = makeOption(kOptionAdj, "Strong", "2");
    adj->expression = "ST";
    auto text = makeOption(kOptionText, "Note", "plain");
    // The short form of a text option holds a name and a value, as in "text n v", while adj also
    // has a place for the expression. This one therefore has to travel as a separate attribute.
    text->expression = "kept only among the attributes";
    auto mult = makeOption(kOptionMult, "Half", "0.5");
    mult->expression = "x/2";
    // The dialog number 3 shares the word with the flag bits, so it is shifted into place.
    // Comparing optionFlags later covers both.
    mult->optionFlags = kOptionNoPrint | kOptionNoEdit | kOptionKeepOld | kOptionUseMsg |
                        kOptionNoInherit | (3u << kOptionEditDlgShift);
    mult->category = "c";
    mult->check = "x>0;must be positive";
    mult->itemRef = "other";
    mult->itemRefCategory = "cat";
    mult->displayExp = "d";
    mult->alias = "a";
    mult->qualifier = "q";
    mult->selItem = "s";
    mult->sourceName = "Halved";
    auto plain = makeOption(kOptionAdd, "Plus", "+1");
    // Each move empties its source, so the last option is attached through text->next->next and
    // not through mult. The finished order is adj, text, mult, plain.
    text->next = std::move(mult);
    text->next->next = std::move(plain);
    adj->next = std::move(text);
    item->editExtras().options = std::move(adj);
    return item;
}

// Walks both chains in step, so order counts as well as content. The attributes are compared one
// by one, which keeps the result independent of how much optionsEqual() looks at.
bool optionChainsSame(const OptionRecord* a, const OptionRecord* b) {
    for (; a && b; a = a->next.get(), b = b->next.get()) {
        if (!optionsEqual(*a, *b) || a->optionFlags != b->optionFlags ||
            a->category != b->category || a->check != b->check || a->itemRef != b->itemRef ||
            a->itemRefCategory != b->itemRefCategory || a->displayExp != b->displayExp ||
            a->alias != b->alias || a->qualifier != b->qualifier || a->selItem != b->selItem ||
            a->sourceName != b->sourceName)
            return false;
    }
    // The loop ends when either chain runs out. Four options against three leave one pointer set,
    // and the chains count as different.
    return !a && !b;
}

// A record with every bit of both flag words set, and the numbers that
// files keep among the flags.
std::unique_ptr<ItemRecord> makeAllFlagsSublist() {
    auto sublist = std::make_unique<ItemRecord>();
    // A sublist, because the open flag is not kept on an item.
    sublist->kind = kItemKindSublist;
    sublist->name = "All";
    // With all bits set, the numbers packed in these words read as their all-ones values: editdlg
    // 7, sort 15, priority 15 and, being signed, rand -1. The ids and the dialog size are stored
    // outside the words and get values of their own below.
    sublist->flags = 0xFFFFFFFFu;
    sublist->flags2 = 0xFFFFFFFFu;
    sublist->editExtras().autoId = 4;
    sublist->editExtras().autoParent = 2;
    sublist->editExtras().dialogWidth = 30;
    sublist->editExtras().dialogHeight = 20;
    return sublist;
}

} // namespace

// Runs each TEST_P once as text and once as binary, with the encoding as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Encodings, ItemKeywordsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Binary" : "Text";
                         });

// The checks after itemsEqual() look at single fields directly, so the test does not rest on that
// function covering them. The last one makes sure that one written item gives one record.
TEST_P(ItemKeywordsTest, ItemWithEveryFieldReadsBackEqual) {
    auto item = makeRichItem();
    const std::string bytes = write([&](KeywordFileContext& c) { return writeItem(c, *item); });
    auto back = readOne(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(itemsEqual(*item, *back));
    EXPECT_TRUE(optionChainsSame(item->extras().options.get(), back->extras().options.get()));
    EXPECT_EQ(back->totalCost, 7.25);
    EXPECT_EQ(itemRand(*back), -3);
    EXPECT_EQ(back->notes, item->notes);
    EXPECT_FALSE(back->next);
}

// Nests three levels: Gear holds the rich item and Inner, and Inner holds Coin. The parent links,
// depths and indexes are not set on the written records, so the values checked below have to come
// from the reader.
TEST_P(ItemKeywordsTest, SublistsKeepTheirChildrenAndOpenState) {
    ItemRecord sublist;
    sublist.kind = kItemKindSublist;
    sublist.name = "Gear";
    sublist.flags = kItemOpen;
    setItemSortMode(sublist, 3);
    sublist.firstChild = makeRichItem();
    sublist.firstChild->next = std::make_unique<ItemRecord>();
    sublist.firstChild->next->kind = kItemKindSublist;
    sublist.firstChild->next->name = "Inner";
    sublist.firstChild->next->firstChild = std::make_unique<ItemRecord>();
    sublist.firstChild->next->firstChild->name = "Coin";
    const std::string bytes = write([&](KeywordFileContext& c) { return writeItem(c, sublist); });
    auto back = readOne(bytes);
    ASSERT_TRUE(back && back->isSublist());
    EXPECT_TRUE(back->hasFlag(kItemOpen));
    EXPECT_EQ(itemSortMode(*back), 3);
    ItemRecord* first = back->firstChild.get();
    ASSERT_TRUE(first && first->next && first->next->firstChild);
    EXPECT_TRUE(itemsEqual(*sublist.firstChild, *first));
    EXPECT_EQ(first->parent, back.get());
    // Depth grows by one per level, giving 1 for children of Gear and 2 for Coin. The index is the
    // position among siblings counted from zero, so Inner has 1.
    EXPECT_EQ(first->depth, 1);
    EXPECT_EQ(first->next->index, 1);
    EXPECT_EQ(first->next->firstChild->depth, 2);
    EXPECT_EQ(first->next->firstChild->name, "Coin");
}

TEST_P(ItemKeywordsTest, OnlyRunTimeAndUnusedFlagBitsAreLost) {
    const auto sublist = makeAllFlagsSublist();
    const std::string bytes = write([&](KeywordFileContext& c) { return writeItem(c, *sublist); });
    auto back = readOne(bytes);
    ASSERT_TRUE(back);
    // The cleared bits 3, 4 and 5 add up to 0x38, and 0xFF less 0x38 is 0xC7.
    EXPECT_EQ(back->flags, 0xFFFFFFC7u);  // bits 3 and 4 run time, 5 unused
    // Bits 0, 1 and 6 add up to 0x43, which turns the low byte into 0xBC. The highest bit kept is
    // 20. A new stored flag in either word changes these constants.
    EXPECT_EQ(back->flags2, 0x001FFFBCu); // bits 0, 1 and 6 run time, 21 to 31 unused
    EXPECT_EQ(itemRand(*back), -1);
}

TEST_P(ItemKeywordsTest, ReaderAcceptsRepeatsAndIgnoredKeywords) {
    // Written by hand; in the binary form the same tokens are written first.
    const std::string bytes = write([&](KeywordFileContext& c) {
        // A comment ahead of an item adds no record of its own: the chain below still starts with
        // Sword.
        writeKeyword(c, kKeywordComment);
        writeString(c, "a comment");
        writeKeyword(c, kKeywordItem);
        writeString(c, "Sword");
        // Repeated categories are collected with a semicolon, giving "A;B".
        for (const char* cat : {"A", "B"}) {
            writeKeyword(c, kKeywordCat);
            writeString(c, cat);
        }
        // The empty adjustment adds nothing, not even a separator, so the result is plain "ST+1".
        for (const char* adj : {"", "ST+1"}) {
            writeKeyword(c, kKeywordAdj);
            writeString(c, adj);
        }
        writeKeyword(c, kKeywordCost);
        writeReal(c, 5);
        writeKeyword(c, kKeywordDsid);
        writeString(c, "ABCDEF");
        // The file stores the opposite of the flag: intotal 1 leaves kItemExcluded clear, and the
        // 0 written for Axe sets it.
        writeKeyword(c, kKeywordIntotal);
        writeInt16(c, 1);
        // A count comes first and then that many widths, here two.
        writeKeyword(c, kKeywordColwidth);
        writeInt16(c, 2);
        writeInt16(c, 10);
        writeInt16(c, 20);
        writeKeyword(c, kKeywordDesiredLevel);
        writeInt16(c, 4);
        writeKeyword(c, kKeywordTextline);
        writeKeyword(c, kKeywordOpen);
        // Reading id 41 moves the sheet's counter to 42, so an id handed out later does not
        // collide with it.
        writeKeyword(c, kKeywordAutoid);
        writeInt32(c, 41);
        // An item has no closing keyword of its own. The next "item" ends Sword and starts its
        // sibling.
        writeKeyword(c, kKeywordItem);
        writeString(c, "Axe");
        writeKeyword(c, kKeywordCost);
        writeReal(c, 5);
        writeKeyword(c, kKeywordTotalcost);
        writeReal(c, 7);
        return writeKeyword(c, kKeywordIntotal) == kTokenOk ? writeInt16(c, 0) : -1;
    });
    std::unique_ptr<ItemRecord> chain;
    ASSERT_TRUE(readItems(bytes, chain));
    ItemRecord& sword = *chain;
    EXPECT_EQ(sword.category, "A;B");
    EXPECT_EQ(sword.extras().adjustments, "ST+1");
    // Sword has no totalcost, so its cost of 5 is used. Axe gives both and keeps 7.
    EXPECT_EQ(sword.totalCost, 5);
    EXPECT_EQ(sword.dataSheetId, "ABCD");
    EXPECT_FALSE(sword.hasFlag(kItemExcluded));
    EXPECT_FALSE(sword.hasFlag(kItemOpen)) << "open means nothing on an item";
    EXPECT_EQ(reader.autoId, 42);
    ASSERT_TRUE(sword.next);
    EXPECT_EQ(sword.next->totalCost, 7);
    EXPECT_TRUE(sword.next->hasFlag(kItemExcluded));
    EXPECT_EQ(sword.next->index, 1);
}

// An empty adjustment text leaves the field unset, so code can test for adjustments without also
// checking for an empty string.
TEST_P(ItemKeywordsTest, EmptyAdjustmentsMeanNone) {
    const std::string bytes = write([&](KeywordFileContext& c) {
        writeKeyword(c, kKeywordItem);
        writeString(c, "Sword");
        writeKeyword(c, kKeywordAdj);
        return writeString(c, "");
    });
    auto item = readOne(bytes);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->extras().adjustments);
}

// Reads the same bytes twice. With merge set, names are matched without regard to case, and the
// children of "GEAR" are appended to "Gear" with their indexes continuing at 1. Without it, two
// sublists remain.
TEST_P(ItemKeywordsTest, DataSheetCategoriesMergeSameNamedSublists) {
    const std::string bytes = write([&](KeywordFileContext& c) {
        for (const char* name : {"Gear", "GEAR"}) {
            ItemRecord sublist;
            sublist.kind = kItemKindSublist;
            sublist.name = name;
            sublist.firstChild = std::make_unique<ItemRecord>();
            sublist.firstChild->name = std::string("in ") + name;
            writeItem(c, sublist);
        }
        return kTokenOk;
    });
    std::unique_ptr<ItemRecord> merged;
    ASSERT_TRUE(readItems(bytes, merged, true));
    EXPECT_FALSE(merged->next);
    ASSERT_TRUE(merged->firstChild && merged->firstChild->next);
    EXPECT_EQ(merged->firstChild->next->name, "in GEAR");
    EXPECT_EQ(merged->firstChild->next->index, 1);

    std::unique_ptr<ItemRecord> separate;
    ASSERT_TRUE(readItems(bytes, separate, false));
    EXPECT_TRUE(separate->next);
}

TEST(ItemKeywordsTextTest, BadInputIsReportedAndLeavesNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text breaks off or goes wrong at a different depth: in the item, its option list or a
    // single option. "comment c end" fails because a comment has to be followed by a record.
    const Case cases[] = {
        {"item A memlist end end", "Error reading list: memlist (line 1)"},
        {"comment c end", "Unexpected token: end (line 1)"},
        {"item A opt bogus x y end end", "Unknown option (bogus) in item (-6, line 1)"},
        {"item A opt begin \"a b\" end end", "Unrecognized keyword for option: a b (line 1)"},
        {"item A opt begin text n v what end end", "Bad keyword: what (line 1)"},
        {"item A opt begin text n v level end end", "Unexpected keyword: 20 (level)"},
        {"item A colwidth -1 end", "Error reading list: colwidth (line 1)"},
        {"item A cost", "Error reading list: cost (line 1)"},
        {"item A opt adj n e v", "Error reading list: adj (line 1)"},
        {"item A altformat a b", "Unable to altformat at line 1"},
        {"item \"unterminated\nend", "Unterminated string on line 1 of test.chr"},
    };
    for (const Case& c : cases) {
        // Nothing hands the recorder to the reader, so it has to exist before reading starts or
        // messages would be missed.
        MessageRecorder recorder;
        CharacterSheet sheet;
        KeywordFileContext sheetContext;
        MemoryFileTarget target(c.text);
        beginKeywordRead(sheetContext, &target);
        sheetContext.fileName = "test.chr";
        char buffer[256];
        // readItem() expects the opening keyword to be consumed already and its text to be in
        // word.
        int keyword = readKeyword(sheetContext, buffer, sizeof buffer);
        std::string word = buffer;
        std::unique_ptr<ItemRecord> chain;
        EXPECT_EQ(readItem(sheet, sheetContext, keyword, word, ItemReadPlace{}, chain), nullptr)
            << c.text;
        // A half-read item must not stay linked in the chain, even when its name and some fields
        // were read.
        EXPECT_FALSE(chain) << c.text;
        // Stops the test here when nothing was reported, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(recorder.texts().empty()) << c.text;
        // Compares the first message alone, so outer levels may add their own after it.
        EXPECT_EQ(recorder.texts().front(), c.message) << c.text;
    }
}

// The token layer names the file; the list adds no second message.
TEST(ItemKeywordsTextTest, UnterminatedItemTextIsReportedOnce) {
    // Leaves a quote open in the item name, a formula, a category, and a comment inside and ahead
    // of an item, since each is read at a different place.
    for (const char* text : {"item \"A", "item A formula \"x*2", "item A cat \"Gear",
                             "item A comment \"c", "comment \"c"}) {
        MessageRecorder recorder;
        CharacterSheet sheet;
        KeywordFileContext sheetContext;
        MemoryFileTarget target(std::string(text) + "\nend");
        beginKeywordRead(sheetContext, &target);
        sheetContext.fileName = "test.chr";
        char buffer[256];
        int keyword = readKeyword(sheetContext, buffer, sizeof buffer);
        std::string word = buffer;
        std::unique_ptr<ItemRecord> chain;
        EXPECT_EQ(readItem(sheet, sheetContext, keyword, word, ItemReadPlace{}, chain), nullptr)
            << text;
        // Compares the whole list, so a second message from a caller fails the test just as a
        // missing one does.
        EXPECT_EQ(recorder.texts(),
                  std::vector<std::string>{"Unterminated string on line 1 of test.chr"})
            << text;
    }
}

TEST(ItemKeywordsTextTest, LongOptionValuesAreRefused) {
    MessageRecorder recorder;
    CharacterSheet sheet;
    KeywordFileContext sheetContext;
    // The keyword is passed to readOption() separately, so the text starts with the option name,
    // followed by expression and value. The 512 characters are too long for a value.
    MemoryFileTarget target("name exp " + std::string(512, 'v') + " end");
    beginKeywordRead(sheetContext, &target);
    OptionRecord option;
    EXPECT_FALSE(readOption(sheetContext, kKeywordAdj, option, 0));
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Option value too long (name)");
}

TEST(ItemKeywordsTextTest, DeepSublistNestingIsRefusedWithoutCrashing) {
    MessageRecorder recorder;
    std::string text;
    // No sublist is ever closed, so the read has to fail in any case. What counts is that it fails
    // in an orderly way: one level of recursion for each of the 100000 sublists could exhaust the
    // stack.
    for (int i = 0; i < 100000; ++i)
        text += "sublist s memlist ";
    CharacterSheet sheet;
    KeywordFileContext sheetContext;
    MemoryFileTarget target(text);
    beginKeywordRead(sheetContext, &target);
    char buffer[256];
    int keyword = readKeyword(sheetContext, buffer, sizeof buffer);
    std::string word = buffer;
    std::unique_ptr<ItemRecord> chain;
    EXPECT_EQ(readItem(sheet, sheetContext, keyword, word, ItemReadPlace{}, chain), nullptr);
    EXPECT_FALSE(chain);
    EXPECT_FALSE(recorder.texts().empty());
}

TEST(ItemKeywordsTextTest, SerialAndSheetGoToEveryRecord) {
    CharacterSheet sheet;
    KeywordFileContext sheetContext;
    // The first "end" closes the option list and the second the item list.
    MemoryFileTarget target("item A opt text n v end end");
    beginKeywordRead(sheetContext, &target);
    char buffer[256];
    int keyword = readKeyword(sheetContext, buffer, sizeof buffer);
    std::string word = buffer;
    std::unique_ptr<ItemRecord> chain;
    ItemReadPlace place;
    // The serial is given once for the place, and the reader has to pass it down to the option as
    // well as the item.
    place.serial = 9;
    ASSERT_TRUE(readItem(sheet, sheetContext, keyword, word, place, chain));
    EXPECT_EQ(chain->dataSheetSerial, 9);
    EXPECT_EQ(chain->extras().options->dataSheetSerial, 9);
    EXPECT_EQ(chain->extras().multiplier, 1.0);
    EXPECT_EQ(chain->sheet, nullptr) << "a sheet without symbol table is not linked";
}

TEST(ItemKeywordsWriteTest, UnknownOptionKindIsAnInternalError) {
    MessageRecorder recorder;
    MemoryFileTarget target;
    KeywordFileContext context;
    beginKeywordWrite(context, &target);
    OptionRecord option;
    // No option keyword belongs to this kind, so writeOption() has to return an error and report
    // it once.
    option.kind = 99;
    EXPECT_EQ(writeOption(context, option), kTokenWriteError);
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_NE(recorder.texts()[0].find("Fileio"), std::string::npos);
}

TEST(ItemKeywordsWriteTest, TextFormIsReadable) {
    MemoryFileTarget target;
    KeywordFileContext context;
    beginKeywordWrite(context, &target);
    ItemRecord item;
    item.name = "Sword";
    item.levelText = "2";
    item.cost = 3;
    item.editExtras().options = makeOption(kOptionMult, "Half", "0.5");
    item.extras().options->expression = "x";
    ASSERT_EQ(writeItem(context, item), kTokenOk);
    flushWriteBuffer(context);
    // Words without spaces stand unquoted, and options come before level and cost. The first "end"
    // closes the mult option, the second the option list.
    EXPECT_EQ(target.bytes(),
              "\r\nitem Sword opt begin mult Half 0.5 exp x end end level 2 cost 3 ");
}

TEST(ItemKeywordsWriteTest, FlagsStandInTheirFileOrder) {
    MemoryFileTarget target;
    KeywordFileContext context;
    beginKeywordWrite(context, &target);
    ASSERT_EQ(writeItem(context, *makeAllFlagsSublist()), kTokenOk);
    flushWriteBuffer(context);
    std::istringstream words(target.bytes());
    std::string word;
    std::string text;
    // Joins the words with single spaces, so the comparison does not depend on line breaks or
    // spacing in the output.
    while (words >> word)
        text += (text.empty() ? "" : " ") + word;
    // The empty child list is still written as "memlist end", and the excluded flag appears as
    // "intotal 0". A change of order in the writer has to be repeated here.
    EXPECT_EQ(text, "sublist All memlist end autoadded dontmarkauto usedefvarname noviolation "
                    "checkoninsert nocheckoninsert dupexpected noadj noprereq disallowsat "
                    "defbaseable usedefault 1 defbased rand -1 intotal 0 editdlg 7 sort 15 "
                    "autoid 4 autoparent 2 generic setlistcost see childcostsseparate addaslist "
                    "addwholelist autochargecost noautodup priority 15 size 30 20 keepcost "
                    "deleteauto inheritopts uniquevar open");
}
