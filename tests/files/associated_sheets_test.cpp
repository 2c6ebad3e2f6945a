// Walking the sheets a sheet reaches through its associated files: each
// character sheet once, nearest first, other files passed over quietly.

#include "files/associated_sheets.h"
#include "files/sheet_header.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"
#include "valuation/sheet_release.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the smallest sheet these tests need. With an empty argument the assocfiles line is left
// out altogether, which makes the sheet the end of a chain.
std::string sheetText(const std::string& associated) {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Emberfall\n";
    if (!associated.empty())
        text += "assocfiles " + associated + " end\n";
    return text + "dialog Main 100 80\nend\nend\n";
}

class AssociatedSheetsTest : public testing::Test {
  protected:
    // The list of game systems is global and outlives a test, so it is emptied here to keep names
    // read from the sheets out of the next one.
    ~AssociatedSheetsTest() override { gameSystemList.clear(); }

    // The file names visited from the sheet, in order.
    std::vector<std::string> walkFrom(const std::string& name, std::size_t stopAfter = SIZE_MAX) {
        std::unique_ptr<CharacterSheet> first = openSheetHeader(directory.path() + "/" + name);
        EXPECT_TRUE(first);
        std::vector<std::string> visited;
        // EXPECT_TRUE records the failure but does not stop, so this return keeps a null sheet
        // from being dereferenced below.
        if (!first)
            return visited;
        walkAssociatedSheets(*first, [&](CharacterSheet& sheet) {
            visited.push_back(std::filesystem::path(sheet.path).filename().string());
            // Returning false ends the walk. With stopAfter 1 the first visit gives 1 < 1, which
            // is false; the default SIZE_MAX is never reached.
            return visited.size() < stopAfter;
        });
        freeCharacterSheetData(*first);
        return visited;
    }

    ScriptDirectory directory;
    MessageRecorder messages;
};

TEST_F(AssociatedSheetsTest, EachSheetIsVisitedOnceNearestFirstAndOtherFilesArePassedOver) {
    directory.write("a.chr", sheetText("c.chr notes.txt b.chr missing.chr a.chr"));
    directory.write("b.chr", sheetText("a.chr d.chr c.chr"));
    directory.write("c.chr", sheetText("b.chr"));
    directory.write("d.chr", sheetText(""));
    directory.write("notes.txt", "Not a sheet.\n");
    // The start sheet a is not visited itself. Its own list gives c and b; c adds only b, already
    // seen; b adds d, while a and c are known.
    EXPECT_EQ(walkFrom("a.chr"), (std::vector<std::string>{"c.chr", "b.chr", "d.chr"}));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
    EXPECT_EQ(walkFrom("a.chr", 1), std::vector<std::string>{"c.chr"}) << "the visitor stops it";
}

TEST_F(AssociatedSheetsTest, ADamagedSheetIsReportedAndTheOthersStillVisited) {
    directory.write("a.chr", sheetText("bad.chr b.chr"));
    // The list's opening quote is never closed, so reading this sheet fails.
    directory.write("bad.chr", "\"Character Sheet file v. 1\"\ngamesystem Emberfall\nlist \"");
    directory.write("b.chr", sheetText(""));
    EXPECT_EQ(walkFrom("a.chr"), std::vector<std::string>{"b.chr"});
    EXPECT_FALSE(messages.texts().empty()) << "the damage is reported";
}

// Each sheet of a long chain names the next: the walk goes to the end without
// going deeper on the stack.
TEST_F(AssociatedSheetsTest, ALongChainIsWalkedToItsEnd) {
    constexpr int kLength = 600;
    for (int i = 0; i < kLength; ++i)
        directory.write("s" + std::to_string(i) + ".chr",
                        sheetText(i + 1 < kLength ? "s" + std::to_string(i + 1) + ".chr" : ""));
    const std::vector<std::string> visited = walkFrom("s0.chr");
    // The start sheet is not counted: 600 files give 599 visits, s1 to s599.
    ASSERT_EQ(visited.size(), static_cast<std::size_t>(kLength - 1));
    EXPECT_EQ(visited.back(), "s" + std::to_string(kLength - 1) + ".chr");
}

} // namespace
