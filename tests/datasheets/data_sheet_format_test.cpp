/*
 * Checks the sections of a data-sheet file by reading them from memory, writing them out and
 * comparing what a second read gives. readSheetBody is a small keyword loop that hands each
 * section to its reader, ReadDataSheet owns the bytes and runs that loop, and writeSheet goes the
 * other way. Categories, options and string definitions collect in a GameSystemRecord owned by the
 * test, so reading two sheets into the same one shows how they merge. The serial passed with each
 * read tells later which sheet an entry came from.
 */
#include "datasheets/data_sheet_format.h"
#include "datasheets/data_sheet_writer.h"
#include "itemtree/item_compare.h"
#include "keywords/keyword_table.h"
#include "sheet/category_index.h"
#include "sheet/game_systems.h"
#include "sheetformat/item_keywords.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Reads what the data-sheet sections need of a whole file: the header
// keywords, the sections of this format and the closing "end".
bool readSheetBody(CharacterSheet& sheet, KeywordFileContext& context, GameSystemRecord& gameSystem,
                   int32_t serial, DataSheetPageFormat& format) {
    std::string header;
    // The probe has to come before the first string: no caller says whether the bytes are text or
    // binary, and the header is read according to what the probe finds.
    if (probeBinaryMagic(context) != kTokenOk || !readAllocatedString(context, header) ||
        header != kDataSheetHeader)
        return false;
    // Success means reaching the closing "end". A keyword without a case here, a section that
    // fails or the end of the input all return false.
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context, word);
        int16_t number = 0;
        std::string text;
        bool ok = true;
        switch (keyword) {
        case kKeywordEnd:
            return true;
        case kKeywordGamesystem:
            ok = readAllocatedString(context, sheet.gameSystemName);
            break;
        case kKeywordTitle:
            ok = readAllocatedString(context, sheet.title);
            break;
        case kKeywordCopyright:
            ok = readTextInto(context, sheet.copyright);
            break;
        case kKeywordLogo:
            ok = readAllocatedString(context, sheet.logoFile);
            break;
        case kKeywordHelp:
            ok = readAllocatedString(context, sheet.helpFile);
            break;
        case kKeywordLevel:
            ok = readInt16(context, number) == kTokenOk;
            sheet.level = number;
            break;
        case kKeywordRealsize:
            ok = readInt16(context, number) == kTokenOk;
            // Goes into the context, not the sheet, so it is at hand for the section readers
            // called after it.
            context.realSize = number;
            break;
        // The values are not kept, but each number must be consumed, or it would be taken for the
        // next keyword.
        case kKeywordVersion:
        case kKeywordIntsize:
        case kKeywordCdelay:
            ok = readInt16(context, number) == kTokenOk;
            break;
        // A keyword without a value: in "cdelay 500 textline" the next word is already a new
        // section.
        case kKeywordTextline:
            break;
        case kKeywordPageinfo:
            ok = readPageFormat(context, format);
            break;
        case kKeywordDatafile:
            ok = readDataFileSection(context, sheet.usedDataSheets);
            break;
        case kKeywordDefine:
            ok = readDefineSection(sheet, context, serial);
            break;
        case kKeywordStrings:
            ok = readStringDefinitions(sheet, context, gameSystem, "test.cds");
            break;
        case kKeywordCat:
            ok = readDataSheetCategory(sheet, context, gameSystem, serial, true);
            break;
        case kKeywordOptions:
            ok = readOptionDefinitions(context, gameSystem, serial);
            break;
        default:
            return false;
        }
        if (!ok)
            return false;
    }
}

// Reading happens in the constructor, so a temporary is enough when a test just wants `ok`. What
// the sheet adds to the game system lives in the caller's record and outlasts this object.
struct ReadDataSheet {
    ReadDataSheet(std::string bytes, GameSystemRecord& gameSystem, int32_t serial)
        : target(std::move(bytes)) {
        // The read works on the address of a member of this same object, so the object should be
        // used where it was built and not copied or moved.
        beginKeywordRead(context, &target);
        context.fileName = "test.cds";
        sheet.path = "test.cds";
        sheet.kind = kSheetDataSheet;
        sheet.loadSerial = serial;
        // Comes last because the loop needs the serial, path and context set above.
        ok = readSheetBody(sheet, context, gameSystem, serial, format);
    }
    MemoryFileTarget target;
    KeywordFileContext context;
    CharacterSheet sheet;
    DataSheetPageFormat format;
    bool ok = false;
};

// A category as the data-sheet window holds it: a sublist whose children are
// copies of the game system's items.
std::unique_ptr<ItemRecord> categoryRecords(const GameSystemRecord& gameSystem) {
    std::unique_ptr<ItemRecord> first;
    // Points at the empty slot where the next record goes, first the head and then the `next` of
    // the record just added. This appends in order without walking the list again; `child` does
    // the same one level down.
    std::unique_ptr<ItemRecord>* tail = &first;
    for (const DataSheetCategory& category : gameSystem.categories) {
        auto record = std::make_unique<ItemRecord>();
        record->kind = kItemKindSublist;
        record->name = category.name;
        setItemSortMode(*record, category.sortMode);
        std::unique_ptr<ItemRecord>* child = &record->firstChild;
        // Copies the items of one level and the fields that sameCategories compares, plus kind and
        // total cost. Children of sublists are left out, which is enough for kHandWritten because
        // its items are not sublists.
        for (const ItemRecord* item = category.firstItem.get(); item; item = item->next.get()) {
            auto copy = std::make_unique<ItemRecord>();
            copy->kind = item->kind;
            copy->name = item->name;
            copy->category = item->category;
            copy->levelText = item->levelText;
            copy->cost = item->cost;
            copy->totalCost = item->totalCost;
            *child = std::move(copy);
            child = &(*child)->next;
        }
        *tail = std::move(record);
        tail = &(*tail)->next;
    }
    return first;
}

std::string writeSheet(CharacterSheet& record, const DataSheetPageFormat& format,
                       const GameSystemRecord& gameSystem, bool binary) {
    MemoryFileTarget target;
    KeywordFileContext context;
    // The context just points at the target, so both live in this function until the bytes are
    // taken out.
    context.file = &target;
    context.binary = binary;
    // Held in a local because the writer gets a bare pointer to the first record.
    const std::unique_ptr<ItemRecord> categories = categoryRecords(gameSystem);
    EXPECT_TRUE(writeDataSheet(record, context, format, categories.get(), gameSystem));
    return target.takeBytes();
}

// Names of one level, in list order. A folder contributes its own name and is not entered, so
// tests call this again for its children.
std::vector<std::string> entryNames(const OptionTreeNode* first) {
    std::vector<std::string> names;
    for (const OptionTreeNode* entry = first; entry; entry = entry->next.get())
        names.push_back(textOrEmpty(entry->isFolder() ? entry->folderName : entry->option.name));
    return names;
}

// Walks both lists in step and recurses into folders. Order matters: the same entries in another
// order are not equal.
bool sameOptionTrees(const OptionTreeNode* a, const OptionTreeNode* b) {
    for (; a && b; a = a->next.get(), b = b->next.get()) {
        // Settled first, so that below a's kind can decide for both entries which fields to
        // compare.
        if (a->isFolder() != b->isFolder())
            return false;
        if (a->isFolder() ? a->folderName != b->folderName ||
                                !sameOptionTrees(a->firstChild.get(), b->firstChild.get())
                          : !optionsEqual(a->option, b->option))
            return false;
    }
    // The loop stops at the shorter list; both must be at their end, or a tree that is merely a
    // prefix of the other would pass.
    return !a && !b;
}

bool sameCategories(const GameSystemRecord& a, const GameSystemRecord& b) {
    // The loop below tests just `i` against its end and advances `j` along with it, so unequal
    // sizes must be ruled out before.
    if (a.categories.size() != b.categories.size())
        return false;
    for (auto i = a.categories.begin(), j = b.categories.begin(); i != a.categories.end();
         ++i, ++j) {
        if (i->name != j->name || i->sortMode != j->sortMode)
            return false;
        const ItemRecord* x = i->firstItem.get();
        const ItemRecord* y = j->firstItem.get();
        for (; x && y; x = x->next.get(), y = y->next.get())
            if (x->name != y->name || x->levelText != y->levelText || x->cost != y->cost ||
                x->category != y->category)
                return false;
        // One list has items left over.
        if (x || y)
            return false;
    }
    return true;
}

const std::string kHead = "\"Data Sheet file v. 1\"\n";

// Uses each section the reader loop knows besides the number keywords realsize and intsize. It
// includes the words the writer does not produce (strings, cdelay, textline, ulist), and two
// top-level groups named "Quality", one a ulist and one a list, that have to become one.
const char* const kHandWritten = R"("Data Sheet file v. 1"
gamesystem "Zentor" title "Arms" version 253 level 3 copyright "(c) us"
cdelay 500 textline
strings "Currency" "gold" end
pageinfo lm 10 rm 20 tm 30 bm 40 tabwidth 5 columns 2 columnSpacing 7 charstyle 1
  facename "Arial" pointsize 11 pitch 34 charset 1 textcolor 255 firstindent 3
  lineheight 12 just 1 deftab 4 tabs 2 100 0 200 1 end
datafile "base.cds" end
logo "arms.bmp"
define var "bonus" "2" end
help "arms.hlp"
cat "Weapons" sort 2 colwidth 2 40 50
  item "Sword" cat "Weapons" level "1" cost 5
  item "Axe" cat "Weapons" cost 4
end
options
  ulist "Quality"
    adj "Fine" "x+1" "2"
    list "Magic" text "Glow" "on" end
  end
  text "Bright" "yes"
  list "Quality" begin frac "Cheap" "0.5" noprint end end
end
end
)";

// The parameter picks the form to write: true for binary, false for text.
class DataSheetFormatTest : public testing::TestWithParam<bool> {
  protected:
    bool binary() const { return GetParam(); }
};

// Reads the hand-written sheet, writes it in the chosen form, reads that result and compares the
// two reads. The source is text in both runs, so the binary run also covers the change of form.
TEST_P(DataSheetFormatTest, WrittenSheetReadsBackWithoutReaderOnlyKeywords) {
    GameSystemRecord original;
    ReadDataSheet first(kHandWritten, original, 1);
    ASSERT_TRUE(first.ok);
    const std::string bytes = writeSheet(first.sheet, first.format, original, binary());
    if (!binary()) {
        // Looks for plain substrings in the whole output, so none of these words may be used in a
        // name or text of kHandWritten.
        for (const char* gone : {"strings", "cdelay", "textline", "ulist"}) {
            EXPECT_EQ(bytes.find(gone), std::string::npos) << gone;
        }
    }

    // A fresh record: reading into `original` again would merge the two sheets and hide what the
    // written file lacks.
    GameSystemRecord copy;
    ReadDataSheet second(bytes, copy, 2);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.format, first.format);
    // Equal formats could both have lost their tabs, so the count is checked on its own.
    EXPECT_EQ(second.format.tabs.size(), 2u);
    EXPECT_EQ(second.sheet.title, "Arms");
    EXPECT_EQ(second.sheet.level, 3);
    EXPECT_EQ(textOrEmpty(second.sheet.copyright), "(c) us");
    EXPECT_EQ(second.sheet.logoFile, "arms.bmp");
    EXPECT_EQ(second.sheet.helpFile, "arms.hlp");
    EXPECT_EQ(second.sheet.usedDataSheets, std::vector<std::string>{"base.cds"});
    ASSERT_EQ(second.sheet.defines.size(), 1u);
    EXPECT_EQ(second.sheet.defines[0].name, "bonus");
    // The source defines "Currency", but string definitions are not written, so nothing of them
    // comes back.
    EXPECT_TRUE(copy.stringDefinitions.empty());
    EXPECT_TRUE(sameCategories(original, copy));
    EXPECT_TRUE(sameOptionTrees(original.optionDefinitions.get(), copy.optionDefinitions.get()));
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, DataSheetFormatTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Names the two runs by their form, not by an index.
                             return info.param ? "Binary" : "Text";
                         });

// "Quality" is opened twice in the sheet, and "Bright" stands between the two. The result is one
// group that holds the entries of both, and each level is in alphabetical order, whatever the
// order in the file.
TEST(DataSheetOptions, GroupsOfOneNameMergeAndEntriesSortWithoutCase) {
    GameSystemRecord gameSystem;
    ReadDataSheet sheet(kHandWritten, gameSystem, 4);
    ASSERT_TRUE(sheet.ok);
    const OptionTreeNode* top = gameSystem.optionDefinitions.get();
    EXPECT_EQ(entryNames(top), (std::vector<std::string>{"Bright", "Quality"}));
    const OptionTreeNode* quality = top->next.get();
    ASSERT_TRUE(quality->isFolder());
    // "ulist" and "list" of one name at one level are one group.
    EXPECT_EQ(entryNames(quality->firstChild.get()),
              (std::vector<std::string>{"Cheap", "Fine", "Magic"}));
    // The serial 4 given to ReadDataSheet has to reach entries inside groups too.
    EXPECT_EQ(quality->firstChild->option.dataSheetSerial, 4);
    // "Cheap" carries `noprint`. The mask leaves other flags out of the comparison.
    EXPECT_EQ(quality->firstChild->option.optionFlags & kOptionNoPrint, kOptionNoPrint);
}

// Equal means equal without regard to case: "beta" arrived before "BETA" and stays before it, and
// likewise "Alpha" before "alpha". A new entry therefore goes behind those equal to it.
TEST(DataSheetOptions, InsertionKeepsEqualNamesInArrivalOrder) {
    std::unique_ptr<OptionTreeNode> list;
    for (const char* name : {"beta", "Alpha", "BETA", "alpha", "Gamma"}) {
        auto entry = std::make_unique<OptionTreeNode>();
        entry->option.name = name;
        insertOptionSorted(list, std::move(entry));
    }
    EXPECT_EQ(entryNames(list.get()),
              (std::vector<std::string>{"Alpha", "alpha", "beta", "BETA", "Gamma"}));
}

// Both words are valid in a category section, but among options they end the read. Just one
// message is expected, so the failure is reported where it occurs and not again by the callers.
TEST(DataSheetOptions, BadEntriesFailTheSection) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"options item \"x\" end end", "Bad option type: item (line 2)"},
        {"options list \"g\" sort 1 end end end", "Bad option type: sort (line 2)"},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        GameSystemRecord gameSystem;
        ReadDataSheet sheet(kHead + c.text, gameSystem, 1);
        EXPECT_FALSE(sheet.ok) << c.text;
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.message}) << c.text;
    }
}

TEST(DataSheetOptions, EndOfFileEndsTheSection) {
    GameSystemRecord gameSystem;
    ReadDataSheet sheet(kHead + " options text \"a\" \"b\"", gameSystem, 1);
    // The section ends quietly; the missing "end" of the file is the reader's.
    EXPECT_FALSE(sheet.ok);
    // What was read before the input ran out stays in the game system, although the sheet as a
    // whole failed.
    EXPECT_EQ(entryNames(gameSystem.optionDefinitions.get()), std::vector<std::string>{"a"});
}

TEST(DataSheetOptions, GroupsNestAtMost255Deep) {
    // Opens `depth` groups inside each other and closes them all; the last two "end" words close
    // the options section and the file.
    auto nested = [](int depth) {
        std::string text = kHead + " options ";
        for (int i = 0; i < depth; ++i)
            text += "list \"g\" ";
        for (int i = 0; i < depth; ++i)
            text += "end ";
        return text + "end end";
    };
    GameSystemRecord deepest;
    EXPECT_TRUE(ReadDataSheet(nested(255), deepest, 1).ok);
    MessageRecorder recorder;
    GameSystemRecord tooDeep;
    // One level more than the limit. The group that goes too deep is refused with the same message
    // as a word that is not allowed.
    EXPECT_FALSE(ReadDataSheet(nested(256), tooDeep, 1).ok);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Bad option type: list (line 2)"});
}

// Categories and sublists are matched without regard to case, and the first spelling stays:
// "WEAPONS" goes into "Weapons" and "bows" into "Bows". New items are appended with the serial of
// their own sheet.
TEST(DataSheetCategories, TwoDataSheetsFillOneCategory) {
    GameSystemRecord gameSystem;
    const std::string header = kHead;
    ASSERT_TRUE(ReadDataSheet(header + "cat \"Weapons\" item \"Sword\" cat \"Blades\" "
                                       "sublist \"Bows\" memlist item \"Long\" end end end",
                              gameSystem, 1)
                    .ok);
    ASSERT_TRUE(ReadDataSheet(header + "cat \"WEAPONS\" item \"Axe\" cat \"Blades\" "
                                       "sublist \"bows\" memlist item \"Short\" end end end",
                              gameSystem, 2)
                    .ok);
    ASSERT_EQ(gameSystem.categories.size(), 1u);
    DataSheetCategory& category = gameSystem.categories.front();
    EXPECT_EQ(category.name, "Weapons");
    std::vector<std::pair<std::string, int32_t>> items;
    for (const ItemRecord* item = category.firstItem.get(); item; item = item->next.get())
        items.emplace_back(textOrEmpty(item->name), item->dataSheetSerial);
    // Three entries, not four: the second sheet's "bows" added its item to the existing sublist
    // and made no record of its own.
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int32_t>>{
                         {"Sword", 1}, {"Bows", 1}, {"Axe", 2}}));
    const ItemRecord* bows = category.firstItem->next.get();
    // Guards the reads of the second child below, which exists only if the sublists were merged.
    ASSERT_TRUE(bows->firstChild && bows->firstChild->next);
    EXPECT_EQ(bows->firstChild->next->dataSheetSerial, 2);

    // Both sheets' items are in the index under their own categories.
    CategoryIterator iterator;
    ASSERT_EQ(categoryIndexFirst(categoryIndexOf(category), "Blades", iterator), 1);
    std::vector<std::string> indexed;
    // The index gives "Axe" before "Sword", while the category list keeps them in the order they
    // were read.
    for (ItemRecord* item = nullptr; categoryIndexNext(categoryIndexOf(category), iterator, item);)
        indexed.push_back(textOrEmpty(item->name));
    EXPECT_EQ(indexed, (std::vector<std::string>{"Axe", "Sword"}));
}

// Catalogues repeat their categories and formulas: equal texts of one
// category section share a block, inside sublists as well.
TEST(DataSheetCategories, EqualTextsOfASectionShareOneBlock) {
    GameSystemRecord gameSystem;
    const std::string header = kHead;
    ASSERT_TRUE(ReadDataSheet(header + "cat \"Weapons\" item \"Sword\" cat \"Blades\" "
                                       "formula \"x*3\" sublist \"Bows\" memlist item \"Long\" "
                                       "cat \"Blades\" formula \"x*3\" end end end",
                              gameSystem, 1)
                    .ok);
    const ItemRecord& sword = *gameSystem.categories.front().firstItem;
    // The record after the sword is the sublist "Bows", and its first child is "Long".
    const ItemRecord& longBow = *sword.next->firstChild;
    // Compares addresses: two separate copies of "Blades" would also be equal as text.
    EXPECT_EQ(&*sword.category, &*longBow.category);
    EXPECT_EQ(&*sword.costFormula, &*longBow.costFormula);
}

// A name of 40 characters is cut to its first 31 without failing the read, and the settings and
// items after it are still read.
TEST(DataSheetCategories, LongNamesKeep31CharactersAndSortIsKept) {
    GameSystemRecord gameSystem;
    const std::string name(40, 'c');
    ASSERT_TRUE(
        ReadDataSheet(kHead + " cat \"" + name + "\" colwidth 1 9 sort 3 item \"x\" end end",
                      gameSystem, 1)
            .ok);
    ASSERT_EQ(gameSystem.categories.size(), 1u);
    EXPECT_EQ(gameSystem.categories.front().name, name.substr(0, 31));
    EXPECT_EQ(gameSystem.categories.front().sortMode, 3);
    EXPECT_EQ(textOrEmpty(gameSystem.categories.front().firstItem->name), "x");
}

// The word "memlist" is accepted after a sublist but not after a plain item. The error in the item
// ends the category, and with it the whole read.
TEST(DataSheetCategories, AFailedItemFailsTheCategory) {
    MessageRecorder recorder;
    GameSystemRecord gameSystem;
    EXPECT_FALSE(ReadDataSheet(kHead + " cat \"A\" item \"x\" memlist end", gameSystem, 1).ok);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Error reading list: memlist (line 2)"});
}

// A later sheet may repeat a definition with the same value; the first entry and its serial stay.
// String names do depend on case, unlike category names, so "Coin" and "coin" are two definitions.
TEST(DataSheetStrings, OneNameHasOneValueAcrossDataSheets) {
    const std::string header = kHead + " strings ";
    GameSystemRecord gameSystem;
    ASSERT_TRUE(ReadDataSheet(header + "\"Coin\" \"gold\" end end", gameSystem, 1).ok);
    ASSERT_TRUE(
        ReadDataSheet(header + "\"Coin\" \"gold\" \"coin\" \"copper\" end end", gameSystem, 2).ok);
    ASSERT_EQ(gameSystem.stringDefinitions.size(), 2u);
    EXPECT_EQ(gameSystem.stringDefinitions[0].dataSheetSerial, 1);
    EXPECT_EQ(gameSystem.stringDefinitions[1].name, "coin");
    EXPECT_EQ(gameSystem.stringDefinitions[1].dataSheetSerial, 2);

    MessageRecorder recorder;
    // The same name with another value is refused, and so, in the next read, is a name that the
    // input ends after.
    EXPECT_FALSE(ReadDataSheet(header + "\"Coin\" \"silver\" end end", gameSystem, 3).ok);
    EXPECT_FALSE(ReadDataSheet(header + "\"Fresh\"", gameSystem, 4).ok);
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"String def Coin inconsistent in file test.cds",
                                        "Error reading string def in file test.cds"}));
}

// Unlike the options section, this one goes on after a word it does not take: "opt" gives a
// message, and the right margin after it is still read.
TEST(DataSheetPageFormat, UnknownKeywordsAreReportedAndSkipped) {
    MessageRecorder recorder;
    GameSystemRecord gameSystem;
    ReadDataSheet sheet(kHead + " pageinfo lm 5 opt rm 7 end end", gameSystem, 1);
    EXPECT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.format.left, 5);
    EXPECT_EQ(sheet.format.right, 7);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Unexpected token in pageInfo: opt"});
}

// Fails every write after the first limit bytes: fully (-1) or short.
class FailingTarget final : public KeywordFileTarget {
  public:
    explicit FailingTarget(bool shortWrite) : shortWrite_(shortWrite) {}
    std::int64_t read(unsigned char*, std::size_t) override { return -1; }
    std::int64_t write(const unsigned char*, std::size_t size) override {
        // A short write reports half of what was asked, 50 for 100 bytes. The writer has to tell
        // this from -1, since the two lead to different messages.
        return shortWrite_ ? static_cast<std::int64_t>(size / 2) : -1;
    }
    std::int64_t remaining() override { return 0; }

  private:
    bool shortWrite_;
};

TEST(DataSheetWriter, FailuresAreReportedWithThePath) {
    struct Case {
        bool shortWrite;
        const char* message;
    };
    for (const Case& c : {Case{false, "Error writing file out.cds"},
                          Case{true, "No disk space to write file out.cds"}}) {
        MessageRecorder recorder;
        FailingTarget target(c.shortWrite);
        CharacterSheet record;
        record.path = "out.cds";
        KeywordFileContext context;
        context.file = &target;
        GameSystemRecord gameSystem;
        // Even a sheet without categories or options has something to write, so the target fails
        // at once. One message is expected, however many writes were still to come.
        EXPECT_FALSE(writeDataSheet(record, context, DataSheetPageFormat(), nullptr, gameSystem));
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.message});
    }
}

} // namespace
