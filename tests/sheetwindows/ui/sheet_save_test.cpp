/*
 * Saves and closes a copy of the sample character in a temporary folder, then checks the file, the
 * sheet's flags, the window and the messages. The fixture opens the copy through the frame;
 * answers for the save prompt are queued before the window is asked to close. Saved files are
 * compared with the bytes the sheet writes into memory, untouched ones with the text read at the
 * start. The file system and the preferences are shared by the whole program, so a test that
 * changes them for one step puts them back afterwards.
 */
#include "core/file_system.h"
#include "core/host.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "core/ui/document_messages.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/windows_file_system.h"
#include "dialogs/script_post_queue.h"
#include "dialogs/ui/sheet_window_state.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/ui/open_files.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/forwarding_file_system.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"
#include "valuation/line_format.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// real contents.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Asks for the attributes and so does not open the file; a folder of that name would count as
// well.
bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes the sheet into memory with its title as the file name and the current binary preference.
// The result matches a saved file only while the sheet and that preference are as they were at the
// save.
std::string sheetBytes(CharacterSheet& sheet) {
    MemoryFileTarget target;
    KeywordFileContext context;
    context.file = &target;
    context.fileName = sheet.title;
    context.binary = preferences().binary;
    EXPECT_TRUE(writeCharacterSheet(sheet, context));
    return target.takeBytes();
}

// Moves onto one path fail, as onto a file another program holds.
class FailingMoveFileSystem : public ForwardingFileSystem {
  public:
    explicit FailingMoveFileSystem(std::string failingTarget)
        : ForwardingFileSystem(windowsFileSystem()), failingTarget_(std::move(failingTarget)) {}
    bool replace(const std::string& from, const std::string& to, FileError& error) override {
        // Windows paths ignore case, so the comparison does too. Moves to other targets are passed
        // on, and a save therefore gets as far as its temporary file and fails only when that is
        // moved into place.
        if (lstrcmpiA(to.c_str(), failingTarget_.c_str()) == 0) {
            error.code = ERROR_ACCESS_DENIED;
            return false;
        }
        return ForwardingFileSystem::replace(from, to, error);
    }

  private:
    std::string failingTarget_;
};

std::string currentDirectoryPath() {
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    return directory;
}

// Depending on the style of the dialog, the file name is a combo box with the id cmb13 or a plain
// edit field with the id edt1.
HWND fileNameField(HWND dialog) {
    HWND field = GetDlgItem(dialog, cmb13);
    return field ? field : GetDlgItem(dialog, edt1);
}

// In the Save As dialog: "Filtered Text" into the file.
int chooseFilteredText(HWND dialog, const std::string& file) {
    HWND types = GetDlgItem(dialog, cmb1);
    // Types count from 0, so 2 is the third in the list.
    SendMessageA(types, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL does not notify the dialog. The two notifications a choice by hand would bring
    // are sent here, or the dialog would go on with its former type.
    for (int notification : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notification),
                     reinterpret_cast<LPARAM>(types));
    // The name goes in last, so that the dialog's handling of the new type cannot change it.
    SetWindowTextA(fileNameField(dialog), file.c_str());
    return IDOK;
}

// Presses Cancel in the next dialog box that comes up (the Save As dialog).
HHOOK cancelHook = nullptr;
// Windows calls this when a window is about to be activated, and "#32770" is the class of dialog
// boxes. Cancel is posted rather than sent because the dialog is still coming up; it is handled
// once the dialog's own message loop runs.
LRESULT CALLBACK cancelNextDialog(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && windowClassName(reinterpret_cast<HWND>(wParam)) == "#32770")
        PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDCANCEL, 0);
    return CallNextHookEx(cancelHook, code, wParam, lParam);
}

class SheetSaveTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        // setFileSystem returns the one in use until now, which TearDown puts back.
        previousFiles = &setFileSystem(windowsFileSystem());
        startDirectory = currentDirectoryPath();
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        folder = std::string(directory) + "vell-save-test";
        CreateDirectoryA(folder.c_str(), nullptr);
        path = folder + "\\tamsin.chr";
        // An interrupted run may have left files behind. An old tamsin.bak would spoil the check
        // that no backup was made.
        removeFiles();
        original = readFile(std::string(VELL_SAMPLES_DIR) + "/tamsin.chr");
        std::ofstream(path, std::ios::binary) << original;
        setMakeBackupsPreference(true);
        // The copy is written before the frame is opened, and the sheet is then read from the
        // copy, so saving never touches the sample itself.
        SheetFrameTest::SetUp();
        HWND opened = nullptr;
        openFileByType(frame, path, "tamsin.chr", opened);
        pumpMessages();
        window = opened;
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheet = getWindowSheet(window);
    }

    void TearDown() override {
        // A Save As dialog makes the chosen folder the current one.
        SetCurrentDirectoryA(startDirectory.c_str());
        SheetFrameTest::TearDown();
        // One test makes the file read-only, and DeleteFileA does not delete such a file.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        removeFiles();
        RemoveDirectoryA(folder.c_str());
        // Put back last, when the frame is closed and the files are gone.
        setFileSystem(*previousFiles);
    }

    // Lists the files that the tests write. A test that writes one under another name has to add
    // it here, or it stays behind and keeps the folder from being removed.
    void removeFiles() {
        for (const char* name : {"\\tamsin.chr", "\\tamsin.bak", "\\elsewhere.cst", "\\tamsin.txt"})
            DeleteFileA((folder + name).c_str());
    }

    DialogItem* itemNamed(const char* name) {
        for (DialogItem* item = sheet->dialogs[0].firstItem.get(); item; item = item->next.get())
            if (textOrEmpty(item->name) == name)
                return item;
        return nullptr;
    }

    HWND field(const char* name) {
        DialogItem* item = itemNamed(name);
        return item ? static_cast<HWND>(item->window) : nullptr;
    }

    // Goes straight to the sheet's window, whereas command() goes through the frame.
    void sendCommand(int id) {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        pumpMessages();
    }

    // Types the value and then commits it: IDOK sent to the sheet's window takes the text from the
    // field into the sheet. The ASSERT at the end leaves only this helper, not the test that
    // called it.
    void changeRivers(const char* text) {
        HWND rivers = field("rivers");
        SetFocus(rivers);
        SetWindowTextA(rivers, text);
        SendMessageA(window, WM_COMMAND, IDOK, 0);
        pumpMessages();
        ASSERT_TRUE(sheet->flags & kSheetModified);
    }

    // The close request; true when the window went.
    bool closeWindow() {
        // After a true result the window handle and the sheet pointer are out of date until
        // reopenedRivers sets them again.
        SendMessageA(window, WM_CLOSE, 0, 0);
        pumpMessages();
        return !IsWindow(window);
    }

    // Reads the file from disk again and makes the new window and sheet the current ones, so the
    // other helpers work on them from here on. A file that does not open gives a text that no
    // expected value equals.
    std::string reopenedRivers() {
        HWND reopened = nullptr;
        openFileByType(frame, path, "tamsin.chr", reopened);
        pumpMessages();
        if (!reopened)
            return "(not opened)";
        sheet = getWindowSheet(reopened);
        window = reopened;
        return windowText(field("rivers"));
    }

    FileSystem* previousFiles = nullptr;
    std::string startDirectory;
    std::string folder;
    std::string path;
    std::string original;
    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;
};

TEST_F(SheetSaveTest, ClosePromptAnsweredEachWay) {
    changeRivers("7");
    // Cancel keeps the window, the changed value and the modified flag, and writes nothing.
    messages.answer(kAnswerCancel);
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"File 'tamsin.chr' has been changed.\n\nSave Changes?"});
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(readFile(path), original);

    // No closes the window and drops the 7: the file is untouched, there is no backup, and rivers
    // reads 3 again.
    messages.answer(kAnswerNo);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(fileExists(folder + "\\tamsin.bak"));
    EXPECT_EQ(reopenedRivers(), "3");

    changeRivers("7");
    // Clears the two prompts recorded so far, so that the count below is for this closing alone.
    messages.clear();
    messages.answer(kAnswerYes);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(messages.texts().size(), 1u);
    // The file had not been written until now, so the backup holds the original bytes.
    EXPECT_EQ(readFile(folder + "\\tamsin.bak"), original);
    EXPECT_EQ(reopenedRivers(), "7");
}

TEST_F(SheetSaveTest, UnchangedSheetClosesWithoutAsking) {
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetSaveTest, FieldTypedIntoButNotCommittedAsksToo) {
    HWND rivers = field("rivers");
    SetFocus(rivers);
    // Unlike changeRivers, no IDOK follows. The 9 is in the edit field but not yet in the sheet,
    // and closing has to notice it all the same.
    SetWindowTextA(rivers, "9");
    pumpMessages();
    messages.answer(kAnswerCancel);
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(SheetSaveTest, SaveWritesTheSheetWithoutADialog) {
    // Unchanged, it is written all the same.
    sendCommand(IDM_SAVE);
    EXPECT_EQ(readFile(path), sheetBytes(*sheet));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    changeRivers("8");
    sendCommand(IDM_SAVE);
    EXPECT_FALSE(sheet->flags & kSheetModified);
    EXPECT_EQ(windowText(window), "tamsin.chr");
    const std::string saved = readFile(path);
    // Two checks: the file did change, and it changed to what the sheet now holds.
    EXPECT_NE(saved, original);
    EXPECT_EQ(saved, sheetBytes(*sheet));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetSaveTest, SaveAllMessageSavesOnlyChangedSheets) {
    const std::string before = readFile(path);
    // With the file gone, a write would show by its coming back. The message returns 0 for an
    // unchanged sheet, which writes nothing, and 1 for a changed one that was saved.
    DeleteFileA(path.c_str());
    EXPECT_EQ(SendMessageA(window, kMsgSaveIfModified, 0, 0), 0);
    EXPECT_FALSE(fileExists(path));
    changeRivers("4");
    EXPECT_EQ(SendMessageA(window, kMsgSaveIfModified, 0, 0), 1);
    EXPECT_EQ(readFile(path), sheetBytes(*sheet));
}

TEST_F(SheetSaveTest, FailedWriteKeepsTheOldFileAndTheSheetModified) {
    setMakeBackupsPreference(false);
    // A read-only target makes the save fail.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    changeRivers("6");
    // False saves under the present name without a dialog; true, in the tests below, asks for Save
    // As.
    EXPECT_FALSE(saveCharsheet(window, *sheet, false));
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // Yes at the close prompt with a save that fails keeps the window.
    messages.clear();
    messages.answer(kAnswerYes);
    EXPECT_FALSE(closeWindow());
    // The prompt and the report of the failed save.
    EXPECT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(readFile(path), original);
}

TEST_F(SheetSaveTest, UntitledSheetWhoseSaveAsIsCancelledStaysOpen) {
    // An untitled sheet has no name to save under, so Yes at the prompt leads to the Save As
    // dialog.
    sheet->flags |= kSheetUntitled;
    changeRivers("5");
    messages.answer(kAnswerYes);
    // Set to 0 first, so that the 153 checked below must have been set by this Save As.
    setCommonDialogHelpContext(0);
    // The hook covers this thread only, which is where closeWindow brings up the dialog. It is
    // removed as soon as the call returns, so that later dialogs are left alone.
    cancelHook = SetWindowsHookExA(WH_CBT, cancelNextDialog, nullptr, GetCurrentThreadId());
    const bool closed = closeWindow();
    UnhookWindowsHookEx(cancelHook);
    EXPECT_EQ(commonDialogHelpContext(), 153u) << "what the dialog's Help button opens";
    EXPECT_FALSE(closed);
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_TRUE(sheet->flags & kSheetUntitled);
    EXPECT_EQ(readFile(path), original);
}

TEST_F(SheetSaveTest, SaveAsThatFailsKeepsTheOldName) {
    const std::string elsewhere = folder + "\\elsewhere.cst";
    // A local object that setFileSystem only borrows, so the Windows file system has to be back in
    // place before the test ends.
    FailingMoveFileSystem files(elsewhere);
    setFileSystem(files);
    changeRivers("8");
    // Choosing the template type would change the sheet's kind if the save went through. After a
    // failure kind, path and title must all be as before.
    const int kind = sheet->kind;
    const INT_PTR saved =
        probeModalDialog([&] { return saveCharsheet(window, *sheet, true) ? 1 : 0; },
                         [&](HWND dialog) {
                             HWND types = GetDlgItem(dialog, cmb1);
                             SendMessageA(types, CB_SETCURSEL, 1, 0); // Character Template
                             for (int notification : {CBN_SELCHANGE, CBN_SELENDOK})
                                 SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notification),
                                              reinterpret_cast<LPARAM>(types));
                             SetWindowTextA(fileNameField(dialog), elsewhere.c_str());
                             return IDOK;
                         });
    setFileSystem(windowsFileSystem());
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    // rfind from position 0 gives 0 only when the message begins with this text; the rest of it is
    // left open.
    EXPECT_EQ(messages.texts()[0].rfind("Unable to rename temporary file ", 0), 0u);
    EXPECT_EQ(sheet->path, path);
    EXPECT_EQ(sheet->title, "tamsin.chr");
    EXPECT_EQ(sheet->kind, kind);
    EXPECT_EQ(windowText(window), "tamsin.chr");
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // The next Save goes where the sheet came from.
    messages.clear();
    sendCommand(IDM_SAVE);
    // The failed attempt left nothing behind that would send this Save to the other file or make
    // it report an error.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_FALSE(fileExists(elsewhere));
    EXPECT_EQ(readFile(path), sheetBytes(*sheet));
    EXPECT_EQ(reopenedRivers(), "8");
}

TEST_F(SheetSaveTest, SaveAsFilteredTextWritesTheFilterOutputAndLeavesTheSheetAsItWas) {
    changeRivers("8");
    const bool askForFilters = preferences().askForFilters;
    preferences().askForFilters = false; // the sheet's own copy filter
    const std::string text = folder + "\\tamsin.txt";
    const INT_PTR saved =
        probeModalDialog([&] { return saveCharsheet(window, *sheet, true) ? 1 : 0; },
                         [&](HWND dialog) { return chooseFilteredText(dialog, text); });
    preferences().askForFilters = askForFilters;
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    const std::string written = readFile(text);
    // The filter's output has carriage return and line feed at its line ends, and begins with the
    // sheet's title, game system and level.
    EXPECT_EQ(written.rfind("=== tamsin.chr (Emberfall, level 2) ===\r\nHero and travels\r\n", 0),
              0u)
        << written;
    EXPECT_NE(written.find("Rivers:    8 (sworn to the ferryman)"), std::string::npos) << written;
    // Filtered text is an export, not a save of the sheet. Name, title and modified flag stay, and
    // the sheet's own file does not have the 8 that the export shows.
    EXPECT_EQ(sheet->path, path);
    EXPECT_EQ(sheet->title, "tamsin.chr");
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(readFile(path), original);
}

// A filtered Save As onto an earlier output whose replacement fails keeps
// that output and says so once.
TEST_F(SheetSaveTest, FilteredSaveAsThatFailsKeepsTheEarlierOutput) {
    const std::string text = folder + "\\tamsin.txt";
    // Written and closed within this statement, so the dialog finds an existing file and asks
    // about replacing it.
    std::ofstream(text, std::ios::binary) << "earlier output";
    FailingMoveFileSystem files(text);
    setFileSystem(files);
    const bool askForFilters = preferences().askForFilters;
    preferences().askForFilters = false;
    const INT_PTR saved = probeModalDialog(
        [&] { return saveCharsheet(window, *sheet, true) ? 1 : 0; },
        [&](HWND dialog) {
            // The IDOK returned here is not used. OK is sent from within the second probe instead,
            // because the question about replacing the file comes up while that OK is being
            // handled.
            chooseFilteredText(dialog, text);
            // OK, then Yes to replacing the file that is there.
            probeModalDialog([&] { return SendMessageA(dialog, WM_COMMAND, IDOK, 0); },
                             [](HWND) { return IDYES; });
            return 0;
        });
    preferences().askForFilters = askForFilters;
    setFileSystem(windowsFileSystem());
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0].rfind("Unable to rename temporary file ", 0), 0u);
    // The new text went to a temporary file first, so the move that failed left the earlier output
    // whole.
    EXPECT_EQ(readFile(text), "earlier output");
}

// Closing an untitled, changed sheet: Yes, "Filtered Text" in Save As, then
// Cancel in the filter chooser. The sheet was not saved, so its window stays.
TEST_F(SheetSaveTest, FilteredSaveAsCancelledWhileClosingKeepsTheWindowOpen) {
    sheet->flags |= kSheetUntitled;
    changeRivers("5");
    const bool askForFilters = preferences().askForFilters;
    preferences().askForFilters = true;
    const std::string text = folder + "\\tamsin.txt";
    messages.answer(kAnswerYes);
    // The counter is shared by the program and may hold presses from another test.
    filterChooserCancels = 0;
    // A timer without a window calls its function from whichever message loop is running on this
    // thread, the filter chooser's included. The function looks for the chooser's own controls
    // before it presses Cancel, so it leaves the Save As dialog alone.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, cancelFilterChooser);
    // The probe deals with Save As; the chooser that follows it is left to the timer.
    const INT_PTR closed =
        probeModalDialog([&] { return closeWindow() ? 1 : 0; },
                         [&](HWND dialog) { return chooseFilteredText(dialog, text); });
    KillTimer(nullptr, timer);
    preferences().askForFilters = askForFilters;
    EXPECT_EQ(filterChooserCancels, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_TRUE(sheet->flags & kSheetUntitled);
    EXPECT_FALSE(fileExists(text));
    // Only the save prompt: cancelling the chooser is not reported as an error.
    EXPECT_EQ(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
}

// Closing with Windows' shut-down while another program is the active one:
// what was typed is saved all the same.
TEST_F(SheetSaveTest, TypedValueIsSavedWhileTheProgramIsInTheBackground) {
    HWND rivers = field("rivers");
    SetFocus(rivers);
    SetWindowTextA(rivers, "9");
    pumpMessages();
    // Another program becomes the active one and takes the focus.
    SendMessageA(frame, WM_ACTIVATEAPP, FALSE, 0);
    // Without the focus, the field being typed into can no longer be found by asking which window
    // has it.
    SetFocus(nullptr);
    pumpMessages();
    messages.answer(kAnswerYes);
    // A result other than 0 lets Windows end the session. The save happens during this message and
    // the window stays open, so it can still be closed and read back below.
    const LRESULT mayEnd = SendMessageA(window, WM_QUERYENDSESSION, 0, 0);
    SendMessageA(frame, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_NE(mayEnd, 0);
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_FALSE(sheet->flags & kSheetModified);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(reopenedRivers(), "9");
}

TEST_F(SheetSaveTest, CloseIsRefusedWhileAFieldWithAScriptIsBeingEdited) {
    // The sheet is modified, so a normal close would ask. The refusal has to come before that
    // question, and no message is recorded.
    changeRivers("2");
    DialogItem* rivers = itemNamed("rivers");
    ASSERT_NE(rivers, nullptr);
    rivers->script = "x = 1";
    rivers->itemFlags |= kDlgItemEdited;
    // The script, the edited flag and the busy item together stand for a field whose script is
    // under way.
    scriptPostQueue().setBusyItem(rivers);
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(SendMessageA(window, WM_QUERYENDSESSION, 0, 0), 0);
    // The state is undone by hand so that TearDown can close the window. The queue must not keep
    // pointing to an item that goes away with the sheet.
    scriptPostQueue().clearBusyItem();
    rivers->script.reset();
    rivers->itemFlags &= ~kDlgItemEdited;
}

// Add 1 in the Attributes list window: the Score column shows the new level,
// Undo takes a step back, and the level is saved and read again.
TEST_F(SheetSaveTest, AddOneOnAListLineIsShownSavedAndUndone) {
    constexpr int kAttributes = 0;
    auto openMightLine = [&] {
        EXPECT_EQ(openListWindow(*sheet, kAttributes), 1);
        HWND list = listWindowOf(*sheet, kAttributes);
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(list), 0);
        HWND box = GetDlgItem(list, kListBoxId);
        SendMessageA(box, LB_SETSEL, TRUE, 0);
        SendMessageA(box, LB_SETCARETINDEX, 0, 0);
        pumpMessages();
        return box;
    };
    // The Score column of the Might line, laid out as the line is drawn.
    auto shownScore = [&](HWND box) {
        // The list box keeps a pointer to the item with each line.
        auto* item = reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, 0, 0));
        RECT client{};
        GetClientRect(box, &client);
        std::vector<LineColumn> columns;
        std::string text;
        formatListLine(sheet, sheet->gameSystem, item, columns, chooseLineFormat(*item, false),
                       text, LineRect{0, 0, client.right, 16}, 7, false);
        // The line is expected in three columns, and the score is the second, cut out by its start
        // and length. With another number of columns the whole line is returned, so a failed check
        // shows what was drawn.
        return columns.size() == 3 ? text.substr(columns[1].start, columns[1].length) : text;
    };

    HWND box = openMightLine();
    EXPECT_EQ(shownScore(box), "12");
    EXPECT_FALSE(enabled(IDM_UNDO));
    command(IDM_ADD_ONE);
    command(IDM_ADD_ONE);
    EXPECT_EQ(shownScore(box), "14");
    EXPECT_TRUE(enabled(IDM_UNDO));
    // Two additions took the score from 12 to 14. One Undo takes back a single addition, which
    // leaves 13.
    command(IDM_UNDO);
    EXPECT_EQ(shownScore(box), "13");
    EXPECT_TRUE(sheet->flags & kSheetModified);

    command(IDM_SAVE);
    EXPECT_FALSE(sheet->flags & kSheetModified);
    EXPECT_TRUE(closeWindow());
    // This has to come before the list is opened again: it sets the sheet that openMightLine and
    // shownScore use, and the earlier list box went with the closed window.
    EXPECT_EQ(reopenedRivers(), "3");
    EXPECT_EQ(shownScore(openMightLine()), "13");
    // The variable might has to agree with the score shown in the list after the file is read
    // again.
    EXPECT_EQ(variableText(*sheet, "might"), "13");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace
