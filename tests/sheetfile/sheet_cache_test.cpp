// Values that formulas read from other character-sheet files: one value per
// file and expression, loaded sheets dropped after 30 s, saving refreshes.

#include "core/source_files.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheetfile/file_value_builtin.h"
#include "sheetfile/sheet_cache.h"
#include "sheetfile/sheet_cache_clock.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"
#include "valuation/sheet_release.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FakeClock final : public SheetCacheClock {
  public:
    uint32_t tickCount() override { return now; }
    // Close below the wrap of the tick count, so that waits cross it.
    uint32_t now = 0xFFFFA000u;
};

// A sheet whose variable hp has the formula, with one item whose cost is
// what its formula gives.
std::string sheetText(const std::string& hp, const std::string& itemFormula = "1") {
    return "\"Character Sheet file v. 1\"\ngamesystem Testing\n"
           "define\nvar hp \"" +
           hp + "\"\nend\nlist Skills var skillPoints 0\nitem Reading formula \"" + itemFormula +
           "\" level 1\nend\nend\n";
}

// A sheet read as the sheet windows read one, freed as they free it.
struct OpenSheet {
    ~OpenSheet() { freeCharacterSheetData(sheet); }
    double itemCost() {
        ItemRecord* item = findItemByName(sheet.lists[0].firstItem.get(), "Reading", true);
        return item ? item->cost : -1.0;
    }
    CharacterSheet sheet;
};

std::unique_ptr<OpenSheet> openSheet(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    MemoryFileTarget target(bytes.str());
    KeywordFileContext context;
    context.file = &target;
    auto open = std::make_unique<OpenSheet>();
    open->sheet.path = path.string();
    open->sheet.title = path.filename().string();
    EXPECT_TRUE(readCharacterSheetFile(open->sheet, context)) << path;
    return open;
}

class SheetCacheTest : public testing::Test {
  protected:
    SheetCacheTest()
        : directory(fs::temp_directory_path() /
                    ("vell_sheet_cache_" + std::to_string(std::random_device()()))),
          previousClock_(setSheetCacheClock(clock)) {
        fs::create_directories(directory);
        shellDirectories().source = directory.string();
        installFileValueBuiltin();
        gameSystemList.clear();
    }
    ~SheetCacheTest() override {
        releaseAllCachedSheets();
        gameSystemList.clear();
        setSheetCacheClock(previousClock_);
        shellDirectories().source = previousSource_;
        std::error_code error;
        fs::current_path(savedDirectory_, error);
        fs::remove_all(directory, error);
    }

    fs::path write(const fs::path& name, const std::string& text) {
        const fs::path path = directory / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The value as a number; -999 for a string or an array.
    static double number(const ExprValue& value) {
        return value.isInteger() ? value.integer() : value.isReal() ? value.real() : -999.0;
    }
    double valueFor(CharacterSheet* caller, const std::string& file,
                    const std::string& expression) {
        ExprValue value("not set");
        EXPECT_TRUE(getCachedSheet(caller, file, expression, value));
        return number(value);
    }

    MessageRecorder messages;
    FakeClock clock;
    fs::path directory;

  private:
    fs::path savedDirectory_ = fs::current_path();
    std::string previousSource_ = shellDirectories().source;
    SheetCacheClock& previousClock_;
};

} // namespace

TEST_F(SheetCacheTest, FormulaReadsAVariableOfAnotherSheetFile) {
    write("b.chr", sheetText("6+1"));
    write("missing.chr", sheetText("1", "getfilevalue('nowhere.chr', 'hp')"));
    write("unknown.chr", sheetText("1", "getfilevalue('b.chr', 'nosuchvariable') + 100"));
    write("reader.chr", sheetText("1", "getfilevalue('b.chr', 'hp') * 10"));
    EXPECT_EQ(openSheet(directory / "reader.chr")->itemCost(), 70.0);
    EXPECT_EQ(openSheet(directory / "missing.chr")->itemCost(), 0.0);
    EXPECT_EQ(openSheet(directory / "unknown.chr")->itemCost(), 100.0);
    EXPECT_EQ(valueFor(nullptr, "", "hp"), 0.0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    // A damaged file says so once: its 0 is remembered like any value.
    const std::string damaged = write("damaged.chr", "\"Data Sheet file v. 1\"\n").string();
    EXPECT_EQ(valueFor(nullptr, damaged, "hp"), 0.0);
    EXPECT_EQ(valueFor(nullptr, damaged, "hp"), 0.0);
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(SheetCacheTest, RelativeNamesFollowTheCallingSheetOrTheCurrentDirectory) {
    write("one/b.chr", sheetText("1"));
    write("two/b.chr", sheetText("2"));
    write("three/b.chr", sheetText("3"));
    fs::current_path(directory / "three");
    CharacterSheet titled;
    titled.path = (directory / "one" / "caller.chr").string();
    CharacterSheet untitled;
    untitled.path = titled.path;
    untitled.flags |= kSheetUntitled;
    const struct {
        CharacterSheet* caller;
        std::string name;
        double hp;
    } cases[] = {
        {&titled, "b.chr", 1},
        {&titled, (fs::path("..") / "two" / "b.chr").string(), 2},
        {&titled, (directory / "two" / "." / "b.chr").string(), 2},
        {&untitled, "b.chr", 3},
        {nullptr, "b.chr", 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(valueFor(test.caller, test.name, "hp"), test.hp);
    }
}

// A formula comes with a file anyone may hand the user: it reads only the
// source folder and its own sheet's folder, and never makes Windows connect
// to a share.
TEST_F(SheetCacheTest, FilesOutsideTheFormulaFoldersReadAsZero) {
    write("inside/b.chr", sheetText("5"));
    const fs::path outside = directory.parent_path() / (directory.filename().string() + "_out");
    fs::create_directories(outside);
    std::ofstream(outside / "b.chr", std::ios::binary) << sheetText("9");
    CharacterSheet caller;
    caller.path = (directory / "inside" / "caller.chr").string();
    shellDirectories().source = (directory / "inside").string();
    const std::string refused[] = {
        (outside / "b.chr").string(),
        (fs::path("..") / ".." / (outside.filename().string()) / "b.chr").string(),
        "\\\\server\\share\\b.chr",
        "//server/share/b.chr",
        "NUL",
    };
    for (const std::string& name : refused)
        EXPECT_EQ(valueFor(&caller, name, "hp"), 0.0) << name;
    EXPECT_EQ(valueFor(&caller, "b.chr", "hp"), 5.0);
    std::error_code error;
    fs::remove_all(outside, error);
}

TEST_F(SheetCacheTest, PathCaseSharesAValueExpressionCaseDoesNot) {
    const fs::path path = write("b.chr", sheetText("7"));
    EXPECT_EQ(valueFor(nullptr, path.string(), "hp"), 7.0);
    write("b.chr", sheetText("8"));
    clock.now += 30001;
    // The same file by another case: the remembered value, and with it the
    // drop of the loaded sheet.
    const std::string upper = (path.parent_path() / "B.CHR").string();
    EXPECT_EQ(valueFor(nullptr, upper, "hp"), 7.0);
    // Another expression by case is a new value, read from the file as it is now.
    EXPECT_EQ(valueFor(nullptr, path.string(), "HP"), 8.0);
    EXPECT_EQ(valueFor(nullptr, path.string(), "hp"), 7.0);
}

TEST_F(SheetCacheTest, LoadedSheetsGoThirtySecondsAfterTheLastNewValue) {
    const std::string path = write("b.chr", sheetText("7")).string();
    EXPECT_EQ(valueFor(nullptr, path, "hp"), 7.0);
    write("b.chr", sheetText("20"));
    // New values come from the sheet loaded first while it is kept.
    clock.now += 20000;
    EXPECT_EQ(valueFor(nullptr, path, "hp+0"), 7.0);
    clock.now += 20000;
    EXPECT_EQ(valueFor(nullptr, path, "hp"), 7.0); // 20 s after the last new value
    EXPECT_EQ(valueFor(nullptr, path, "hp+1"), 8.0);
    clock.now += 30000;
    EXPECT_EQ(valueFor(nullptr, path, "hp"), 7.0); // exactly 30 s
    EXPECT_EQ(valueFor(nullptr, path, "hp+2"), 9.0);
    clock.now += 30001;
    EXPECT_EQ(valueFor(nullptr, path, "hp+2"), 9.0); // remembered; the loaded sheet goes
    EXPECT_EQ(valueFor(nullptr, path, "hp+3"), 23.0);

    // A stale hit inside an evaluation leaves the sheet being evaluated alone.
    const std::string reader = write("reader.chr", sheetText("100")).string();
    EXPECT_EQ(valueFor(nullptr, reader, "hp"), 100.0);
    clock.now += 30001;
    EXPECT_EQ(valueFor(nullptr, reader, "getfilevalue('b.chr', 'hp') + hp"), 107.0);
}

TEST_F(SheetCacheTest, SavingAFileRecalculatesItsReadersAndForgetsClosedOnes) {
    const fs::path source = write("b.chr", sheetText("7"));
    write("reader.chr", sheetText("1", "getfilevalue('b.chr', 'hp')"));
    write("closed.chr", sheetText("1", "getfilevalue('b.chr', 'hp') + 1"));
    std::unique_ptr<OpenSheet> reader = openSheet(directory / "reader.chr");
    std::unique_ptr<OpenSheet> closed = openSheet(directory / "closed.chr");
    EXPECT_EQ(reader->itemCost(), 7.0);
    EXPECT_EQ(closed->itemCost(), 8.0);
    closed.reset();

    write("b.chr", sheetText("9"));
    std::unique_ptr<OpenSheet> saved = openSheet(source);
    releaseCachedSheet(source.string(), &saved->sheet);
    EXPECT_EQ(reader->itemCost(), 9.0);
    EXPECT_EQ(valueFor(nullptr, source.string(), "hp+1"), 10.0);

    // With its last reader gone the entry goes: the next request reads the file.
    reader.reset();
    releaseCachedSheet(source.string(), &saved->sheet);
    write("b.chr", sheetText("11"));
    EXPECT_EQ(valueFor(nullptr, source.string(), "hp"), 11.0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetCacheTest, SheetsThatReadThemselvesOrEachOtherComeToAnEnd) {
    write("self.chr", sheetText("5", "getfilevalue('self.chr', 'hp')"));
    std::unique_ptr<OpenSheet> self = openSheet(directory / "self.chr");
    EXPECT_EQ(self->itemCost(), 5.0);
    // Its file was read once more, without a window, and not again from there.
    EXPECT_EQ(openSheet(directory / "self.chr")->sheet.loadSerial, self->sheet.loadSerial + 2);

    write("a.chr", sheetText("5", "getfilevalue('b.chr', 'hp')"));
    write("b.chr", sheetText("6", "getfilevalue('a.chr', 'hp')"));
    EXPECT_EQ(openSheet(directory / "a.chr")->itemCost(), 6.0);

    // An expression that asks its own file for itself, by a text it builds.
    write("loop.chr", "\"Character Sheet file v. 1\"\ngamesystem Testing\ndefine\n"
                      "var loop \"'getfilevalue(\\\"loop.chr\\\", loop)'\"\nend\nend\n");
    EXPECT_EQ(
        valueFor(nullptr, (directory / "loop.chr").string(), "getfilevalue('loop.chr', loop)"),
        0.0);

    // A long chain of files, each reading the next, is cut short.
    for (int i = 0; i < 40; ++i)
        write("chain" + std::to_string(i) + ".chr",
              sheetText("getfilevalue('chain" + std::to_string(i + 1) + ".chr', 'hp') + 1"));
    write("chain40.chr", sheetText("1"));
    // Each file adds one: the whole chain would give 41.
    EXPECT_LT(valueFor(nullptr, (directory / "chain0.chr").string(), "hp"), 41.0);
}
