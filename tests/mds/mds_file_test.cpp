/*
 * Checks the way from file bytes to a document and back to disk. One test loads a small sheet into
 * the program, edits a document read from the same bytes and saves it, which must also replace the
 * loaded sheet. The other reads the sample and writes it straight back, expecting identical bytes.
 * Both change the process's working directory, because they use bare file names.
 */
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_registry.h"
#include "mds/mds_document.h"
#include "mds/mds_file.h"
#include "sheet/loaded_data_sheet.h"
#include "tests/mds/mds_test_files.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR and LF as it is on disk. A file that can't be opened gives an empty
// string rather than an error.
std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST_F(MdsTest, SavingALoadedMacroDataSheetLoadsItAgain) {
    MessageRecorder recorder;
    const fs::path directory = fs::temp_directory_path() / "vell_mds_file_test";
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
    const std::string original = kMdsHead +
                                 "$$macro gem(name) {{item \"$(name)\" cost 1 }}\r\ncat Gems\r\n"
                                 "\t$$gem\tRuby\r\nend\r\nend\r\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream("gems.mds", std::ios::binary) << original;
    ASSERT_TRUE(loadDataSheetFile("gems.mds", "gems.mds"));
    // The number is copied rather than the pointer kept, since saving loads the sheet anew; a
    // greater serial afterwards is the sign of that.
    const uint32_t serial = findLoadedDataSheet("gems.mds", nullptr)->serial;

    MacroDataSheet document;
    document.path = "gems.mds";
    document.fileName = "gems.mds";
    ASSERT_TRUE(readMacroDataSheetBytes(document, original, false));
    auto& ruby = static_cast<MdsMacroNode&>(*document.categories[0]->children[0]);
    EXPECT_EQ(cellCount(ruby), 1);
    ruby.texts.setArgument(0, "Opal");
    // The edit goes straight to the call's texts, which know nothing of the document, so the flag
    // is set by hand for the save to clear.
    document.modified = true;
    ASSERT_TRUE(saveMacroDataSheetDocument(document));
    EXPECT_FALSE(document.modified);
    EXPECT_NE(fileBytes("gems.mds").find("$$gem\tOpal"), std::string::npos);
    EXPECT_GT(findLoadedDataSheet("gems.mds", nullptr)->serial, serial);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{});
}

TEST_F(MdsTest, TheSampleSavedUnchangedIsTheSameBytes) {
    MessageRecorder recorder;
    fs::current_path(VELL_SAMPLES_DIR);
    const std::string bytes = readSampleFile("emberfall_spells.mds");
    MacroDataSheet document;
    document.path = "emberfall_spells.mds";
    ASSERT_TRUE(readMacroDataSheetBytes(document, bytes, false));
    std::string written;
    ASSERT_TRUE(writeMacroDataSheetBytes(document, written));
    EXPECT_EQ(written, bytes);
}

} // namespace
