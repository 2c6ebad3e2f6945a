/*
 * Drives character sheet windows the way a user would and checks what comes of it. Tests open
 * sheets from the samples folder or from files they write to the temporary folder, send window
 * messages to the frame, the sheet windows and their controls, and pump the message queue so that
 * posted work is done. They then compare three things: the text the controls show, the state of
 * the CharacterSheet behind the window, and the messages that the fixture's recorder caught.
 * Expected numbers, names and message texts depend on the contents of the sample files, so a
 * change to a sample can break tests that never mention it.
 */
#include "core/file_paths.h"
#include "core/source_files.h"
#include "core/ui/window_ops.h"
#include "dialogs/script_post_queue.h"
#include "dialogs/ui/sheet_window_state.h"
#include "dialogs/ui/window_dialog_controls.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/ui/dialog_item_scripts.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/ui/frame_services_impl.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The parts are joined with a forward slash, so a sample path holds at least one whatever the
// folder macro contains. The slash test further down relies on that kind of path being accepted.
std::string samplePath(const char* name) {
    return std::string(VELL_SAMPLES_DIR) + "/" + name;
}

// GetTempPathA returns the folder with its trailing backslash, so the name is appended directly.
// The file is not created here, and tests that write one remove it themselves.
std::string temporaryPath(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    return std::string(directory) + name;
}

void writeFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be opened right afterwards. Binary mode keeps line ends and arbitrary bytes exactly
    // as given.
    std::ofstream(path, std::ios::binary) << text;
}

// Reads in binary mode so that the cuts made by the tests fall on the file's real bytes. A file
// that cannot be opened gives an empty string, not an error.
std::string sampleText() {
    std::ifstream in(samplePath("tamsin.chr"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample character cut before the last place the text occurs.
std::string sampleWithout(const std::string& tail) {
    const std::string text = sampleText();
    // The tail itself is dropped along with what follows it. If the tail does not occur, rfind
    // gives npos and the whole text comes back uncut.
    return text.substr(0, text.rfind(tail));
}

// Adds lookups by item name to the frame fixture, so that tests need not know control ids. The
// chain is item, then control, then shown, while valueOf goes past the controls to the symbol
// table. Comparing shown with valueOf tells a stale display from a wrong value.
class SheetWindowTest : public SheetFrameTest {
  protected:
    // Walks the item list of the sheet's first dialog and returns the first match. Items of
    // further dialogs are not found, and a window without a sheet gives null.
    static DialogItem* item(HWND window, const char* name) {
        CharacterSheet* sheet = getWindowSheet(window);
        if (!sheet)
            return nullptr;
        for (DialogItem* item = sheet->dialogs[0].firstItem.get(); item; item = item->next.get())
            if (textOrEmpty(item->name) == name)
                return item;
        return nullptr;
    }

    // Gives null both when the item is missing and when it has no window, so a misspelled name
    // turns up as a failed comparison on a null window.
    static HWND control(HWND window, const char* name) {
        DialogItem* found = item(window, name);
        return found ? static_cast<HWND>(found->window) : nullptr;
    }

    // Reads the stored value, not the control's text. A lookup that does not return 0 leaves the
    // result empty, so a failure looks the same as an empty value. The window must have a sheet,
    // because the pointer is used unchecked.
    static std::string valueOf(HWND window, const char* name) {
        ExprValue value;
        std::string text;
        if (getVariableValue(findSymbol(*getWindowSheet(window)->symbols, name), value) == 0)
            formatValueToString(value, text);
        return text;
    }

    static std::string shown(HWND window, const char* name) {
        return windowText(control(window, name));
    }

    // Types the text into the field as the keyboard would leave it, then
    // presses Enter.
    void typeAndEnter(HWND window, const char* name, const char* text) {
        HWND field = control(window, name);
        // Focus comes first so that the field is the one being edited when the command arrives.
        // SetWindowTextA replaces the old text whole, where single key messages would add to it.
        SetFocus(field);
        SetWindowTextA(field, text);
        // IDOK sent as a command is what Enter amounts to in a dialog. Pumping afterwards lets
        // anything posted by the commit finish before the test looks at the fields.
        SendMessageA(window, WM_COMMAND, IDOK, 0);
        pumpMessages();
    }

    // Collects the messages the program would show, so a test can compare them with what it
    // expects. An empty list is the proof that an action went through without complaint.
    MessageRecorder messages;
};

TEST_F(SheetWindowTest, SampleCharacterOpensWithItsDialogAsControls) {
    HWND window = open("tamsin.chr");
    // The recorded messages are printed on failure because they tell why the sheet was refused.
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(windowClassName(window), "MdiCharsheetChild");
    EXPECT_EQ(windowText(window), "tamsin.chr");
    EXPECT_EQ(GetParent(window), shell.mdiClient);

    RECT client;
    GetClientRect(window, &client);
    // Sizes are compared on the client area, which leaves out the border and caption whose size
    // depends on the system's settings.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 250);

    // Her name is a field of its own.
    EXPECT_EQ(windowText(GetDlgItem(window, 10000)), "Tamsin Reedwater");
    EXPECT_EQ(windowClassName(GetDlgItem(window, 10000)), "Edit");
    EXPECT_EQ(shown(window, "Name"), "Tamsin Reedwater");
    EXPECT_EQ(shown(window, "hp"), "22");
    EXPECT_EQ(shown(window, "renown"), "37");
    EXPECT_EQ(shown(window, "player"), "Mara Voss");
    EXPECT_EQ(shown(window, "rivers"), "3");
    EXPECT_EQ(shown(window, "homeland"), "Saltmere");
    EXPECT_EQ(windowClassName(control(window, "homeland")), "ComboBox");
    EXPECT_EQ(SendMessageA(control(window, "sworn"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(windowClassName(control(window, "gear")), "ListBox");
    EXPECT_EQ(SendMessageA(control(window, "gear"), LB_GETCOUNT, 0, 0), 2);

    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->kind, kSheetCharacter);
    // Window and sheet must lead to each other: getWindowSheet goes one way and sheetWindowOf the
    // other.
    EXPECT_EQ(sheetWindowOf(*sheet), window);
    // Filling the controls while opening must not count as an edit, or an untouched sheet would be
    // marked as changed.
    EXPECT_FALSE(sheet->flags & kSheetModified);
    EXPECT_TRUE(sheet->dialogs[0].flags & kDialogWindowOpen);
    EXPECT_NE(sheet->dialogs[0].skinPicture, nullptr);
    EXPECT_EQ(openSheetCount(), 1);
}

TEST_F(SheetWindowTest, TypedValueIsCommittedAndDependentFieldsFollow) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    typeAndEnter(window, "rivers", "7");
    EXPECT_EQ(shown(window, "rivers"), "7");
    // Renown follows rivers by 5 a trip: going from 3 to 7 adds 4 * 5 = 20 to the 37 shown at
    // first, which gives 57. With 8 trips it is 37 + 25 = 62.
    EXPECT_EQ(shown(window, "renown"), "57");
    CharacterSheet* sheet = getWindowSheet(window);
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // Leaving the field commits it too; an expression is worked out.
    HWND field = control(window, "rivers");
    SetFocus(field);
    SetWindowTextA(field, "2*4");
    // Moving the focus is the trigger here, and no Enter is sent. The field must then show the
    // result 8 and not the typed 2*4.
    SetFocus(control(window, "player"));
    pumpMessages();
    EXPECT_EQ(shown(window, "rivers"), "8");
    EXPECT_EQ(shown(window, "renown"), "62");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetWindowTest, RefusedValuesLeaveTheStoredValueShown) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    // Sets the answer to the message the refusal brings up. With cancel, the field is expected to
    // fall back to the stored 3 instead of keeping the typed -2.
    messages.answer(kAnswerCancel);
    typeAndEnter(window, "rivers", "-2");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Trips cannot be negative."});
    EXPECT_EQ(shown(window, "rivers"), "3");
    EXPECT_EQ(shown(window, "renown"), "37");

    // Without clearing, the message from the first refusal would still be in the list and the
    // comparison below would fail.
    messages.clear();
    typeAndEnter(window, "rivers", "2+");
    // The typed text goes into the range check first, which it breaks.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Bad check expression in rivers"});
    EXPECT_EQ(shown(window, "rivers"), "3");
    // Neither refused entry may leave the sheet marked as modified, since no stored value changed.
    EXPECT_FALSE(getWindowSheet(window)->flags & kSheetModified);
}

TEST_F(SheetWindowTest, CheckBoxAndComboBoxCommitAtOnce) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    CharacterSheet* sheet = getWindowSheet(window);
    // The sample opens with this box checked, so one click clears it. The picture variable oathPic
    // is checked as well because it has to follow the box.
    SendMessageA(control(window, "sworn"), BM_CLICK, 0, 0);
    pumpMessages();
    EXPECT_EQ(item(window, "sworn")->checkState, 0);
    EXPECT_EQ(valueOf(window, "oathPic"), "1");

    HWND combo = control(window, "homeland");
    // A start index of -1 makes the search begin at the top of the list. The exact search does not
    // accept an entry that merely begins with the text.
    LRESULT duskwood = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>("Duskwood"));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(duskwood), 0);
    // CB_SETCURSEL changes the selection without notifying the parent, so the notification a
    // user's choice would cause is sent by hand. Without it the sheet would not learn of the new
    // entry.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    // The stored value and the entry index are different numbers: for Duskwood the value is 3
    // while selectedEntry, counted from zero, is 2.
    EXPECT_EQ(valueOf(window, "homeland"), "3");
    EXPECT_EQ(item(window, "homeland")->selectedEntry, 2);
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetWindowTest, ItemScriptsRunFromTheQueueOneAfterTheOther) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    HWND button = control(window, "tries");
    SendMessageA(button, BM_CLICK, 0, 0);
    SendMessageA(button, BM_CLICK, 0, 0);
    // Nothing runs inside the click: the scripts wait for the message loop.
    EXPECT_EQ(shown(window, "fortune"), "0");
    // The button's own value counts both clicks at once, while fortune still shows 0. That gap
    // proves the clicks were taken and that just the scripts are waiting.
    EXPECT_EQ(valueOf(window, "tries"), "2");
    pumpMessages();
    EXPECT_EQ(shown(window, "fortune"), "2");
    // After the queue has run dry it must not still count as busy. Both scripts ran, since fortune
    // went from 0 to 2.
    EXPECT_FALSE(scriptPostQueue().isProgramBusy());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetWindowTest, DialogsSavedOpenReopenInTheirOwnWindows) {
    std::string path = temporaryPath("two-dialogs.chr");
    // The cut takes off the sample's closing end together with the line break before it, so the
    // added text starts with a line break. Of the two ends added, the first closes the Journal
    // dialog and the second closes the file.
    writeFile(path, sampleWithout("\nend\n") + "\ndialog Journal 220 90 loc 340 20 open\n"
                                               "edittext \"\" 10 10 200 70 journal\nend\nend\n");
    HWND window = nullptr;
    ASSERT_EQ(openFileByType(frame, path, "two-dialogs.chr", window), 1)
        << testing::PrintToString(messages.texts());
    pumpMessages();
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_EQ(sheet->dialogCount, 2);
    HWND journal = static_cast<HWND>(sheet->dialogs[1].window);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(windowClassName(journal), "VornDlgClass");
    EXPECT_EQ(windowText(journal), "two-dialogs.chr: Journal");
    RECT client;
    GetClientRect(journal, &client);
    EXPECT_EQ(client.right, 220);
    EXPECT_EQ(client.bottom, 90);
    // Opening an open dialog brings its window up.
    EXPECT_EQ(openDialogWindow(*sheet, 1), 1);
    // The same handle as before shows that no second window was made for the dialog.
    EXPECT_EQ(sheet->dialogs[1].window, journal);

    // A dialog window keeps its size and remembers where it was moved.
    SendMessageA(journal, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(IsZoomed(journal));
    // SWP_NOSIZE makes the two zeros after the position be ignored, so the window is moved and not
    // shrunk.
    SetWindowPos(journal, nullptr, 360, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(sheet->dialogs[1].x, 360);
    EXPECT_EQ(sheet->dialogs[1].y, 40);

    // The family follows the sheet window down and up again.
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(journal));
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(journal));
    // Minimizing and restoring must not overwrite the remembered place, which is still the 360 set
    // by the move above.
    EXPECT_EQ(sheet->dialogs[1].x, 360);

    // The sheet window takes its family with it.
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(journal));
    std::remove(path.c_str());
}

// Reads the names from the records attached to the lines, not from text held by the list box. The
// records must still be alive when this runs. A line with no record is reported as "?", so it
// shows up in a comparison instead of crashing the test.
std::vector<std::string> lineNames(HWND listBox) {
    std::vector<std::string> names;
    int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    for (int line = 0; line < count; ++line) {
        auto* item = reinterpret_cast<ItemRecord*>(SendMessageA(listBox, LB_GETITEMDATA, line, 0));
        names.push_back(item ? textOrEmpty(item->name) : "?");
    }
    return names;
}

// Entries are read by position, since separators and submenus have no useful command id. An entry
// without text, such as a separator, becomes "-". Captions longer than 63 characters would be cut
// by the buffer.
std::vector<std::string> menuCaptions(HMENU menu) {
    std::vector<std::string> captions;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        captions.push_back(*text ? text : "-");
    }
    return captions;
}

TEST_F(SheetWindowTest, ListsOpenInListWindowsFromTheDataMenu) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    CharacterSheet* sheet = getWindowSheet(window);
    // Saved open: the attributes come up with the sheet.
    HWND attributes = listWindowOf(*sheet, 0);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(windowClassName(attributes), "VornlistClass");
    EXPECT_EQ(windowText(attributes), "tamsin.chr: Attributes");
    EXPECT_EQ(lineNames(GetDlgItem(attributes, 99)),
              (std::vector<std::string>{"Might", "Agility", "Wits"}));

    // The active sheet window shows the sheet menu with its Data menu.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    pumpMessages();
    // Menu positions count from zero, so 3 is the fourth entry of the menu bar.
    HMENU data = GetSubMenu(GetMenu(frame), 3);
    EXPECT_EQ(menuCaptions(data),
              (std::vector<std::string>{"&Check Requirements...\tShift+F6", "-", "&Portrait", "-",
                                        "&Attributes", "&Skills"}));

    SendMessageA(frame, WM_COMMAND, 1801, 0);
    pumpMessages();
    // Before the command the sample has the attributes open as list 0. The command must bring up
    // list 1, the skills.
    HWND skills = listWindowOf(*sheet, 1);
    ASSERT_NE(skills, nullptr);
    HWND listBox = GetDlgItem(skills, 99);
    EXPECT_EQ(lineNames(listBox),
              (std::vector<std::string>{"Swordplay", "Lore", "Herbcraft", "Starlore", "Juggling"}));
    // Typing finds a line by its name; Enter closes the open sublist.
    SendMessageA(listBox, LB_SETSEL, FALSE, -1);
    SendMessageA(listBox, LB_SETSEL, TRUE, 1);
    SendMessageA(listBox, LB_SETCARETINDEX, 1, FALSE);
    SendMessageA(skills, WM_COMMAND, 1104, 0);
    EXPECT_EQ(lineNames(listBox), (std::vector<std::string>{"Swordplay", "Lore", "Juggling"}));
    // The message is sent straight to the list window, so the list box never sees the return value
    // and cannot act on it. The move of the caret to Juggling must therefore come from the
    // window's own handling. The lower case j also shows that case does not matter.
    SendMessageA(skills, WM_CHARTOITEM, MAKEWPARAM('j', 0), reinterpret_cast<LPARAM>(listBox));
    EXPECT_EQ(SendMessageA(listBox, LB_GETCARETINDEX, 0, 0), 2);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(skills));
    EXPECT_FALSE(IsWindow(attributes));
}

TEST_F(SheetWindowTest, EveryKindOfFileGoesToItsWindowOrGetsAClearMessage) {
    std::string script = temporaryPath("run.bat");
    std::string preferencesFile = temporaryPath("mine.pref");
    std::string renamedDataSheet = temporaryPath("gear.txt");
    std::string damagedSheet = temporaryPath("damaged.chr");
    writeFile(script, "echo hello\r\n");
    writeFile(preferencesFile, "[Preferences]\r\n");
    writeFile(damagedSheet, "Character\r\n");
    // Random bytes under the name of a print template are no garbage text
    // window.
    std::string noise;
    // The formula gives the same bytes on each run. Its factor is odd, so 256 steps in a row go
    // through all 256 byte values; 600 steps cover the range twice and 88 bytes more, with zero
    // bytes among them. The first two bytes are 13 and 252.
    for (int i = 0; i < 600; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    std::string noisyTemplate = temporaryPath("noise.prt");
    writeFile(noisyTemplate, noise);
    const std::string unrecognizable =
        "The format of this file cannot be recognized. This application cannot open it.\r\n\r\n"
        "The file may be corrupt, or intended for another application (for example, the demo "
        "version of this or another application that uses the same file extension).";
    const std::pair<std::string, std::string> cases[] = {
        {damagedSheet, unrecognizable},
        {noisyTemplate, unrecognizable},
        {script, "The file 'run.bat' is a program or script; it is not opened from here."},
        {samplePath("missing.chr"), "The file 'missing.chr' does not exist."},
    };
    for (const auto& [file, message] : cases) {
        messages.clear();
        // A copy is needed because openFileByType may rewrite the path it is given, as the last
        // part of this test shows, and the entries of the table are const.
        std::string path = file;
        HWND window = nullptr;
        EXPECT_EQ(openFileByType(frame, path, std::string(fileNamePart(path)), window), 0) << file;
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{message}) << file;
    }
    // Text of the program's own formats opens in a text window when no
    // external editor is set.
    for (std::string text : {samplePath("emberfall_macros.inc"), preferencesFile}) {
        messages.clear();
        HWND textWindow = nullptr;
        EXPECT_EQ(openFileByType(frame, text, std::string(fileNamePart(text)), textWindow), 1)
            << text;
        EXPECT_EQ(windowClassName(textWindow), "LumTextFileClass") << text;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    }
    std::remove(script.c_str());
    std::remove(preferencesFile.c_str());
    std::remove(damagedSheet.c_str());
    std::remove(noisyTemplate.c_str());

    // A data sheet opens in its window, whatever its name says.
    writeFile(renamedDataSheet, "\"Data Sheet file v. 1\"\ngamesystem Emberfall\nend\n");
    for (std::string dataSheet : {samplePath("emberfall_gear.cds"), renamedDataSheet}) {
        messages.clear();
        HWND dataSheetWindow = nullptr;
        EXPECT_EQ(
            openFileByType(frame, dataSheet, std::string(fileNamePart(dataSheet)), dataSheetWindow),
            1)
            << dataSheet;
        EXPECT_NE(dataSheetWindow, nullptr);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    }
    std::remove(renamedDataSheet.c_str());

    // Forward slashes are the system's own separators too.
    std::string path = samplePath("emberfall.cst");
    std::replace(path.begin(), path.end(), '\\', '/');
    HWND window = nullptr;
    EXPECT_EQ(openFileByType(frame, path, "emberfall.cst", window), 1);
    // The path is an in-out argument: after the call the caller's own string has the slashes
    // turned round, which keeps later comparisons of paths on one spelling.
    EXPECT_EQ(path.find('/'), std::string::npos);
}

TEST_F(SheetWindowTest, DroppedFilesOpenOneAfterTheOther) {
    // A drop list is a row of zero-terminated names closed by one more zero. The zeros are added
    // as characters because a string literal "\0" would append nothing. The explicit size used
    // below counts them, where strlen would stop at the first.
    std::string files = samplePath("tamsin.chr") + '\0' + samplePath("emberfall.cst") + '\0' + '\0';
    // The block holds the header followed directly by the names. Zeroed memory leaves fWide at 0,
    // which marks the names as ANSI text.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + files.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // Offset from the start of the block to the first name, which is the size of the header as the
    // names follow it at once.
    drop->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), files.data(), files.size());
    GlobalUnlock(memory);
    // By the Win32 convention the receiver of this message releases the block with DragFinish, so
    // it is not freed here.
    SendMessageA(frame, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    pumpMessages();
    EXPECT_EQ(openSheetCount(), 2);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetWindowTest, AnOpenSheetIsBroughtUpInsteadOfOpenedTwice) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    // A second sheet takes the front place, so the later check that the first is active proves it
    // was brought up again and had not simply stayed there.
    open("emberfall.cst");
    // The path is taken from the sheet itself, so the search is made with the spelling the program
    // stored.
    std::string path = getWindowSheet(window)->path;
    HWND found = nullptr;
    EXPECT_EQ(activateOrOpenFile(frame, path, found), 1);
    EXPECT_EQ(found, window);
    EXPECT_EQ(activeDocumentWindow(), window);
    EXPECT_EQ(openSheetCount(), 2);
}

TEST_F(SheetWindowTest, TemplateOpensAndClosingFreesTheSheet) {
    HWND window = open("emberfall.cst");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(getWindowSheet(window)->kind, kSheetTemplate);
    EXPECT_EQ(openSheetCount(), 1);
    // Never placed: the top left corner, windows do not overlap by default.
    RECT place = getWindowRectInParent(window);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(openSheetCount(), 0);
}

TEST_F(SheetWindowTest, CommandLineOpensTheNamedSheet) {
    // The leading blanks and the quotes are part of the case: both must be stripped before the
    // path is used.
    std::string line = "  \"" + samplePath("tamsin.chr") + "\"";
    EXPECT_EQ(openCommandLineFile(frame, line.c_str(), {}), 1);
    pumpMessages();
    EXPECT_EQ(windowClassName(activeDocumentWindow()), "MdiCharsheetChild");

    EXPECT_EQ(openCommandLineFile(frame, "nowhere.chr", {}), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Character sheet nowhere.chr does not exist"});
}

// A name typed where the program was started is looked for there, not in
// the current folder, which start-up has made the last run's.
TEST_F(SheetWindowTest, ACommandLineNameIsFoundInTheFolderTheProgramStartedIn) {
    char samples[MAX_PATH], previous[MAX_PATH], temporary[MAX_PATH];
    // The folder is made absolute before the current folder changes, because a relative one would
    // afterwards be resolved against the temporary folder.
    GetFullPathNameA(VELL_SAMPLES_DIR, sizeof samples, samples, nullptr);
    GetCurrentDirectoryA(sizeof previous, previous);
    GetTempPathA(sizeof temporary, temporary);
    SetCurrentDirectoryA(temporary);
    const int opened = openCommandLineFile(frame, "oren.chr", samples);
    // The old folder is restored before the first check, so a failed assertion cannot leave later
    // tests running in the temporary folder.
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(opened, 1) << testing::PrintToString(messages.texts());
    pumpMessages();
    const CharacterSheet* sheet = getWindowSheet(activeDocumentWindow());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title, "oren.chr");
}

TEST_F(SheetWindowTest, NamesThatDoNotFitAreRefusedBeforeReading) {
    std::string path = samplePath("tamsin.chr");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The limits are tried from both sides: 260 characters are refused and 259 accepted, since
    // MAX_PATH is 260 and counts the terminating zero. The same handle serves both calls, so the
    // refusal must leave it open.
    EXPECT_EQ(openCharacterSheet(file, std::string(260, 'a'), path, false, 1), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Names too long"});
    HWND window = openCharacterSheet(file, std::string(259, 'a'), path, false, 1);
    EXPECT_NE(window, nullptr);
    CloseHandle(file);
}

// A damaged file gets one message, under a caption, that names the file and
// says what is wrong; and what the message says holds.
TEST_F(SheetWindowTest, DamagedFileGetsOneMessageThatNamesIt) {
    const std::string text = sampleText();
    // The binary form is made from the sample at run time by writing the opened sheet to memory,
    // so the cut below works on what the current writer produces.
    std::string binary;
    {
        HWND sample = open("tamsin.chr");
        ASSERT_NE(sample, nullptr);
        MemoryFileTarget target;
        KeywordFileContext context;
        context.file = &target;
        context.binary = true;
        ASSERT_TRUE(writeCharacterSheet(*getWindowSheet(sample), context));
        binary = target.takeBytes();
    }
    // One damaged file and what is expected of it. The opens field separates damage that stops the
    // file from being opened from a missing end that brings just a warning.
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
        const char* caption;
        const char* text;
    };
    // The cuts are found by searching for text, not by fixed offsets. Adding 5 keeps the word just
    // found, so the text ends right after "begin" and the binary form right after "Short". The
    // line number 64 in the wrong-word case does depend on the length of the sample.
    const Case cases[] = {
        {"cut-in-list.chr", text.substr(0, text.find("item Juggling")), false, "Incomplete File",
         "The character sheet file cut-in-list.chr ends before its dialogs; it cannot be opened."},
        {"cut-in-dialog.chr", text.substr(0, text.find("begin text \"Luck\"") + 5), false,
         "Damaged File",
         "The file cut-in-dialog.chr is damaged and cannot be opened.\r\n\r\n"
         "Error reading dialog definition Portrait (begin)"},
        {"cut-binary.chr", binary.substr(0, binary.find("Short") + 5), false, "Damaged File",
         "The file cut-binary.chr is damaged and cannot be opened.\r\n\r\n"
         "Unable to altformat at line 1"},
        {"wrong-word.chr", text.substr(0, text.find("item Juggling")) + "aut\n", false,
         "Damaged File",
         "The file wrong-word.chr is damaged and cannot be opened.\r\n\r\n"
         "Unexpected token: aut (line 64)"},
        {"cut-before-end.chr", text.substr(0, text.rfind("end")), true, "Incomplete File",
         "The character sheet file cut-before-end.chr ends before its last section. It has "
         "been opened as far as it goes; check it before you save it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = temporaryPath(c.name);
        writeFile(path, c.bytes);
        messages.clear();
        HWND window = nullptr;
        openFileByType(frame, path, c.name, window);
        pumpMessages();
        // The window is what counts here, and it must agree with the message: a file reported as
        // one that cannot be opened must leave no window behind.
        EXPECT_EQ(window != nullptr, c.opens);
        // An assertion, because the lines below read the first message and there has to be one.
        ASSERT_EQ(messages.messages().size(), 1u) << testing::PrintToString(messages.texts());
        EXPECT_EQ(messages.messages()[0].caption, c.caption);
        EXPECT_EQ(messages.messages()[0].text, c.text);
        // Damage is an error; an incomplete file that opens is a warning.
        if (std::string(c.caption) == "Damaged File") {
            // The mask keeps the bits of a message box type that choose the icon, so the buttons
            // do not affect the comparison.
            EXPECT_EQ(messages.messages()[0].type & 0xF0u, unsigned{kMessageStop});
        }
        std::remove(path.c_str());
    }
}

TEST_F(SheetWindowTest, SheetWithoutDialogsIsRefused) {
    std::string path = temporaryPath("no-dialogs.chr");
    // Everything from the Portrait dialog on is cut and a closing end is put back. The file is
    // thus complete but has no dialogs, unlike the cut files above, which stop without their end
    // and get a different message.
    writeFile(path, sampleWithout("dialog Portrait") + "end\n");
    HWND window = nullptr;
    EXPECT_EQ(openFileByType(frame, path, "no-dialogs.chr", window), 0);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "There are no dialogs in this file; it cannot be opened as a character sheet"});
    std::remove(path.c_str());
}

} // namespace
