// The picture library searched from an open sheet: a picture found by a
// keyword goes into the sheet's picture field, and descriptions edited in
// the search are saved to their description file.
#include "dialogs/picture_library_settings.h"
#include "dialogs/ui/sheet_window_state.h"
#include "resources/picture_library_ids.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Binary mode keeps CR LF pairs as they are, which the tests on saved lines and picture bytes
// depend on. A file that cannot be opened reads as an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Looks only along the first dialog's item chain and returns null when it holds no picture item.
DialogItem* pictureField(CharacterSheet& sheet) {
    for (DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
        if (item->kind == kDlgItemPicture)
            return item;
    return nullptr;
}

// Sends the notification a button would send to its dialog. The button itself gets no click, so
// its check state stays as it was; tests that need a box or radio button checked set that first.
void click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// LB_SETCURSEL does not make a list box notify its parent, so the selection change is reported by
// hand. Without it the dialog would not learn of the new line.
void selectLine(HWND dialog, int id, int line) {
    SendMessageA(GetDlgItem(dialog, id), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    notifyDialog(dialog, id, LBN_SELCHANGE);
}

// LB_GETCURSEL gives a negative value when no line is selected, which becomes an empty string here
// and is never used as an index.
std::string selectedLine(HWND dialog, int id) {
    const LRESULT line = SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0);
    return line < 0 ? std::string() : listBoxLines(dialog, id)[static_cast<std::size_t>(line)];
}

class PictureLibraryTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        sampleLibrary_ = std::string(VELL_SAMPLES_DIR) + "/Pictures";
        // Written for every test, so a directory left in the setting by an earlier test does not
        // carry over.
        writePictureLibraryDirectory(sampleLibrary_);
    }

    // A copy of the sample library that a test may change.
    std::string copyLibrary() {
        const fs::path copy = fs::temp_directory_path() / "vell-picture-library";
        // Clears a copy left by an interrupted run, and does nothing if there is none. The copy
        // below has no overwrite option and would fail on files that already exist.
        fs::remove_all(copy);
        fs::copy(sampleLibrary_, copy, fs::copy_options::recursive);
        // From here on the setting names the copy, so the test that asked for it has to write the
        // sample directory back before deleting it.
        writePictureLibraryDirectory(copy.string());
        return copy.string();
    }

    std::string sampleLibrary_;
    MessageRecorder messages;
};

TEST_F(PictureLibraryTest, AKeywordFindsPicturesAndOkPutsTheChosenOneIntoThePictureField) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    DialogItem* field = pictureField(*sheet);
    ASSERT_NE(field, nullptr);
    // Cleared so that the check at the end sees a change made by this test, not one from opening
    // the sheet.
    sheet->flags &= ~kSheetModified;
    // Her sheet window: the command picks its first picture field.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindowOf(*sheet)),
                 0);
    pumpMessages();
    ASSERT_TRUE(enabled(IDM_PICTURE_LIBRARY));

    Lines matches;
    std::string status, fileName;
    // The first callback opens the dialog and stays inside that call until it closes; the second
    // works on the open dialog and returns the command that ends it. Results are kept in locals
    // outside, because the dialog's controls are gone afterwards.
    probeModalDialog(
        [&] {
            command(IDM_PICTURE_LIBRARY);
            return 0;
        },
        [&](HWND dialog) {
            // "stream" means river.
            SetDlgItemTextA(dialog, IDC_PICSEARCH_QUERY, "stream");
            click(dialog, IDC_PICSEARCH_SEARCH);
            matches = listBoxLines(dialog, IDC_PICSEARCH_MATCHES);
            status = windowText(GetDlgItem(dialog, IDC_PICSEARCH_STATUS));
            selectLine(dialog, IDC_PICSEARCH_MATCHES, 1);
            fileName = windowText(GetDlgItem(dialog, IDC_PICSEARCH_FILE_NAME));
            return IDOK;
        });
    pumpMessages();

    // Neither description contains "stream". Both contain "river", which the library's line
    // "river: stream water" ties to it.
    EXPECT_EQ(matches,
              (Lines{"river.png: river reeds blue green", "ford.jpg: river ford stones crossing"}));
    EXPECT_EQ(status, "2 matches found.");
    EXPECT_EQ(fileName, "ford.jpg");
    EXPECT_EQ(messages.texts(), Lines{});
    const std::string ford = contentsOf(sampleLibrary_ + "/ford.jpg");
    EXPECT_EQ(field->picture.type, kPictureJpeg);
    // The field must hold the file's bytes unchanged, still as a JPEG and not converted.
    EXPECT_EQ(std::string(field->picture.bytes.begin(), field->picture.bytes.end()), ford);
    EXPECT_NE(sheet->flags & kSheetModified, 0u);
}

TEST_F(PictureLibraryTest, TheStartOfAKeywordSelectsItAndASearchForItFallsBackToTheKeyword) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    DialogItem* field = pictureField(*sheet);
    ASSERT_NE(field, nullptr);
    // A copy by value, so that it still shows the old picture if the dialog changes the field.
    const std::vector<unsigned char> before = field->picture.bytes;
    sheet->flags &= ~kSheetModified;

    std::string selectedKeyword, query;
    Lines matches, allWords, everything;
    probeModalDialog(
        [&] {
            // The command goes to the field's own window here, not through the frame's menu as in
            // the previous test.
            SendMessageA(static_cast<HWND>(field->window), WM_COMMAND, IDC_PICTURE_LIBRARY, 0);
            return 0;
        },
        [&](HWND dialog) {
            // Only the start of a word: the keyword list must move to "crossing" before any search
            // is made.
            SetDlgItemTextA(dialog, IDC_PICSEARCH_QUERY, "cr");
            selectedKeyword = selectedLine(dialog, IDC_PICSEARCH_KEYWORDS);
            // No picture is described by "cr" itself, so the search takes the selected keyword and
            // writes it into the query, which is read back next.
            click(dialog, IDC_PICSEARCH_SEARCH);
            query = windowText(GetDlgItem(dialog, IDC_PICSEARCH_QUERY));
            matches = listBoxLines(dialog, IDC_PICSEARCH_MATCHES);

            SetDlgItemTextA(dialog, IDC_PICSEARCH_QUERY, "blue green");
            CheckRadioButton(dialog, IDC_PICSEARCH_AND, IDC_PICSEARCH_FIND_ALL, IDC_PICSEARCH_AND);
            // The search button is not pressed again; choosing the mode has to refresh the matches
            // by itself. Of the two river pictures only river.png has both "blue" and "green".
            click(dialog, IDC_PICSEARCH_AND);
            allWords = listBoxLines(dialog, IDC_PICSEARCH_MATCHES);

            CheckRadioButton(dialog, IDC_PICSEARCH_AND, IDC_PICSEARCH_FIND_ALL,
                             IDC_PICSEARCH_FIND_ALL);
            click(dialog, IDC_PICSEARCH_FIND_ALL);
            everything = listBoxLines(dialog, IDC_PICSEARCH_MATCHES);
            // Finding everything does not use the query, so its box is disabled in this mode.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PICSEARCH_QUERY)));
            return IDCANCEL;
        });
    pumpMessages();

    EXPECT_EQ(selectedKeyword, "crossing");
    EXPECT_EQ(query, "crossing");
    EXPECT_EQ(matches, Lines{"ford.jpg: river ford stones crossing"});
    EXPECT_EQ(allWords, Lines{"river.png: river reeds blue green"});
    // The number of pictures in the sample library; adding or removing one there changes it.
    EXPECT_EQ(everything.size(), 7u);
    EXPECT_EQ(field->picture.bytes, before);
    EXPECT_EQ(sheet->flags & kSheetModified, 0u);
    EXPECT_EQ(messages.texts(), Lines{});
}

TEST_F(PictureLibraryTest, AnEditedDescriptionIsSavedWhenTheUserAgreesAtClosing) {
    // The copy is made before the dialog opens, so that the dialog reads the copy and the edit
    // cannot reach the sample.
    const std::string library = copyLibrary();
    Lines linesAfterEdit;
    bool brassListed = false, stayedOpen = false;
    probeModalDialog(
        [&] {
            command(IDM_PICTURE_LIBRARY); // no sheet open: the library alone
            return 0;
        },
        [&](HWND dialog) {
            // The options dialog opens on top of the search dialog, so a second probe runs inside
            // the first one's callback.
            probeModalDialog(
                [&] {
                    click(dialog, IDC_PICSEARCH_OPTIONS);
                    return 0;
                },
                [&](HWND options) {
                    // CheckDlgButton changes the box without notifying the dialog, so the click
                    // follows. The options then end with Cancel, yet the description box must be
                    // enabled below: the setting takes effect at the click.
                    CheckDlgButton(options, IDC_PICOPTIONS_ALLOW_CHANGES, BST_CHECKED);
                    click(options, IDC_PICOPTIONS_ALLOW_CHANGES);
                    return IDCANCEL;
                });
            SetDlgItemTextA(dialog, IDC_PICSEARCH_QUERY, "lantern");
            click(dialog, IDC_PICSEARCH_SEARCH);
            HWND edit = GetDlgItem(dialog, IDC_PICSEARCH_DESCRIPTION);
            EXPECT_TRUE(IsWindowEnabled(edit));
            // Capitals, a comma and a trailing space, to show that the entry is tidied: "Lamp,
            // Brass " is expected back as "lamp brass".
            SetWindowTextA(edit, "Lamp, Brass ");
            // Sent straight to the edit control. Through the dialog's message loop, Return would
            // normally press the default button instead.
            SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
            linesAfterEdit = listBoxLines(dialog, IDC_PICSEARCH_MATCHES);
            // A start of -1 searches the list from the top, and a missing string gives a negative
            // result. The new word must be a keyword at once, before anything is saved.
            brassListed = SendDlgItemMessageA(dialog, IDC_PICSEARCH_KEYWORDS, LB_FINDSTRINGEXACT,
                                              static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>("brass")) >= 0;
            // The answer is set before the click because the question comes up inside it. Cancel
            // must keep the dialog open with its changes.
            messages.answer(kAnswerCancel);
            click(dialog, IDCANCEL);
            stayedOpen = IsWindowVisible(dialog);
            messages.answer(kAnswerYes);
            // Closes the dialog a second time, now with Yes as the answer, which is why two
            // messages are expected below.
            return IDCANCEL;
        });
    pumpMessages();

    EXPECT_EQ(linesAfterEdit, Lines{"lantern.gif: lamp brass"});
    EXPECT_TRUE(brassListed);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].caption, "Descriptions Changed");
    const std::string saved = contentsOf(library + "/emberfall.pdsc");
    EXPECT_NE(saved.find("lantern.gif: lamp brass\r\n"), std::string::npos) << saved;
    // Saving must also keep the keyword line that was not edited.
    EXPECT_NE(saved.find("river: stream water\r\n"), std::string::npos) << saved;
    // The setting goes back to the sample before the copy is deleted, so it does not name a
    // missing directory.
    writePictureLibraryDirectory(sampleLibrary_);
    fs::remove_all(library);
}

} // namespace
