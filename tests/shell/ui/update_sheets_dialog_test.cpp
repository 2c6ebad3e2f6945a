// Update Character Sheets in the real frame: sheets chosen through Select
// Files..., updated in place, and the report at the end saying what became
// of each one.

#include "core/source_files.h"
#include "datasheets/datasheets_seams.h"
#include "files/sheet_update.h"
#include "resources/group_work_ids.h"
#include "shell/ui/update_sheets_dialog.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_folder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Reads the bytes unchanged, so sheets can be compared exactly, line ends included.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test works on its own copy of the sample sheets in a scratch folder, because updating
// rewrites sheets in place and leaves .bak files beside them.
class UpdateSheetsDialogTest : public SheetFrameTest {
  protected:
    static void SetUpTestSuite() {
        // This function hides the base one, so the base setup has to be called by hand, and it
        // runs before the seams are installed.
        SheetFrameTest::SetUpTestSuite();
        installDataSheetsSeams();
    }

    void SetUp() override {
        SheetFrameTest::SetUp();
        folder = fs::temp_directory_path() / "vell-update-sheets";
        // Clears what an interrupted run may have left, so an old sheet or .bak can't affect the
        // result.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& file : fs::directory_iterator(VELL_SAMPLES_DIR))
            if (file.is_regular_file() && !isScratchCopyOfATest(file))
                fs::copy(file.path(), folder / file.path().filename());
        // Both the shell's source folder and the current directory point at the copies, so that
        // bare names such as "a_kept.chr" refer to them and not to the samples.
        shellDirectories().source = folder.string();
        SetCurrentDirectoryA(folder.string().c_str());
    }
    void TearDown() override {
        // The dialog is closed while its frame still exists. The current directory is moved away
        // before the folder is removed, since Windows won't delete a directory that is a process's
        // current one.
        closeUpdateCharsheetsDlg();
        SheetFrameTest::TearDown();
        SetCurrentDirectoryA(VELL_SAMPLES_DIR);
        fs::remove_all(folder);
    }

    // Clicks the button of the update dialog; the probe gets the modal
    // dialog the click opens and names the button that ends it.
    void clickWithModal(int id, const std::function<int(HWND)>& probe) {
        // Stays false if the click opens no modal dialog. Without it, the checks inside a probe
        // could be skipped unnoticed.
        bool probed = false;
        probeModalDialogBeside(
            updateDialogShown,
            [&] {
                return SendMessageA(updateDialogShown, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
            },
            [&](HWND modal) {
                probed = true;
                return probe(modal);
            });
        pumpMessages();
        EXPECT_TRUE(probed) << id;
    }

    // Runs the update and reads its report.
    void update(std::string& summary, Lines& lines) {
        // The report's controls are gone once it ends, so its texts are copied out while the probe
        // runs. Both arguments are overwritten, and can be reused for a second update.
        clickWithModal(IDOK, [&](HWND report) {
            summary = windowText(GetDlgItem(report, IDC_UPDATE_REPORT_SUMMARY));
            lines = listBoxLines(report, IDC_UPDATE_REPORT_LINES);
            return IDOK;
        });
    }

    MessageRecorder messages;
    fs::path folder;
    // Null until a test shows the dialog, which must happen before clickWithModal or update is
    // called. It stays open from one update to the next.
    HWND updateDialogShown = nullptr;
};

TEST_F(UpdateSheetsDialogTest, AnUpdateEndsWithAReportOfWhatBecameOfEachSheet) {
    // a_kept.chr is up to date already (without Juggling, whose master
    // adjusts agility once more on every update); c_broken.chr ends before
    // its dialogs.
    std::string tamsin = fileText(folder / "tamsin.chr");
    std::ofstream(folder / "b_tamsin.chr", std::ios::binary) << tamsin;
    const std::string juggling = "item Juggling varname juggling";
    // The replacement works on a copy, as tamsin is compared with the results later. If the sample
    // lacked the Juggling text, replace would throw instead of writing an unsuitable sheet.
    std::ofstream(folder / "a_kept.chr", std::ios::binary) << std::string(tamsin).replace(
        tamsin.find(juggling), juggling.size(), "item Tumbling varname tumbling");
    std::ofstream(folder / "c_broken.chr", std::ios::binary)
        << tamsin.substr(0, tamsin.find("list Attributes"));
    fs::copy(folder / "oren.chr", folder / "d_oren.chr");
    {
        std::string path = (folder / "a_kept.chr").string();
        bool identical = true;
        ASSERT_EQ(updateSheetFile({}, path, identical), 1)
            << testing::PrintToString(messages.texts());
    }
    // Read after the first update, not before: this is the content the batch must leave alone.
    const std::string kept = fileText(folder / "a_kept.chr");

    updateDialogShown = showUpdateCharsheetsDlg(frame);
    ASSERT_NE(updateDialogShown, nullptr);
    clickWithModal(IDC_UPDATE_SELECT_FILES, [](HWND files) {
        // The names go into whichever of the two controls the file dialog has; setting one that
        // doesn't exist simply fails. Quotes around each name let several be given at once.
        for (int id : {0x47c, 0x480})
            SetDlgItemTextA(files, id,
                            "\"a_kept.chr\" \"b_tamsin.chr\" \"c_broken.chr\" \"d_oren.chr\"");
        return IDOK;
    });
    ASSERT_EQ(listBoxLines(updateDialogShown, IDC_UPDATE_FILES),
              (Lines{"a_kept.chr", "b_tamsin.chr", "c_broken.chr", "d_oren.chr"}));

    std::string summary;
    Lines lines;
    update(summary, lines);
    // The broken sheet stopped the batch with its own message.
    EXPECT_EQ(messages.texts(),
              Lines{"The character sheet file c_broken.chr ends before its dialogs; it cannot be "
                    "opened."});
    // Each sheet has a different outcome. The batch stops at c_broken.chr, so d_oren.chr counts as
    // not updated even though nothing is wrong with it.
    EXPECT_EQ(summary, "1 sheet(s) updated, 1 unchanged, 1 failed, 1 not updated.");
    EXPECT_EQ(lines, (Lines{"a_kept.chr: unchanged", "b_tamsin.chr: updated",
                            "c_broken.chr: failed", "d_oren.chr: not updated"}));
    EXPECT_EQ(fileText(folder / "a_kept.chr"), kept);
    EXPECT_NE(fileText(folder / "b_tamsin.chr"), tamsin);
    // The backup holds the sheet as it was before the update.
    EXPECT_EQ(fileText(folder / "b_tamsin.bak"), tamsin);
    // Finished sheets leave the list, changed or not. The failed one and the one never reached
    // stay, so the update can be run again.
    EXPECT_EQ(listBoxLines(updateDialogShown, IDC_UPDATE_FILES),
              (Lines{"c_broken.chr", "d_oren.chr"}));

    // Without the broken sheet the rest goes through.
    SendDlgItemMessageA(updateDialogShown, IDC_UPDATE_FILES, LB_SETCURSEL, 0, 0);
    SendMessageA(updateDialogShown, WM_COMMAND, MAKEWPARAM(IDC_UPDATE_REMOVE, BN_CLICKED), 0);
    // Drops the message of the first run, so the check below covers the second one alone.
    messages.clear();
    update(summary, lines);
    EXPECT_EQ(messages.texts(), Lines{});
    // Outcomes with a count of zero are left out of the summary.
    EXPECT_EQ(summary, "1 sheet(s) updated.");
    EXPECT_EQ(lines, Lines{"d_oren.chr: updated"});
    EXPECT_EQ(listBoxLines(updateDialogShown, IDC_UPDATE_FILES), Lines{});
}

} // namespace
