// The group-file window and group work under Wine: the sample group opens,
// files come in through Add Files and the clipboard, the group is saved and
// filtered into one text file; Update Character Sheets rebuilds a sheet
// whose data sheet changed.
#include "core/source_files.h"
#include "datasheets/data_sheet_reader.h"
#include "resources/group_work_ids.h"
#include "resources/resource.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/shortcut_context.h"
#include "shell/ui/button_bar.h"
#include "shell/ui/group_file_window.h"
#include "shell/ui/mdi_document_window.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_folder.h"
#include "tests/support/ui/window_test.h"

#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Reads in binary mode so that "\r\n" survives and line ends can be compared exactly. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Types the name into a file dialog and presses OK.
int chooseFile(HWND dialog, const std::string& name) {
    // The file dialog may hold its name field as the combo box cmb13 or as the plain edit box
    // edt1, depending on its style, so the second is used when the first is not there.
    HWND field = GetDlgItem(dialog, cmb13);
    SetWindowTextA(field ? field : GetDlgItem(dialog, edt1), name.c_str());
    return IDOK;
}

void putTextOnClipboard(HWND owner, const std::string& text) {
    // An ASSERT only leaves this helper, not the calling test. The owner has to be a real window,
    // since EmptyClipboard makes it the clipboard's owner and SetClipboardData fails without one.
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // The extra byte is for the closing zero that CF_TEXT needs. The memory is not freed here,
    // because it belongs to the system once SetClipboardData succeeds.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

// Files dropped from the shell: a DROPFILES block with the paths, each
// ended by a zero, the list by another.
void dropFiles(HWND window, const std::vector<std::string>& paths) {
    // The paths "a" and "b", for example, become the five bytes a, 0, b, 0, 0. The second zero in
    // a row marks the end of the list.
    std::string names;
    for (const std::string& path : paths)
        names += path + '\0';
    names += '\0';
    // Zeroed memory leaves the fWide field false, which tells the receiver that the paths are
    // single-byte text and not UTF-16.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is an offset from the start of the block, not a pointer, and the names follow the
    // header directly.
    drop->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(memory);
    // The handle goes over in wParam as an HDROP. By the rules of WM_DROPFILES the receiver
    // releases it with DragFinish, so it is not freed here.
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

// Every test works on its own copy of the sample folder, so sheets, groups and data sheets can be
// rewritten without touching the samples. That folder is also the source and the current
// directory, so short file names resolve to the copies.
class GroupWindowTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        // Game systems read by an earlier test would otherwise stay in memory, and this test would
        // not see the data sheets it has changed on disk.
        freeAllGameSystems();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        directory = fs::path(temp) / "vell-group-window";
        fs::remove_all(directory);
        fs::create_directories(directory);
        // Files that other tests left in the sample folder are passed over, so that they do not
        // turn up in this test's copy.
        for (const auto& file : fs::directory_iterator(VELL_SAMPLES_DIR))
            if (!isScratchCopyOfATest(file))
                fs::copy(file.path(), directory / file.path().filename());
        // Gives the tests a third valid sheet that the sample group does not list yet.
        fs::copy(directory / "tamsin.chr", directory / "wren.chr");
        shellDirectories().source = directory.string();
        SetCurrentDirectoryA(directory.string().c_str());
    }

    void TearDown() override {
        SheetFrameTest::TearDown();
        // Windows does not remove a directory that is some process's current one, so the process
        // has to leave it before remove_all.
        SetCurrentDirectoryA(VELL_SAMPLES_DIR);
        freeAllGameSystems();
        // With an error code remove_all does not throw, so a file that is still held cannot turn a
        // passing test into a failing one.
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    std::string pathOf(const char* name) const { return (directory / name).string(); }

    // The window stays null when the file cannot be opened; callers check for that before they use
    // it.
    HWND openGroup(const char* name) {
        std::string path = pathOf(name);
        HWND window = nullptr;
        openFileByType(frame, path, name, window);
        pumpMessages();
        return window;
    }

    // The list box with the group's files has the control ID 1.
    Lines entries(HWND group) { return listBoxLines(group, 1); }

    void groupCommand(HWND group, int id) {
        SendMessageA(group, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        pumpMessages();
    }

    // WM_INITMENU is what the frame gets before a menu opens, and it sets the grey states then, so
    // they are read only after sending it. The menu is fetched anew each time because it changes
    // with the kind of the active window. A missing entry counts as disabled.
    bool groupMenuEnabled(int id) {
        HMENU menu = GetMenu(frame);
        SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        return !(GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED);
    }

    fs::path directory;
    // Catches message boxes so that none waits for a user. As a member it lives until after
    // TearDown, so questions asked while windows close there are still answered.
    MessageRecorder messages;
};

TEST_F(GroupWindowTest, TheSampleGroupTakesPastedFilesAndSavesThem) {
    HWND group = openGroup("party.group");
    ASSERT_NE(group, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowClassName(group), kGroupFileWindowClass);
    EXPECT_EQ(windowText(group), "party.group");
    EXPECT_EQ(entries(group), (Lines{"oren.chr", "tamsin.chr"}));
    EXPECT_TRUE(groupMenuEnabled(IDM_SAVE_GROUP_THROUGH_FILTER));
    EXPECT_FALSE(groupMenuEnabled(IDM_RENAME_FILE)) << "nothing is selected";

    // One pasted name is new, one listed already (in other letters), one missing.
    putTextOnClipboard(group, "wren.chr\r\nTAMSIN.CHR\r\nnobody.chr\r\n");
    groupCommand(group, IDM_PASTE);
    EXPECT_EQ(entries(group), (Lines{"oren.chr", "tamsin.chr", "wren.chr"}));
    // Three names were pasted, but only the missing one causes a message. The name already listed
    // is passed over silently, since at least one other name had something to report or add.
    ASSERT_EQ(messages.messages().size(), 1u) << testing::PrintToString(messages.texts());
    EXPECT_EQ(messages.messages()[0].caption, "Files Don't Exist");
    EXPECT_EQ(messages.texts()[0], "The following files do not exist and could not be added to "
                                   "the group:\r\n\r\nnobody.chr");
    // Cleared after each check so that the next comparison of the whole list sees only the
    // messages of its own step.
    messages.clear();
    putTextOnClipboard(group, "wren.chr");
    groupCommand(group, IDM_PASTE);
    EXPECT_EQ(messages.texts(), Lines{"All the files pasted already exist in the group."});
    messages.clear();

    groupCommand(group, IDM_SAVE);
    const std::string saved = fileText(pathOf("party.group"));
    // With a start position of 0, rfind can only match at the very beginning, so this checks that
    // the file starts with these lines.
    EXPECT_EQ(saved.rfind("?filelist 1\r\n?gamesystem Emberfall\r\n?template emberfall.cst\r\n", 0),
              0u)
        << saved;
    EXPECT_NE(saved.find("?filter plain.flt\r\n?printtemplate sheet.prt\r\n"), std::string::npos);
    // The leading line end makes sure that "oren.chr" begins a line, and the fixed sequence checks
    // the order and that no other file stands between.
    EXPECT_NE(saved.find("\r\noren.chr\r\ntamsin.chr\r\nwren.chr\r\n"), std::string::npos) << saved;

    // Removing the selection; Rename needs exactly one file.
    SendDlgItemMessageA(group, 1, LB_SETSEL, TRUE, -1);
    EXPECT_FALSE(groupMenuEnabled(IDM_RENAME_FILE));
    // The command goes straight to the group window, past the grey menu entry, so the window's own
    // check on the number of selected files has to catch it.
    groupCommand(group, IDM_RENAME_FILE);
    EXPECT_EQ(messages.texts(), Lines{"Exactly one file must be selected for renaming."});
    groupCommand(group, IDM_CLEAR);
    EXPECT_EQ(entries(group), Lines{});
    EXPECT_FALSE(groupMenuEnabled(IDM_SAVE_GROUP_THROUGH_FILTER));
    // The emptied group is modified, so closing it asks about saving. The answer must be ready
    // before WM_CLOSE, because the question comes up inside that call.
    messages.answer(kAnswerNo);
    SendMessageA(group, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(group));
    EXPECT_EQ(fileText(pathOf("party.group")), saved) << "No keeps the file as saved";
}

TEST_F(GroupWindowTest, ANewGroupGetsTamsinSavesAndFiltersIntoOneTextFile) {
    HWND group = newGroupFileWindow("Untitled 4", "Emberfall", "emberfall.cst");
    ASSERT_NE(group, nullptr);
    pumpMessages();
    const std::string tamsin = pathOf("tamsin.chr");
    // Add Files opens a modal dialog and does not return until it ends, so the second function
    // fills it in while the first is still waiting in the command.
    probeModalDialog(
        [&] {
            groupCommand(group, IDM_ADD_FILES);
            return 0;
        },
        [&](HWND dialog) { return chooseFile(dialog, tamsin); });
    EXPECT_EQ(entries(group), Lines{"tamsin.chr"});
    // This group has no file yet, so Save has to ask for a name. The window then takes that name
    // as its title.
    probeModalDialog(
        [&] {
            groupCommand(group, IDM_SAVE);
            return 0;
        },
        [&](HWND dialog) { return chooseFile(dialog, pathOf("heroes.group")); });
    EXPECT_EQ(windowText(group), "heroes.group");
    const std::string saved = fileText(pathOf("heroes.group"));
    EXPECT_NE(saved.find("?gamesystem Emberfall\r\n?template emberfall.cst\r\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\r\ntamsin.chr\r\n"), std::string::npos) << saved;

    // Save Group through Filter, twice the same sheet's worth of output.
    const std::string output = pathOf("heroes.txt");
    // The checks inside the probe would be skipped without notice if the dialog never opened; this
    // flag makes that a failure.
    bool probed = false;
    probeModalDialog(
        [&] {
            groupCommand(group, IDM_SAVE_GROUP_THROUGH_FILTER);
            return 0;
        },
        [&](HWND dialog) {
            probed = true;
            EXPECT_EQ(windowText(dialog), "Group Filter Save");
            EXPECT_EQ(listBoxLines(dialog, IDC_GROUP_FILES), Lines{"tamsin.chr"});
            // The group names no filter: the plain one is chosen here.
            SendDlgItemMessageA(dialog, IDC_GROUP_FILTERS, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("plain.flt"));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_RUN)));
            // Run opens a Save As dialog on top of the filter dialog, so a second probe is nested
            // within the first. The output path is typed there.
            probeModalDialog([&] { return SendMessageA(dialog, WM_COMMAND, IDC_GROUP_RUN, 0); },
                             [&](HWND saveAs) { return chooseFile(saveAs, output); });
            return 0;
        });
    pumpMessages();
    EXPECT_TRUE(probed);
    EXPECT_EQ(messages.texts(), Lines{});
    const std::string text = fileText(output);
    // Each text has to occur exactly once, so the sheet was written neither twice nor without its
    // beginning or end.
    EXPECT_EQ(occurrences(text, "=== tamsin.chr"), 1u) << text;
    EXPECT_EQ(occurrences(text, "Mara Voss"), 1u) << text;
    EXPECT_EQ(occurrences(text, "-- written by Veltrane"), 1u) << text;
}

// Add New File makes the sheet from the group's template and, as File |
// New does, runs the generation script the template asks for before the
// sheet is saved.
TEST_F(GroupWindowTest, AddNewFileRunsTheTemplatesGenerationScript) {
    // The sample template is changed in two places, one naming the generation script and one
    // adding "runchargen", and is saved under a new name so that the original stays usable.
    std::string sheetTemplate = fileText(directory / "emberfall.cst");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"sheettype Character",
                                              "sheettype Character chargenScript ready_hero.cnv"},
          {"constcost", "constcost runchargen"}}) {
        const std::size_t at = sheetTemplate.find(from);
        // Stops the test if the sample no longer contains the text, because replace would throw
        // for a position of npos.
        ASSERT_NE(at, std::string::npos) << from;
        sheetTemplate.replace(at, from.size(), to);
    }
    // The stream is a temporary, so the file is written and closed at the end of the statement,
    // before the group reads it.
    std::ofstream(directory / "ready_hero.cst", std::ios::binary) << sheetTemplate;
    // A whole conversion script, header and all, as File | New runs it.
    std::ofstream(directory / "ready_hero.cnv", std::ios::binary)
        << "\"Conversion script v. 1\"\ngamesystem Emberfall Emberfall\n"
           "title \"A ready hero\"\nconvlevels 2 2\n\nadd Skills.Fishing = 2;\n";
    HWND group = newGroupFileWindow("Untitled 4", "Emberfall", "ready_hero.cst");
    ASSERT_NE(group, nullptr);
    pumpMessages();
    // The command asks where to save the new sheet. By the time it returns, the sheet has been
    // made, put through the script and written.
    probeModalDialog(
        [&] {
            groupCommand(group, IDM_ADD_NEW_FILE);
            return 0;
        },
        [&](HWND dialog) { return chooseFile(dialog, pathOf("ready.chr")); });
    EXPECT_EQ(entries(group), Lines{"ready.chr"});
    EXPECT_NE(fileText(directory / "ready.chr").find("Fishing"), std::string::npos)
        << "the script gave the new hero a skill before the sheet was saved";
    EXPECT_EQ(messages.texts(), Lines{});
}

// The group's own files come into its dialog with the character sheets
// they name as associated files, when the dialog includes those: the
// sample's Oren names Tamsin, who names her journal (a text file) and a
// portrait that is not there. Neither keeps her out or asks anything.
TEST_F(GroupWindowTest, TheGroupsFilesComeWithTheSheetsTheyName) {
    // The journal exists while the portrait does not, so the dialog meets both a file that is no
    // character sheet and one that is missing.
    std::ofstream(directory / "tamsin journal.txt", std::ios::binary)
        << "The river rose in the night.\r\n";
    std::ofstream(directory / "lamps.group", std::ios::binary)
        << "?filelist 1\r\n?gamesystem Emberfall\r\n?filter plain.flt\r\noren.chr\r\n";
    // The same group is opened under both values of the setting: "1" must bring Tamsin in beside
    // Oren, and "0" must leave Oren alone.
    const struct {
        const char* included;
        Lines listed;
    } cases[] = {{"1", {"oren.chr", "tamsin.chr"}}, {"0", {"oren.chr"}}};
    for (const auto& [included, expected] : cases) {
        // Written before the dialog opens, so that the dialog finds this value when it decides
        // which files to list.
        WritePrivateProfileStringA(shell.mainSectionName.c_str(), "IncludeAssociatedFiles",
                                   included, iniPath().c_str());
        HWND group = openGroup("lamps.group");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(entries(group), Lines{"oren.chr"}) << "the group itself names only Oren";
        Lines listed;
        probeModalDialog(
            [&] {
                groupCommand(group, IDM_FILTER_COPY);
                return 0;
            },
            [&](HWND dialog) {
                listed = listBoxLines(dialog, IDC_GROUP_FILES);
                return IDCANCEL;
            });
        // Sorted first, because the test is about which files are listed, not about their order.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected) << "IncludeAssociatedFiles " << included;
        // Closes the group so that the second round opens the file afresh. Nothing was changed in
        // it, so no question about saving is expected.
        SendMessageA(group, WM_CLOSE, 0, 0);
        pumpMessages();
    }
    EXPECT_EQ(messages.texts(), Lines{});
}

// Files of another game system than the one the filter list shows bring
// their game system's filters into the list.
TEST_F(GroupWindowTest, FilesOfAnotherGameSystemRefillTheFilterList) {
    // The dialog starts from the remembered game system. One that has no filters makes the list
    // begin empty, so whatever appears later came with the chosen file.
    WritePrivateProfileStringA(shell.mainSectionName.c_str(), "MultiFilterGameSystem", "Otherworld",
                               iniPath().c_str());
    Lines before;
    Lines after;
    probeModalDialog(
        [&] {
            command(IDM_FILTER_CHARACTER_SHEETS);
            return 0;
        },
        [&](HWND dialog) {
            // The list is read before and after the files are selected, within the same dialog, so
            // the refill has to happen at once and not only when the dialog is next opened.
            before = listBoxLines(dialog, IDC_GROUP_FILTERS);
            probeModalDialog(
                [&] { return SendMessageA(dialog, WM_COMMAND, IDC_GROUP_SELECT_FILES, 0); },
                [&](HWND open) { return chooseFile(open, pathOf("tamsin.chr")); });
            after = listBoxLines(dialog, IDC_GROUP_FILTERS);
            return IDCANCEL;
        });
    EXPECT_EQ(before, Lines{}) << "no filters of that game system";
    EXPECT_NE(std::find(after.begin(), after.end(), "plain.flt"), after.end());
    EXPECT_EQ(messages.texts(), Lines{});
}

TEST_F(GroupWindowTest, FilterCharacterSheetsOpensWithTheRememberedChoices) {
    EXPECT_TRUE(enabled(IDM_FILTER_CHARACTER_SHEETS));
    bool probed = false;
    probeModalDialog(
        [&] {
            command(IDM_FILTER_CHARACTER_SHEETS);
            return 0;
        },
        [&](HWND dialog) {
            probed = true;
            EXPECT_EQ(windowText(dialog), "Filter Character Sheets");
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GROUP_MODE_SINGLE_FILE), BST_CHECKED);
            const Lines filters = listBoxLines(dialog, IDC_GROUP_FILTERS);
            EXPECT_NE(std::find(filters.begin(), filters.end(), "plain.flt"), filters.end());
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_RUN))) << "no files yet";
            // The output name belongs to the mode that writes a single file and the extension to
            // the one that writes several, so exactly one of the two fields is enabled in either
            // mode.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_OUTPUT_NAME)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_EXTENSION)));
            // CheckRadioButton only moves the mark and sends no notification. The click is
            // therefore reported by hand afterwards, or the dialog would not learn of the new
            // mode.
            CheckRadioButton(dialog, IDC_GROUP_MODE_SINGLE_FILE, IDC_GROUP_MODE_CLIPBOARD,
                             IDC_GROUP_MODE_MULTIPLE_FILES);
            notifyDialog(dialog, IDC_GROUP_MODE_MULTIPLE_FILES, BN_CLICKED);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_OUTPUT_NAME)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_EXTENSION)));
            return IDCANCEL;
        });
    EXPECT_TRUE(probed);
    // Close keeps the choice for the next time.
    char mode[16] = "";
    GetPrivateProfileStringA(shell.mainSectionName.c_str(), "MultiFilterType", "", mode,
                             sizeof mode, iniPath().c_str());
    // The dialog was left with Cancel, so the mode is saved on that way out too.
    EXPECT_STREQ(mode, "201");
}

TEST_F(GroupWindowTest, UpdateCharacterSheetsRebuildsASheetWhoseDataSheetChanged) {
    std::string skills = fileText(pathOf("emberfall_skills.cds"));
    const std::string lore = "$$lore(Herbcraft, herbcraft)";
    // Herbcraft changes from a "$$lore" entry to a "$$skill" entry with a cost of 3, so a sheet
    // built from the old data is out of date. If the sample lacked the old text, replace would
    // throw and fail the test.
    skills.replace(skills.find(lore), lore.size(), "$$skill(Herbcraft, herbcraft, Lore, 3)");
    std::ofstream(pathOf("emberfall_skills.cds"), std::ios::binary) << skills;
    // Kept to compare with the backup, which must hold the sheet as it was before the update.
    const std::string before = fileText(pathOf("tamsin.chr"));

    EXPECT_TRUE(enabled(IDM_UPDATE_CHARACTER_SHEETS));
    command(IDM_UPDATE_CHARACTER_SHEETS);
    // The command returns while this dialog is still open, so it is looked up by its title and
    // driven directly rather than through a modal probe.
    HWND dialog = FindWindowA(nullptr, "Update Character Sheets");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "no files yet";
    probeModalDialog([&] { return SendMessageA(dialog, WM_COMMAND, IDC_UPDATE_SELECT_FILES, 0); },
                     [&](HWND open) { return chooseFile(open, pathOf("tamsin.chr")); });
    EXPECT_EQ(listBoxLines(dialog, IDC_UPDATE_FILES), Lines{"tamsin.chr"});
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    Lines report;
    // The report opens while the update dialog is still up. The probe is given that dialog so that
    // it can tell the report from the window already there.
    probeModalDialogBeside(
        dialog, [&] { return SendMessageA(dialog, WM_COMMAND, IDOK, 0); },
        [&](HWND shown) {
            report = listBoxLines(shown, IDC_UPDATE_REPORT_LINES);
            return IDOK;
        });
    pumpMessages();
    EXPECT_EQ(messages.texts(), Lines{});
    EXPECT_EQ(report, Lines{"tamsin.chr: updated"});
    EXPECT_EQ(listBoxLines(dialog, IDC_UPDATE_FILES), Lines{}) << "updated files leave the list";
    // The backup must match the old sheet byte for byte, which shows that it was made before the
    // sheet was overwritten.
    EXPECT_EQ(fileText(pathOf("tamsin.bak")), before);

    std::string path = pathOf("tamsin.chr");
    HWND opened = nullptr;
    openFileByType(frame, path, "tamsin.chr", opened);
    pumpMessages();
    ASSERT_NE(opened, nullptr) << testing::PrintToString(messages.texts());
    // Herbcraft at rank 1 now costs 3 instead of 2.
    EXPECT_EQ(variableText(*getWindowSheet(opened), "skillPoints"), "23");
    // This dialog does not end with the command that opened it, so the test has to close it
    // itself.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(dialog));
}

// A drop adds what is new and passes over what the group lists already,
// whatever its letters; a drop of only listed files leaves the group
// unchanged.
TEST_F(GroupWindowTest, DroppedFilesAreAddedOnce) {
    HWND group = openGroup("party.group");
    ASSERT_NE(group, nullptr);
    // One path differs from the listed name in its letters and the other matches it, yet both have
    // to be recognised as already in the group.
    dropFiles(group, {pathOf("TAMSIN.CHR"), pathOf("oren.chr")});
    EXPECT_EQ(entries(group), (Lines{"oren.chr", "tamsin.chr"}));
    ASSERT_NE(documentOf(group), nullptr);
    // An unchanged list must also leave the modified mark alone, or closing the group would ask
    // about saving for no reason.
    EXPECT_FALSE(documentOf(group)->modified());

    // The same new file comes twice in one drop, in different letters. One entry is expected, so
    // names are also compared with those added earlier in the same drop.
    dropFiles(group, {pathOf("wren.chr"), pathOf("Wren.chr"), pathOf("oren.chr")});
    EXPECT_EQ(entries(group), (Lines{"oren.chr", "tamsin.chr", "wren.chr"}));
    EXPECT_TRUE(documentOf(group)->modified());
    // The group is left modified, so the answer to the question about saving is set up before
    // TearDown.
    messages.answer(kAnswerNo);
}

// A saved size or place that no screen holds (or that a resolution change
// turns negative) still opens the group in sight, inside the frame.
TEST_F(GroupWindowTest, ASavedPlaceOutOfSightIsKeptInsideTheFrame) {
    // The values lie at the ends of the 32-bit range: adding a place to a size of 2147483647
    // already overflows. The second case also has a "?pixinch" line and a place far off to the
    // right and above.
    const char* const placements[] = {
        "?size 2147483647 2147483647\r\n?location -2147483648 2147483647\r\n",
        "?pixinch 48 48\r\n?size 2147483647 2147483647\r\n?location 40000 -40000\r\n",
    };
    for (const char* placement : placements) {
        SCOPED_TRACE(placement);
        std::ofstream(pathOf("far.group"), std::ios::binary) << "?filelist 1\r\n"
                                                             << placement << "tamsin.chr\r\n";
        HWND group = openGroup("far.group");
        ASSERT_NE(group, nullptr) << testing::PrintToString(messages.texts());
        RECT area;
        GetClientRect(GetParent(group), &area);
        RECT placed;
        GetWindowRect(group, &placed);
        // GetWindowRect gives screen coordinates while the parent's client area starts at 0, 0.
        // The rectangle is converted as two points so that both can be compared.
        MapWindowPoints(nullptr, GetParent(group), reinterpret_cast<POINT*>(&placed), 2);
        // An empty or reversed rectangle could pass the four edge checks below, so a positive size
        // is required first.
        EXPECT_GT(placed.right - placed.left, 0);
        EXPECT_GT(placed.bottom - placed.top, 0);
        EXPECT_GE(placed.left, area.left);
        EXPECT_GE(placed.top, area.top);
        EXPECT_LE(placed.right, area.right);
        EXPECT_LE(placed.bottom, area.bottom);
        // The next round writes and opens the same file name, so the group has to be closed before
        // that.
        SendMessageA(group, WM_CLOSE, 0, 0);
        pumpMessages();
    }
}

// Resting the pointer on an entry shows its full path above the entry;
// moving off the entries, or any command, hides it.
TEST_F(GroupWindowTest, AnEntryShowsItsFullPathInATooltip) {
    HWND group = openGroup("party.group");
    ASSERT_NE(group, nullptr);
    HWND list = GetDlgItem(group, 1);
    SetFocus(list);
    RECT entry{};
    // Entry 1 is the second line, tamsin.chr, since the list counts from 0. The rectangle is in
    // the list's client coordinates.
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry));
    // Puts the real pointer in place, reports the move and then sends the timer message itself, so
    // the test does not wait for the resting time. The pointer is set in screen coordinates, while
    // WM_MOUSEMOVE takes those of the list.
    const auto restOn = [&](POINT point) {
        POINT screen = point;
        ClientToScreen(list, &screen);
        restPointerAt(screen);
        SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        SendMessageA(list, WM_TIMER, 1, 0);
    };
    restOn({entry.left + 5, entry.top + 2});
    HWND tip = currentTooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(windowClassName(tip), kToolTipClass);
    EXPECT_EQ(windowText(tip), pathOf("tamsin.chr"));
    EXPECT_EQ(GetParent(tip), frame);
    // The tip starts level with the entry's left edge and two pixels above its top: an entry with
    // its top at 16 puts the tip at 14. Both places are converted to the frame's coordinates,
    // because the frame is the tip's parent.
    POINT expected{entry.left, entry.top - 2};
    MapWindowPoints(list, frame, &expected, 1);
    RECT place;
    GetWindowRect(tip, &place);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, expected.x);
    EXPECT_EQ(place.top, expected.y);

    // Onto the other entry: its path at once; below the entries: gone.
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(entry.left + 5, 2));
    // No timer message is sent this time. Once a tip is showing, the move alone must switch it to
    // the entry under the pointer.
    ASSERT_NE(currentTooltipWindow(), nullptr);
    EXPECT_EQ(windowText(currentTooltipWindow()), pathOf("oren.chr"));
    // The sample group has two entries, so 40 pixels below the second one is empty list.
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(entry.left + 5, entry.bottom + 40));
    EXPECT_EQ(currentTooltipWindow(), nullptr);

    restOn({entry.left + 6, entry.top + 3});
    // Makes sure that a tip is up again; otherwise finding none after the command would prove
    // nothing.
    ASSERT_NE(currentTooltipWindow(), nullptr);
    groupCommand(group, IDM_SELECT_ALL);
    EXPECT_EQ(currentTooltipWindow(), nullptr) << "a command hides it";
}

// A shortcut's Save Group through Filter names the filter, the folder (from
// the source directory) and the kind: the output is proposed there, named
// after the group.
TEST_F(GroupWindowTest, SaveThroughFilterTakesTheShortcutsArguments) {
    HWND group = openGroup("party.group");
    ASSERT_NE(group, nullptr);
    // The folder is made beforehand so that the Save As dialog can accept a name in it.
    fs::create_directories(directory / "out");
    // The order matters: filter, folder, kind. "%sourceDirectory%" stands for the source
    // directory, so the folder is the "out" just created, and "html" ends up as the extension of
    // the proposed name.
    const std::vector<std::string> texts{"plain.flt", "%sourceDirectory%\\out", "html"};
    // Holds only a pointer to the list, so both must live until the command returns, which
    // SendMessage guarantees here. As lParam of WM_COMMAND usually carries a control handle or
    // zero, the signature marks the block as arguments.
    CommandArguments arguments{kCommandArgumentsSignature, &texts};
    std::string proposed;
    probeModalDialog(
        [&] {
            SendMessageA(group, WM_COMMAND, IDM_SAVE_GROUP_THROUGH_FILTER,
                         reinterpret_cast<LPARAM>(&arguments));
            return 0;
        },
        [&](HWND dialog) {
            EXPECT_EQ(windowText(dialog), "Group Filter Save");
            probeModalDialog([&] { return SendMessageA(dialog, WM_COMMAND, IDC_GROUP_RUN, 0); },
                             [&](HWND saveAs) {
                                 HWND field = GetDlgItem(saveAs, cmb13);
                                 // Reads the proposed name instead of typing one, then accepts it
                                 // with OK, so the output path comes from the arguments alone.
                                 proposed = windowText(field ? field : GetDlgItem(saveAs, edt1));
                                 return IDOK;
                             });
            return 0;
        });
    pumpMessages();
    // Searches for the name only, since the field may show it with or without its folder.
    EXPECT_NE(proposed.find("party.html"), std::string::npos) << proposed;
    EXPECT_EQ(messages.texts(), Lines{});
    const std::string text = fileText(directory / "out" / "party.html");
    // One name from each of the group's two sheets, once each: both sheets went into the single
    // output file.
    EXPECT_EQ(occurrences(text, "Mara Voss"), 1u) << text;
    EXPECT_EQ(occurrences(text, "Ilka Brandt"), 1u) << text;
}

// Filter Character Sheets from a shortcut with a filter name prints through
// that filter on one page.
TEST_F(GroupWindowTest, FilterCharacterSheetsTakesTheShortcutsFilter) {
    // Only the filter is given, without folder or kind, and that alone has to switch the dialog to
    // printing on one page.
    const std::vector<std::string> texts{"plain.flt"};
    CommandArguments arguments{kCommandArgumentsSignature, &texts};
    bool probed = false;
    probeModalDialog(
        [&] {
            SendMessageA(frame, WM_COMMAND, IDM_FILTER_CHARACTER_SHEETS,
                         reinterpret_cast<LPARAM>(&arguments));
            return 0;
        },
        [&](HWND dialog) {
            probed = true;
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GROUP_MODE_PRINT_FILTER), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GROUP_SAME_PAGE), BST_CHECKED);
            const LRESULT chosen =
                SendDlgItemMessageA(dialog, IDC_GROUP_FILTERS, LB_GETCURSEL, 0, 0);
            // Starts empty, so if no filter is selected LB_GETTEXT fails, the buffer stays as it
            // is and the comparison fails. LB_GETTEXT takes no buffer size, so the array must be
            // large enough for the longest filter name.
            char name[64] = "";
            SendDlgItemMessageA(dialog, IDC_GROUP_FILTERS, LB_GETTEXT, static_cast<WPARAM>(chosen),
                                reinterpret_cast<LPARAM>(name));
            EXPECT_STREQ(name, "plain.flt");
            return IDCANCEL;
        });
    EXPECT_TRUE(probed);
}

} // namespace
