// Sets of sheet files for group work: each file once, associated files
// followed, the shared game system, character list files.

#include "core/file_paths.h"
#include "files/sheet_file_set.h"
#include "files/sheet_header.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"
#include "valuation/sheet_release.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The lines a list box would show.
class RecordedLines final : public SheetFileLines {
  public:
    // Keeps a reference to the test's own vector. The set takes ownership of this object, so the
    // vector is how a test still sees the lines, and it has to outlive the set.
    explicit RecordedLines(std::vector<std::pair<std::string, std::string>>& lines)
        : lines_(lines) {}
    int addLine(const std::string& text, const std::string& path) override {
        lines_.emplace_back(text, path);
        return static_cast<int>(lines_.size()) - 1;
    }
    void removeLine(int index) override { lines_.erase(lines_.begin() + index); }
    int lineCount() const override { return static_cast<int>(lines_.size()); }
    int selectedLine() const override { return lines_.empty() ? -1 : 0; }
    std::optional<std::string> linePath(int index) const override {
        // An index outside the list gives no path rather than reading past the end of the vector.
        if (index < 0 || index >= lineCount())
            return std::nullopt;
        return lines_[static_cast<std::size_t>(index)].second;
    }

  private:
    std::vector<std::pair<std::string, std::string>>& lines_;
};

// Builds the smallest text that opens as a sheet. The dialog is needed because a sheet without one
// is refused. Names in the associated list are separated by blanks, so a name with a blank inside
// has to come with its own quotes.
std::string sheetText(const std::string& gameSystem, const std::string& associated = "") {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem " + gameSystem + "\n";
    if (!associated.empty())
        text += "assocfiles " + associated + " end\n";
    return text + "dialog Main 100 80\nend\nend\n";
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Gives each test its own folder of sheet files and a set whose lines can be inspected.
class SheetFileSetTest : public testing::Test {
  protected:
    SheetFileSetTest() { set.attachLines(std::make_unique<RecordedLines>(lines)); }
    // The list of game systems is global, so it is emptied for the next test.
    ~SheetFileSetTest() override { gameSystemList.clear(); }

    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& [text, path] : lines)
            names.push_back(text);
        return names;
    }

    ScriptDirectory directory;
    MessageRecorder messages;
    std::vector<std::pair<std::string, std::string>> lines;
    // Declared after the lines, so it is destroyed first and its RecordedLines does not outlive
    // the vector it refers to.
    SheetFileSet set;
};

TEST_F(SheetFileSetTest, AFileIsAddedOnceWhateverTheCaseOfItsPath) {
    const std::string path = directory.write("tamsin.chr", sheetText("Emberfall"));
    // The result is the number of associated files that came along, here none. -2 means the file
    // was already in the set and -1 that it could not be added.
    EXPECT_EQ(set.addSheetFile(path, false), 0);
    EXPECT_EQ(set.addSheetFile(upper(path), false), -2);
    EXPECT_EQ(set.getSheetFileCount(), 1);
    // The spelling of the first addition stays; the upper-case path changed nothing.
    EXPECT_EQ(set.getSheetFilePath(0), path);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"tamsin.chr"});
    EXPECT_EQ(set.fileSetGameSystem(), "Emberfall");

    // Removed, it may come again.
    set.removeSelectedSheetFile();
    EXPECT_EQ(set.getSheetFileCount(), 0);
    EXPECT_EQ(set.addSheetFile(path, true), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetFileSetTest, FilesOfTwoGameSystemsShareNone) {
    const std::string first = directory.write("a.chr", sheetText("Emberfall"));
    const std::string second = directory.write("b.chr", sheetText("EMBERFALL"));
    const std::string third = directory.write("c.chr", sheetText("Orvel"));
    set.addSheetFile(first, false);
    set.addSheetFile(second, false);
    // "EMBERFALL" counts as the same game system, and the name shown is the one from the first
    // file.
    EXPECT_EQ(set.fileSetGameSystem(), "Emberfall");
    set.addSheetFile(third, false);
    EXPECT_EQ(set.fileSetGameSystem(), "");
    set.removeSheetFile(2);
    // Taking out the file that did not fit does not bring the shared name back, although the two
    // left agree. Once the files have differed, only a fresh start gives a name again.
    EXPECT_EQ(set.fileSetGameSystem(), "");
    // Lines shown again: a fresh start.
    set.attachLines(std::make_unique<RecordedLines>(lines));
    EXPECT_EQ(set.getSheetFileCount(), 0);
    set.addSheetFile(third, false);
    EXPECT_EQ(set.fileSetGameSystem(), "Orvel");
}

TEST_F(SheetFileSetTest, AssociatedFilesComeOnceEachBeforeTheSheetThatNamesThem) {
    // The three sheets refer to one another in a circle. party names a and itself, a names b and
    // party, b names a. Each file goes in after those it names, so the order is b, a, party, and
    // the result 2 counts the two companions. The path through "../" and the folder's own name is
    // a second spelling of party.chr and must be known as the same file, or party would be listed
    // twice.
    const std::string party = directory.write("party.chr", sheetText("E", "a.chr party.chr"));
    directory.write("a.chr",
                    sheetText("E", "b.chr \"../" +
                                       std::filesystem::path(directory.path()).filename().string() +
                                       "/party.chr\""));
    directory.write("b.chr", sheetText("E", "a.chr"));
    EXPECT_EQ(set.addSheetFile(party, true), 2);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"b.chr", "a.chr", "party.chr"}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    // Without associated files only the sheet itself.
    set.attachLines(std::make_unique<RecordedLines>(lines));
    EXPECT_EQ(set.addSheetFile(party, false), 0);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"party.chr"});
}

// A sheet may name its notes, pictures and lost files beside its companions:
// only the companions that read as sheets join it, and the sheet stays.
TEST_F(SheetFileSetTest, OnlyTheCharacterSheetsASheetNamesComeWithIt) {
    const std::string party = directory.write(
        "party.chr", sheetText("E", "a.chr \"party journal.txt\" gone.chr broken.chr"));
    directory.write("a.chr", sheetText("E"));
    directory.write("party journal.txt", "Day one: the river rose.\r\n");
    // Has the first line of a sheet but no dialog, so it passes as a sheet and then fails with a
    // message. The journal and the missing file do not get that far and stay silent.
    const std::string broken =
        directory.write("broken.chr", "\"Character Sheet file v. 1\"\ngamesystem E\nend\n");
    EXPECT_EQ(set.addSheetFile(party, true), 1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.chr", "party.chr"}));
    // The damaged companion says why it is not there; the others are quiet.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "There are no dialogs in this file; it cannot be opened as a character sheet"});

    // A sheet that cannot be read itself is not added.
    messages.clear();
    // The same damaged file that was skipped quietly as a companion is an error when added
    // directly: the result is -1 and the two files already there remain.
    EXPECT_EQ(set.addSheetFile(broken, true), -1);
    EXPECT_EQ(set.getSheetFileCount(), 2);
    EXPECT_EQ(messages.texts().size(), 1u);
}

// Each sheet of a long chain names the next: all come in, the last first,
// without going deeper on the stack.
TEST_F(SheetFileSetTest, ALongChainOfAssociatedSheetsComesInWhole) {
    constexpr int kLength = 600;
    // The last sheet names no other, which ends the chain. The first one added is s0, and the 599
    // others are counted as its companions.
    for (int i = 0; i < kLength; ++i)
        directory.write(
            "s" + std::to_string(i) + ".chr",
            sheetText("E", i + 1 < kLength ? "s" + std::to_string(i + 1) + ".chr" : ""));
    EXPECT_EQ(set.addSheetFile(directory.path() + "/s0.chr", true), kLength - 1);
    ASSERT_EQ(set.getSheetFileCount(), kLength);
    EXPECT_EQ(shownNames().front(), "s" + std::to_string(kLength - 1) + ".chr");
    EXPECT_EQ(shownNames().back(), "s0.chr");
}

// Opening a network path would connect out with the user's credentials.
TEST_F(SheetFileSetTest, NetworkAndDevicePathsInFilesAreNotFollowed) {
    // After the C++ escapes the second name stands in the file with doubled backslashes, four
    // before the server and two after it. CON is a device name on Windows, as is COM1 in the list
    // below.
    const std::string party = directory.write(
        "party.chr", sheetText("E", "\"//server/share/x.chr\" \"\\\\\\\\server\\\\y.chr\" CON"));
    EXPECT_EQ(set.addSheetFile(party, true), 0);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"party.chr"});

    const std::string list = directory.write("far.clist", "//server/share/x.chr\nCOM1\n");
    set.readCharacterListFile(nullptr, list, false);
    // Both lines of the list count as files that cannot be found and share a single message.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"One or more of the files referenced in " +
                                                         list + " cannot be found."});
}

TEST_F(SheetFileSetTest, ACharacterListFileAddsTheSheetsItNamesAndReportsTheMissingOnce) {
    directory.write("a.chr", sheetText("E"));
    directory.write("b.chr", sheetText("E"));
    // Lines that begin with "?" and empty lines are passed over, and blanks and a carriage return
    // around a name are trimmed. a.chr is listed twice and two names have no file.
    const std::string list = directory.write(
        "party.group", "?filelist\n?title Party\n  a.chr  \r\nmissing.chr\n\nb.chr\na.chr\n"
                       "lost.chr\n");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The list holds bare file names, so the working directory is moved to the folder of the
    // sheets while it is read, and put back before any check.
    std::filesystem::current_path(directory.path());
    set.readCharacterListFile(nullptr, list, false);
    std::filesystem::current_path(previous);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.chr", "b.chr"}));
    // The second a.chr is dropped without a word; the two missing files share one message.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "One or more of the files referenced in " + list + " cannot be found.");
    EXPECT_EQ(messages.messages()[0].caption, "Files Not Found");

    messages.clear();
    // A list that cannot be opened is a different case from one with missing sheets and has its
    // own message, which names the path.
    set.readCharacterListFile(nullptr, directory.path() + "/none.group", false);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"The character list file cannot be opened: " +
                                       directory.path() + "/none.group."});
}

TEST_F(SheetFileSetTest, NothingIsAddedWithoutLines) {
    const std::string path = directory.write("a.chr", sheetText("E"));
    // Without lines the count is -1 and not 0, which tells a detached set from an empty one.
    set.detachLines();
    EXPECT_EQ(set.addSheetFile(path, false), -1);
    EXPECT_EQ(set.getSheetFileCount(), -1);
    EXPECT_EQ(set.getSheetFilePath(0), std::nullopt);
}

TEST_F(SheetFileSetTest, ASheetWithoutDialogsOrFileIsNoSheetHeader) {
    const std::string path =
        directory.write("bare.chr", "\"Character Sheet file v. 1\"\ngamesystem E\nend\n");
    // A refused sheet comes back as null with one message, so a caller has nothing to free and
    // nothing more to report.
    EXPECT_EQ(openSheetHeader(path), nullptr);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "There are no dialogs in this file; it cannot be opened as a character sheet"});
    messages.clear();
    EXPECT_EQ(openSheetHeader(directory.path() + "/none.chr"), nullptr);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Cannot open file " + directory.path() + "/none.chr"});

    // Names x.chr, which does not exist; opening the header does not depend on the associated
    // files.
    std::unique_ptr<CharacterSheet> sheet =
        openSheetHeader(directory.write("one.chr", sheetText("Emberfall", "x.chr")));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title, "one.chr");
    EXPECT_EQ(sheet->gameSystemName, "Emberfall");
    // Releases what the sheet holds while the sheet still exists; the unique_ptr deletes it
    // afterwards.
    freeCharacterSheetData(*sheet);
}

} // namespace

TEST(ChosenFilesTest, SplitsWhatTheMultiSelectionDialogGave) {
    // The length is given because a string built from the literal alone would end at the first
    // null. The path has 15 characters and two nulls follow, which makes 17.
    const std::string one("C:\\sheets\\a.chr\0\0", 17);
    ChosenFiles chosen = splitChosenFiles(one);
    EXPECT_EQ(chosen.directory, "");
    EXPECT_EQ(chosen.paths, std::vector<std::string>{"C:\\sheets\\a.chr"});

    // With several files the folder comes first and the bare names follow, each ended by a null: 9
    // + 1, 5 + 1 and 11 + 1 characters and one closing null make 29. A single file comes as one
    // full path, so its directory stays empty.
    const std::string several("C:\\sheets\0a.chr\0party.group\0\0", 29);
    chosen = splitChosenFiles(several);
    EXPECT_EQ(chosen.directory, "C:\\sheets");
    EXPECT_EQ(chosen.paths, (std::vector<std::string>{joinFilePath("C:\\sheets", "a.chr"),
                                                      joinFilePath("C:\\sheets", "party.group")}));

    // Nothing but nulls, as from an untouched buffer, gives no files rather than empty names.
    EXPECT_TRUE(splitChosenFiles(std::string(4, '\0')).paths.empty());
}
