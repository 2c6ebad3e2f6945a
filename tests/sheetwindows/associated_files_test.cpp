/*
 * Checks how names of associated files are resolved to paths, stored, shortened for display and
 * edited, and how a group file is expanded into paths. The fixture builds a scratch folder tree
 * with a sheet in one folder and the current folder in another, so a result shows which of the two
 * a relative name started from. The tests on names need no files on disk; the group test writes
 * its own.
 */
#include "sheetwindows/associated_files.h"

#include "sheet/character_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AssociatedFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        // The address of the fixture object goes into the folder name, so fixtures alive at the
        // same time in one process do not share a folder. A broken-off run may have left one of
        // the same name, hence the removal first.
        root = fs::temp_directory_path() /
               ("vell-assoc-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(root);
        fs::create_directories(root / "party");
        fs::create_directories(root / "source");
        fs::create_directories(root / "elsewhere");
        sheet.path = (root / "party" / "tamsin.chr").string();
        current = (root / "elsewhere").string();
    }
    void TearDown() override { fs::remove_all(root); }

    std::string at(const char* relative) const {
        // The tests compare paths as strings, so the slashes are turned into the platform's own.
        return (root / fs::path(relative).make_preferred()).string();
    }

    fs::path root;
    CharacterSheet sheet;
    std::string current; // the current folder
};

// A sheet may name files anywhere on the computer's drives, but no network
// share or device.
TEST_F(AssociatedFilesTest, StoredNamesResolveWhereverTheyLieOnTheComputersDrives) {
    struct Case {
        std::string stored;
        std::optional<std::string> path;
    };
    // Relative names start from the sheet's folder: ../source/emberfall.cst goes from party up to
    // root and into source, and the dots are gone from the result. A refused name gives nullopt.
    const Case cases[] = {
        {"wren.chr", at("party/wren.chr")},
        {at("source/party.group"), at("source/party.group")},
        {"../source/emberfall.cst", at("source/emberfall.cst")},
        {"../elsewhere/wren.chr", at("elsewhere/wren.chr")},
        {at("elsewhere/wren.chr"), at("elsewhere/wren.chr")},
        {"\\\\server\\share\\wren.chr", std::nullopt},
        {"//server/share/wren.chr", std::nullopt},
        {"CON", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveAssociatedFilePath(sheet, c.stored, current), c.path) << c.stored;

    // Once the sheet is untitled its path no longer counts, and the same wren.chr is looked for in
    // the current folder.
    sheet.flags |= kSheetUntitled;
    EXPECT_EQ(resolveAssociatedFilePath(sheet, "wren.chr", current), at("elsewhere/wren.chr"));
}

TEST_F(AssociatedFilesTest, AFileBesideATitledSheetIsStoredByItsNameAlone) {
    EXPECT_EQ(makeStoredFileName(sheet, at("party/wren.chr")), "wren.chr");
    EXPECT_EQ(makeStoredFileName(sheet, at("source/wren.chr")), at("source/wren.chr"));
    // With no titled sheet to lie beside, even the file in party is stored with its full path.
    sheet.flags |= kSheetUntitled;
    EXPECT_EQ(makeStoredFileName(sheet, at("party/wren.chr")), at("party/wren.chr"));
}

TEST(AssociatedFilesShortening, LongPathsLoseTheirLastFoldersFirst) {
    const auto width = [](std::string_view text) { return static_cast<int>(text.size()); };
    struct Case {
        int width;
        std::string shown;
    };
    const std::string path = "C:\\games\\emberfall\\party\\wren.chr";
    // The full path has 33 characters. With party replaced by dots it has 31 and just fits the
    // second case; at 30 emberfall goes too, which leaves 21. At 5 even the shortest form, with
    // 15, is too wide and is returned all the same.
    const Case cases[] = {
        {100, path},
        {31, "C:\\games\\emberfall\\...\\wren.chr"},
        {30, "C:\\games\\...\\wren.chr"},
        {5, "C:\\...\\wren.chr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortenPathToWidth(path, c.width, width), c.shown) << c.width;
    EXPECT_EQ(shortenPathToWidth("wren.chr", 1, width), "wren.chr");
}

TEST_F(AssociatedFilesTest, TheWorkingCopyKeepsEachNameOnceAndReachesTheSheetOnlyWhenChanged) {
    sheet.associatedFiles = std::vector<std::string>{"wren.chr", "moss.chr"};
    AssociatedFilesEdit edit(sheet);
    EXPECT_FALSE(edit.add("wren.chr"));
    EXPECT_EQ(edit.change(0, "moss.chr"), AssociatedFilesEdit::Change::alreadyPresent);
    EXPECT_EQ(edit.change(0, "wren.chr"), AssociatedFilesEdit::Change::same);
    EXPECT_FALSE(edit.changed());
    edit.applyTo(sheet);
    EXPECT_FALSE(sheet.flags & kSheetModified);

    // The copy becomes fern and moss, then gains party.group; removing index 1 takes out moss.
    EXPECT_EQ(edit.change(0, "fern.chr"), AssociatedFilesEdit::Change::changed);
    EXPECT_TRUE(edit.add("party.group"));
    edit.remove(1);
    EXPECT_EQ(*sheet.associatedFiles, (std::vector<std::string>{"wren.chr", "moss.chr"}))
        << "the sheet changes only on OK";
    edit.applyTo(sheet);
    EXPECT_EQ(*sheet.associatedFiles, (std::vector<std::string>{"fern.chr", "party.group"}));
    EXPECT_TRUE(sheet.flags & kSheetModified);
}

} // namespace

namespace {

TEST_F(AssociatedFilesTest, AGroupFileGivesTheFilesItNamesAndTellsOfMissingOnes) {
    // Each temporary stream closes its file at the end of its statement, so the contents are
    // written before the group is read.
    std::ofstream(at("party/wren.chr")) << "x";
    std::ofstream(at("source/moss.chr")) << "x";
    // The title line and the empty line name no file, the spaces around wren.chr are dropped, and
    // ../source/moss.chr starts from the group file's folder. As gone.chr does not exist, it sets
    // missing and is left out of the paths.
    std::ofstream(at("party/river.GROUP")) << "?title River folk\n"
                                              "  wren.chr  \n"
                                              "\n"
                                              "../source/moss.chr\n"
                                              "gone.chr\n";
    EXPECT_TRUE(namesGroupFile(at("party/river.GROUP")));
    EXPECT_FALSE(namesGroupFile(at("party/wren.chr")));
    const CharacterListFiles group = readCharacterListFile(at("party/river.GROUP"));
    EXPECT_TRUE(group.opened);
    ASSERT_EQ(group.paths.size(), 2u);
    // The files themselves are compared, so the spelling of a path, such as dots left in it, does
    // not matter.
    EXPECT_TRUE(fs::equivalent(group.paths[0], at("party/wren.chr")));
    EXPECT_TRUE(fs::equivalent(group.paths[1], at("source/moss.chr")));
    EXPECT_TRUE(group.missing);
    EXPECT_FALSE(readCharacterListFile(at("party/none.group")).opened);
}

} // namespace
