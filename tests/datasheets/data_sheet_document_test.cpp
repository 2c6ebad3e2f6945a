/*
 * Follows a data-sheet document from file bytes to the tree that is edited and back to bytes.
 * Reading moves the categories into sublists under one top-level record; writing produces either
 * the text or the binary form. Stability is shown by opening and saving twice and comparing the
 * bytes, and saving to disk by reading the file into a second document. The fixture makes the
 * samples folder the working directory and puts the old one back afterwards.
 */
#include "core/source_files.h"
#include "datasheets/data_sheet_document.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_tree.h"
#include "sheet/item_record.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and control bytes as they are in the file, which the binary form
// depends on.
std::string readWholeFileForTest(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Opened from the bytes and written back in the form asked.
std::string openAndSave(const std::string& bytes, const std::string& name, bool binary) {
    DataSheetDocument document;
    document.fileTitle = name;
    document.record.path = std::string(VELL_SAMPLES_DIR) + "/" + name;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(readDataSheetForEditing(document, bytes)) << name;
    std::string written;
    EXPECT_TRUE(writeDataSheetBytes(document, binary, written)) << name;
    return written;
}

class DataSheetDocumentTest : public testing::Test {
  protected:
    void SetUp() override {
        // Include files are looked up from the working directory when no
        // source directory is set.
        saved_ = fs::current_path();
        // This state is shared by the whole process, so a directory set by an earlier test would
        // otherwise still be in force.
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        fs::current_path(VELL_SAMPLES_DIR);
    }
    void TearDown() override { fs::current_path(saved_); }
    MessageRecorder messages;
    fs::path saved_;
};

} // namespace

TEST_F(DataSheetDocumentTest, OpensWithOneSortedTopLevelSublistPerCategory) {
    DataSheetDocument document;
    document.fileTitle = "emberfall_gear.cds";
    ASSERT_TRUE(readDataSheetForEditing(document, readSampleFile("emberfall_gear.cds")));
    ASSERT_NE(document.topLevel, nullptr);
    EXPECT_EQ(textOrEmpty(document.topLevel->name), "Gear");
    EXPECT_EQ(itemSortMode(*document.topLevel), 1);
    const ItemRecord* first = document.topLevel->firstChild.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->depth, 1);
    EXPECT_EQ(first->parent, document.topLevel.get());
    // Depth counts from the top-level record: its children have 1, the items inside a sublist 2.
    // The check reads firstChild directly, so every sublist in this sample needs at least one
    // item.
    for (const ItemRecord* record = first; record; record = record->next.get())
        if (record->isSublist()) {
            EXPECT_EQ(record->firstChild->depth, 2);
        }
    // The category is still listed in the game system but holds no items; they are now found in
    // the document's tree.
    EXPECT_TRUE(document.record.gameSystem->categories.front().firstItem == nullptr);
    EXPECT_EQ(document.record.gameSystemName, "Emberfall");
    EXPECT_FALSE(document.binary);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// A sample written by the program reads and writes back to the same bytes;
// a hand-written text sample does once the program has written it.
TEST_F(DataSheetDocumentTest, EverySampleSavedUnchangedIsTheSameBytes) {
    // This file is held to its own bytes at the first save. The others need one save to reach the
    // program's own layout, and the second save is compared with that.
    const std::string binarySample = readSampleFile("emberfall_skills_bin.cds");
    EXPECT_EQ(openAndSave(binarySample, "emberfall_skills_bin.cds", true), binarySample);
    for (const char* name : {"emberfall_gear.cds", "emberfall_skills.cds", "emberfall_feats.cds",
                             "emberfall_kits.cds", "emberfall_skills_bin.cds"}) {
        // Each sample is saved in both forms whatever form it came in, so the loop covers text to
        // binary and binary to text as well, ten combinations in all.
        for (bool binary : {false, true}) {
            const std::string first = openAndSave(readSampleFile(name), name, binary);
            EXPECT_EQ(openAndSave(first, name, binary), first) << name << " binary " << binary;
        }
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Starts from a text document and saves it as binary, the one change of form that needs a
// question. Afterwards the document itself counts as binary, so asking about the same save again
// gives false.
TEST_F(DataSheetDocumentTest, SavingReplacesTheFileAndAsksOnlyBeforeTextBecomesBinary) {
    const fs::path folder = fs::temp_directory_path() / "vell_document_save";
    fs::create_directories(folder);
    DataSheetDocument document;
    document.fileTitle = "gear.cds";
    document.record.path = (folder / "gear.cds").string();
    ASSERT_TRUE(readDataSheetForEditing(document, readSampleFile("emberfall_gear.cds")));
    EXPECT_TRUE(savingOverwritesTextForm(document, true));
    EXPECT_FALSE(savingOverwritesTextForm(document, false));
    auto torch = std::make_unique<ItemRecord>();
    torch->name = std::string("Torch");
    insertDataSheetItem(document.topLevel, nullptr, document.topLevel.get(), std::move(torch));
    // Set by hand, so that the check after the save shows that saving clears it.
    document.modified = true;
    ASSERT_TRUE(saveDataSheetDocument(document, true));
    EXPECT_FALSE(document.modified);
    EXPECT_FALSE(savingOverwritesTextForm(document, true));

    // A separate document read from the disk proves what the file holds, not what the first
    // document still has in memory.
    DataSheetDocument reread;
    reread.fileTitle = "gear.cds";
    ASSERT_TRUE(readDataSheetForEditing(reread, readWholeFileForTest(document.record.path)));
    EXPECT_TRUE(reread.binary);
    std::vector<std::string> names;
    for (const ItemRecord* record = reread.topLevel->firstChild.get(); record;
         record = record->next.get())
        names.push_back(textOrEmpty(record->name));
    // Searches the whole list, since the place of the new item is not what is tested.
    EXPECT_NE(std::find(names.begin(), names.end(), "Torch"), names.end());
    fs::remove_all(folder);
}
