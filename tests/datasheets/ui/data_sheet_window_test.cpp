// The data-sheet window in the program's frame: a sample data sheet opens as
// a tree of its categories, saves back byte for byte, and a merge asks about
// each conflict and keeps the side chosen.

#include "core/file_system.h"
#include "core/preferences.h"
#include "core/recent_files.h"
#include "core/ui/windows_file_system.h"
#include "datasheets/data_sheet_document.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/ui/data_sheet_window.h"
#include "items/search_and_change.h"
#include "items/ui/select_item_dialog.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "scripts/game_system_params.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"
#include "valuation/ui/option_tree_list.h"

#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Control id of the list box that draws the tree inside a data-sheet window; the item behind a
// line is read from this list.
constexpr int kTreeListId = 99;

// Binary mode keeps line ends as they are stored, which the byte-for-byte comparisons rely on. A
// file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The common file dialog has its name field either as a combo box (cmb13) or as a plain edit field
// (edt1), depending on how it was opened. The combo box is looked for first.
HWND fileNameField(HWND dialog) {
    HWND field = GetDlgItem(dialog, cmb13);
    return field ? field : GetDlgItem(dialog, edt1);
}

// Answers the modal dialogs that come up one after another while open()
// runs, each by the next probe; a dialog the probes have run out for is
// cancelled.
std::deque<std::function<int(HWND)>> pendingProbes;
// The dialog answered last. The timer goes on ticking while a probe runs and while the dialog is
// closing, and this handle keeps the same dialog from using up the next probe.
HWND lastProbed = nullptr;

// Called by the message loop of whichever modal dialog is running, since the timer belongs to no
// window. One tick deals with at most one dialog: it takes the next probe, lets it work on the
// dialog, and closes the dialog with the command the probe returns. A probe that returns 0 leaves
// the dialog open.
void CALLBACK answerNextDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (!dialog || dialog == lastProbed)
        return;
    // Has to be set before the probe runs: a probe that pumps messages lets the timer tick again
    // with the same dialog still open.
    lastProbed = dialog;
    int command = IDCANCEL;
    if (!pendingProbes.empty()) {
        // Taken off first: a probe may open a dialog that the next one answers.
        const std::function<int(HWND)> probe = std::move(pendingProbes.front());
        pendingProbes.pop_front();
        command = probe(dialog);
    }
    // Posted, so the dialog acts on it only after this callback has returned and the probe is done
    // with its controls.
    if (command)
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Answering may nest: a probe can open a dialog of its own and answer it
// here, and the outer dialogs are answered as before when it returns.
void answerDialogs(const std::function<void()>& open, std::deque<std::function<int(HWND)>> probes) {
    // The outer call's probes and its last dialog are set aside, so the inner call starts with
    // nothing but its own. The globals hold the state of the innermost call only.
    std::deque<std::function<int(HWND)>> outerProbes =
        std::exchange(pendingProbes, std::move(probes));
    HWND outerProbed = std::exchange(lastProbed, nullptr);
    // With a null window the system chooses the timer's id, so the returned value is needed to
    // stop it. The 10 milliseconds are only how soon a new dialog is noticed.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, answerNextDialog);
    // Blocks until the modal dialogs it brings up have closed. Probes not used by then are dropped
    // when the outer ones are put back.
    open();
    KillTimer(nullptr, timer);
    pendingProbes = std::move(outerProbes);
    // The outer timer is still running. Without its last dialog put back, it would take the outer
    // dialog for a new one and spend a probe on it, or cancel it.
    lastProbed = outerProbed;
}

// Gives a test the program's frame, the Windows file system and a temporary folder of its own.
// Samples are opened as copies in that folder, so saving never touches the originals. Most tests
// select a line in the tree's list, send a menu command to the window and then read the lines, the
// messages and the saved file.
class DataSheetWindowTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        // The file system is installed before the frame is set up, so the frame's own set-up
        // already runs on it. The previous one is kept as a pointer and has to outlive the test.
        previousFiles = &setFileSystem(windowsFileSystem());
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        folder = std::string(directory) + "vell-data-sheet-window-test";
        CreateDirectoryA(folder.c_str(), nullptr);
        // The buffer is used again for the current directory, which a file dialog can change while
        // a test runs.
        GetCurrentDirectoryA(sizeof directory, directory);
        startDirectory = directory;
        SheetFrameTest::SetUp();
    }

    // Undoes SetUp from the inside out. The current directory is restored first because Windows
    // does not remove a folder that a process has as its current one, and the frame goes before
    // the files its windows may still use. RemoveDirectory takes only an empty folder, so a file
    // whose name is not in written would leave the folder behind.
    void TearDown() override {
        SetCurrentDirectoryA(startDirectory.c_str());
        SheetFrameTest::TearDown();
        for (const std::string& name : written)
            DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
        setFileSystem(*previousFiles);
    }

    // The stream is a temporary, closed at the end of its statement, so the file is complete when
    // the path is returned. Placing a name a second time overwrites the file; its second entry in
    // written only causes one more delete that finds nothing.
    std::string place(const std::string& name, const std::string& bytes) {
        written.push_back(name);
        const std::string path = folder + "\\" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Opens a copy of the sample in the temporary folder.
    HWND openCopy(const char* sample) {
        std::string path = place(sample, readFile(std::string(VELL_SAMPLES_DIR) + "/" + sample));
        // Registers the name of a backup beside the copy as well: the last three letters are
        // replaced, so "emberfall_gear.cds" gives "emberfall_gear.bak". This expects a sample with
        // a three-letter extension.
        written.push_back(std::string(sample).replace(std::string(sample).size() - 3, 3, "bak"));
        HWND opened = nullptr;
        // The window comes back through opened, which stays null when nothing was opened; the
        // callers check for that.
        openFileByType(frame, path, sample, opened);
        pumpMessages();
        return opened;
    }

    static HWND tree(HWND window) { return GetDlgItem(window, kTreeListId); }

    // The list keeps a pointer to the item as the line's data. The record belongs to the window's
    // document, so the pointer is good only while the item and the window exist. A line outside
    // the list yields LB_ERR cast to a pointer, not null, so the line must be in range.
    static ItemRecord* lineItem(HWND window, int line) {
        return reinterpret_cast<ItemRecord*>(SendMessageA(tree(window), LB_GETITEMDATA, line, 0));
    }

    // The shown lines: each item's name, indented by two spaces per depth.
    static std::vector<std::string> lines(HWND window) {
        std::vector<std::string> shown;
        const int count = static_cast<int>(SendMessageA(tree(window), LB_GETCOUNT, 0, 0));
        for (int line = 0; line < count; ++line) {
            const ItemRecord* item = lineItem(window, line);
            // Depth 0 is a category and has no indent; "Weapons" inside Gear is at depth 1 and
            // reads "  Weapons", and its Dagger at depth 2 gets four spaces.
            shown.push_back(std::string(2 * item->depth, ' ') + textOrEmpty(item->name));
        }
        return shown;
    }

    // Compares the whole shown line with its indent, so an item is told apart from one of the same
    // name at another depth. The first match counts. The -1 for a missing line, handed to
    // LB_SETCURSEL, would clear the selection.
    static int lineOf(HWND window, const std::string& shown) {
        const std::vector<std::string> all = lines(window);
        const auto found = std::find(all.begin(), all.end(), shown);
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }

    // The command arrives as a menu choice would. SendMessage returns only after a modal dialog it
    // opens has closed, so such a command has to be sent from within answerDialogs; the pump then
    // handles what the command posted.
    static void send(HWND window, int command) {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        pumpMessages();
    }

    // A toggle: called on an open sublist it closes it. The line stays selected afterwards, and
    // several tests count on that for the next command.
    static void openSublistAt(HWND window, int line) {
        SendMessageA(tree(window), LB_SETCURSEL, line, 0);
        send(window, IDM_OPEN_CLOSE_SUBLIST);
    }

    FileSystem* previousFiles = nullptr;
    std::string folder;
    std::string startDirectory;
    // File names relative to folder that TearDown deletes. A file made by other means than place
    // has to be added here by hand.
    std::vector<std::string> written;
    // Collects the messages the program would show and supplies the answers queued with answer().
    // An empty list at the end of a test therefore also proves that no question was asked.
    MessageRecorder messages;
};

TEST_F(DataSheetWindowTest, ShowsCategoriesThenTheirItemsAndSublists) {
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowClassName(window), kDataSheetWindowClass);
    EXPECT_EQ(windowText(window), "emberfall_gear.cds");
    // A data sheet opens with its categories closed, so only the one line is there.
    ASSERT_EQ(lines(window), std::vector<std::string>{"Gear"});
    EXPECT_TRUE(lineItem(window, 0)->isSublist());

    // A category keeps the order of its data sheet (here by cost).
    openSublistAt(window, 0);
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Gear", "  Weapons", "  Rope", "  Bedroll",
                                                       "  Lantern", "  Fishing Kit"}));
    // Opening Weapons puts its three items below it: 6 lines become 9, and the first of them
    // stands at index 2.
    openSublistAt(window, 1);
    EXPECT_EQ(lines(window).size(), 9u);
    EXPECT_EQ(lines(window)[2], "    Dagger");

    // Deleting an item takes its line and leaves the next one selected.
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Bedroll"), 0);
    send(window, IDM_DELETE_ITEM);
    EXPECT_EQ(lineOf(window, "  Bedroll"), -1);
    // Both sides are read after the deletion, when Lantern has moved up into the deleted line's
    // place.
    EXPECT_EQ(SendMessageA(tree(window), LB_GETCURSEL, 0, 0), lineOf(window, "  Lantern"));

    // Undo puts it back (by name, as every insertion), and the data sheet is
    // unchanged again.
    EXPECT_TRUE(enabled(IDM_UNDO));
    // Bedroll was the third line under Gear and comes back as the first, because its name sorts
    // before Weapons, the first sibling.
    send(window, IDM_UNDO);
    EXPECT_EQ(lines(window)[1], "  Bedroll");
    EXPECT_FALSE(enabled(IDM_UNDO));
    SendMessageA(window, WM_CLOSE, 0, 0); // no question: nothing to save
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Lines leave room for descenders; the marker of a sublist just opened or
// closed is drawn again; a double click on the blank space below the lines
// leaves the selected sublist as it is.
TEST_F(DataSheetWindowTest, TheListShowsWholeLettersAndTheMarkerOfTheSublistToggled) {
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    HWND list = tree(window);
    HDC dc = GetDC(list);
    // The list's own font is selected for measuring, as a fresh device context starts with the
    // system font. The previous font goes back in before the context is released.
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    EXPECT_GE(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), metrics.tmHeight + 2);

    // Paints whatever is still outstanding, so that the update region read below comes from the
    // toggle alone.
    pumpMessages();
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // Sent directly and not through send(), whose pumping would paint the list and empty the
    // update region before it could be looked at.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_OPEN_CLOSE_SUBLIST, 0), 0);
    RECT line{};
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&line));
    // GetUpdateRgn fills a region that must already exist, and FALSE keeps it from erasing the
    // background. The region is this test's to delete.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(list, update, FALSE);
    // Tests a point 8 pixels in and halfway down the line, where the marker of a top-level sublist
    // is drawn.
    EXPECT_TRUE(PtInRegion(update, line.left + 8, (line.top + line.bottom) / 2));
    DeleteObject(update);
    pumpMessages();
    ASSERT_TRUE(lineItem(window, 0)->hasFlag(kItemOpen));

    const int lineCount = static_cast<int>(lines(window).size());
    RECT client{};
    GetClientRect(list, &client);
    const int lineHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // The double click needs free space under the last line; in a list too small for that it would
    // land on an item and the test would mean nothing.
    ASSERT_LT(lineCount * lineHeight + 4, client.bottom) << "no blank space below the lines";
    POINT blank{20, lineCount * lineHeight + 2};
    ClientToScreen(list, &blank);
    // The pointer is placed in screen coordinates while mouse messages carry client ones, hence
    // the conversion there and back.
    restPointerAt(blank);
    ScreenToClient(list, &blank);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // Posted, so the clicks pass through the message loop like real ones when the queue is pumped.
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(blank.x, blank.y));
    PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(blank.x, blank.y));
    pumpMessages();
    // A toggle by mistake would have closed Gear and left a single line.
    EXPECT_TRUE(lineItem(window, 0)->hasFlag(kItemOpen));
    EXPECT_EQ(static_cast<int>(lines(window).size()), lineCount);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Saving unchanged, in the form the file was read in, writes what the
// program wrote before byte for byte: the binary sample as it stands, the
// hand-written text sample once it has been saved once.
TEST_F(DataSheetWindowTest, SavesUnchangedByteForByte) {
    for (const char* sample : {"emberfall_gear.cds", "emberfall_skills_bin.cds"}) {
        SCOPED_TRACE(sample);
        const bool binary = std::string(sample).find("_bin") != std::string::npos;
        // The preference decides the form a save is written in. It is matched to the sample, since
        // saving a text sheet as binary would raise a question.
        preferences().binary = binary;
        std::string path = folder + "\\" + sample;
        std::vector<std::string> saves;
        // The first round opens a new copy and saves it, the second opens that saved file and
        // saves it again. Calling openCopy in the second round would put the sample back over the
        // file and compare nothing.
        for (int round = 0; round < 2; ++round) {
            HWND window = round == 0 ? openCopy(sample) : nullptr;
            if (round > 0)
                openFileByType(frame, path, sample, window);
            pumpMessages();
            ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
            // Opening a category changes only the view, and the save must not be affected by it.
            openSublistAt(window, 0);
            send(window, IDM_SAVE);
            saves.push_back(readFile(path));
            SendMessageA(window, WM_CLOSE, 0, 0);
            pumpMessages();
            EXPECT_FALSE(IsWindow(window));
        }
        EXPECT_EQ(saves[1], saves[0]);
        if (binary) {
            EXPECT_EQ(saves[0], readFile(std::string(VELL_SAMPLES_DIR) + "/" + sample));
        }
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    }
}

TEST_F(DataSheetWindowTest, TextDataSheetSavedAsBinaryAsksFirst) {
    preferences().binary = true;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    // The answer has to be queued beforehand, as the command does not return until its question is
    // answered. With No the file still equals the sample, so nothing was written.
    messages.answer(kAnswerNo);
    send(window, IDM_SAVE);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Overwriting Text Data Sheet");
    EXPECT_EQ(readFile(folder + "\\emberfall_gear.cds"),
              readFile(VELL_SAMPLES_DIR "/emberfall_gear.cds"));
}

// The merged file has Rope at another cost, the same Lantern and a new Tent
// after them (its category is ordered by cost).
TEST_F(DataSheetWindowTest, MergeKeepsTheSideChosenForEachConflict) {
    const std::string merged = place("merged.cds", "\"Data Sheet file v. 1\"\n"
                                                   "gamesystem Emberfall title \"More Gear\"\n"
                                                   "cat Gear sort 1\n"
                                                   "item Rope cat Gear class Tools cost 9\n"
                                                   "item Lantern cat Gear class Tools cost 3 "
                                                   "notes \"Burns fish oil.\"\n"
                                                   "item Tent cat Gear class Camp cost 20\n"
                                                   "end\nend\n");
    // One way of closing the conflict dialog: answer is the command id it is closed with,
    // ropeCosts the costs of all Ropes expected afterwards, in ascending order.
    struct Case {
        int answer;
        std::vector<double> ropeCosts;
    };
    const Case cases[] = {
        {IDCANCEL, {1}},
        {100 /* Keep Original */, {1}},
        {101 /* Overwrite */, {9}},
        {102 /* Keep Both */, {1, 9}},
    };
    preferences().binary = false;
    // Starts again from the untouched sample for each answer, as openCopy overwrites the file that
    // the previous case saved.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        HWND window = openCopy("emberfall_gear.cds");
        ASSERT_NE(window, nullptr);
        std::vector<std::string> asked;
        // Two dialogs follow one another: the file dialog, given the full path of the merged file,
        // and then the conflict. A second conflict would find no probe left and be cancelled.
        answerDialogs([&] { send(window, IDM_MERGE_DATA_SHEET); },
                      {[&](HWND dialog) {
                           SetWindowTextA(fileNameField(dialog), merged.c_str());
                           return IDOK;
                       },
                       [&](HWND dialog) {
                           asked.push_back(windowText(GetDlgItem(dialog, 107)));
                           return test.answer;
                       }});
        // A single question shows that the Lantern, the same on both sides, is taken without
        // asking.
        EXPECT_EQ(asked, std::vector<std::string>{"'Rope' exists in both the original data "
                                                  "sheet and the one being merged."});
        openSublistAt(window, 0);
        std::vector<double> ropeCosts;
        bool tent = false;
        for (int line = 0; line < static_cast<int>(lines(window).size()); ++line) {
            const ItemRecord* item = lineItem(window, line);
            if (textOrEmpty(item->name) == "Rope")
                ropeCosts.push_back(item->cost);
            tent = tent || textOrEmpty(item->name) == "Tent";
        }
        // Sorted so that the comparison does not depend on which of two Ropes stands first in the
        // tree.
        std::sort(ropeCosts.begin(), ropeCosts.end());
        EXPECT_EQ(ropeCosts, test.ropeCosts);
        // A Cancel stops the merge before the items after the conflict.
        EXPECT_EQ(tent, test.answer != IDCANCEL);

        // The merged data sheet saves and reads back with the chosen side.
        send(window, IDM_SAVE);
        const std::string saved = readFile(folder + "\\emberfall_gear.cds");
        EXPECT_EQ(saved.find("item Tent") != std::string::npos, test.answer != IDCANCEL);
        // Overwrite (101) and Keep Both (102) bring the other cost into the file; Cancel and Keep
        // Original (100) have lower ids and do not.
        EXPECT_EQ(saved.find("cost 9") != std::string::npos, test.answer >= 101);
        SendMessageA(window, WM_CLOSE, 0, 0);
        pumpMessages();
        EXPECT_FALSE(IsWindow(window));
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// The pages of the item property sheet, by their place in it.
constexpr int kBasicPage = 0;
constexpr int kFlagsPage = 1;
constexpr int kExpressionsPage = 3;
constexpr int kRequirementsPage = 4;
constexpr int kAdjustmentsPage = 5;
constexpr int kOptionsPage = 6;
constexpr int kCategoriesPage = 7;
constexpr int kAutomationPage = 9;

// A property sheet creates a page when it is first shown, so a page's controls can be reached only
// after this call. The handle returned is that of the page shown at the end, which is still the
// old one if that page refuses to be left. It stays usable for pages visited earlier.
HWND showPage(HWND sheet, int index) {
    SendMessageA(sheet, PSM_SETCURSEL, index, 0);
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Sends the page the notice of a click without touching the button, so a disabled button is obeyed
// too; where that matters, the tests check IsWindowEnabled first. For check boxes and radio
// buttons use click, which changes the control's state as well.
void pressButton(HWND page, int id) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// Puts a requirement term on the clipboard as another item's page would.
void putRequirementOnClipboard(HWND owner, const char* text) {
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying makes the window that opened the clipboard its owner, and has to come before data
    // is set.
    EmptyClipboard();
    // The clipboard takes movable global memory only. The extra byte holds the terminator, by
    // which a reader finds the end of the text.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, strlen(text) + 1);
    memcpy(GlobalLock(block), text, strlen(text) + 1);
    GlobalUnlock(block);
    // From here on the system owns the block, so it is not freed. Registering a name again returns
    // the same format id, which is how the page finds the data: the name must match the program's
    // exactly.
    SetClipboardData(RegisterClipboardFormatA("VornPrereq"), block);
    CloseClipboard();
}

void click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

bool okEnabled(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, IDOK));
}

// Controls of the Edit Requirement dialog.
constexpr int kTermItem = 104;
constexpr int kTermWindow = 105;
constexpr int kTermCount = 107;
constexpr int kTermItemForm = 121;
constexpr int kTermCountForm = 122;
constexpr int kTermOperator = 148;
constexpr int kTermValue = 149;
constexpr int kTermValueBox = 150;

// Makes a new term in the requirement editor: OK waits for the operator a
// value needs and for the window a count needs; "(Current)" names no list.
int makeComparisonTerm(HWND editor, std::vector<std::string>& shown) {
    shown.push_back(windowText(GetDlgItem(editor, kTermWindow))); // the item's category
    shown.push_back(okEnabled(editor) ? "ok" : "no ok");
    // The states collected here are compared by position with the list in the test that calls
    // this, so an added or moved push_back has to be matched there.
    SetDlgItemTextA(editor, kTermItem, "Riding");
    click(editor, kTermValueBox);
    SetDlgItemTextA(editor, kTermValue, "3");
    shown.push_back(okEnabled(editor) ? "ok" : "no ok"); // no operator yet
    // Setting the selection by message raises no CBN_SELCHANGE, so the notice is sent by hand or
    // the editor would not look at the operator. Row 3 is the one that yields ">=" in the finished
    // term.
    SendMessageA(GetDlgItem(editor, kTermOperator), CB_SETCURSEL, 3, 0);
    notifyDialog(editor, kTermOperator, CBN_SELCHANGE);
    shown.push_back(okEnabled(editor) ? "ok" : "no ok");
    // In the count form the item field is switched off and the window becomes the required entry,
    // so clearing it takes OK away although the count is filled in.
    click(editor, kTermCountForm);
    SetDlgItemTextA(editor, kTermCount, "2");
    SetDlgItemTextA(editor, kTermWindow, "");
    notifyDialog(editor, kTermWindow, CBN_EDITCHANGE);
    shown.push_back(okEnabled(editor) ? "ok" : "no ok"); // a count needs a window
    shown.push_back(IsWindowEnabled(GetDlgItem(editor, kTermItem)) ? "item" : "no item");
    // Back in the item form the term is still Riding with its operator and value: the detour
    // through the count form must not lose them.
    click(editor, kTermItemForm);
    SetDlgItemTextA(editor, kTermWindow, "(Current)");
    notifyDialog(editor, kTermWindow, CBN_EDITCHANGE);
    shown.push_back(okEnabled(editor) ? "ok" : "no ok");
    return IDOK;
}

// Takes the first record of a sibling chain, not the parent: topLevel for the categories,
// firstChild for the contents of a sublist. Only this one level is searched, by the full name. An
// empty chain or an unknown name gives null.
const ItemRecord* findChild(const ItemRecord* first, const char* name) {
    for (const ItemRecord* item = first; item; item = item->next.get())
        if (textOrEmpty(item->name) == name)
            return item;
    return nullptr;
}

TEST_F(DataSheetWindowTest, NewItemFromThePropertySheetIsSavedAndReadBack) {
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    // Gear is selected but still closed, and the state of the menu command depends on both.
    SendMessageA(tree(window), LB_SETCURSEL, 0, 0);
    EXPECT_FALSE(enabled(IDM_NEW_ITEM)); // a closed category takes no item
    openSublistAt(window, 0);
    EXPECT_TRUE(enabled(IDM_NEW_ITEM));

    std::string caption;
    std::vector<std::string> refusals;
    std::vector<std::string> requirementLines;
    std::vector<std::string> editorStates;
    std::vector<std::string> optionRows;
    std::vector<std::string> startCategories;
    // The whole sheet is worked through inside one probe, and what its pages show is copied into
    // the strings above. They are checked after the sheet has closed, when its controls no longer
    // exist.
    answerDialogs(
        [&] { send(window, IDM_NEW_ITEM); }, {[&](HWND sheet) {
            caption = windowText(sheet);
            HWND basic = showPage(sheet, kBasicPage);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(basic, 119))); // original name
            SetDlgItemTextA(basic, 101, "Tent");
            // The cost field takes an expression; the item read back at the end costs 6.
            SetDlgItemTextA(basic, 114, "3*2");
            putRequirementOnClipboard(sheet, "!Skills:Riding");
            HWND requirements = showPage(sheet, kRequirementsPage);
            // Paste, Or, Paste and New build four lines: the term, the separator, the term again
            // and the new comparison. In the stored text the bar comes from the separator and the
            // semicolon joins the last two terms.
            pressButton(requirements, 106); // Paste
            pressButton(requirements, 108); // Or
            pressButton(requirements, 106);
            answerDialogs([&] { pressButton(requirements, 101); }, // New
                          {[&](HWND editor) { return makeComparisonTerm(editor, editorStates); }});
            // Picks the first of the two pasted terms. After the edit it names Swimming while the
            // one behind the separator still names Riding, so the two lines are independent.
            SendMessageA(GetDlgItem(requirements, 100), LB_SETCURSEL, 0, 0);
            answerDialogs([&] { pressButton(requirements, 102); }, // Edit
                          {[&](HWND editor) {
                              // The editor opens filled from the term being edited, so its window
                              // field reads "Skills" here and not the item's category as for a new
                              // term.
                              editorStates.push_back(windowText(GetDlgItem(editor, kTermWindow)));
                              SetDlgItemTextA(editor, kTermItem, "Swimming");
                              return IDOK;
                          }});
            requirementLines = listBoxLines(requirements, 100);
            HWND options = showPage(sheet, kOptionsPage);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(options, 207))); // Edit without options
            // New brings up two dialogs in turn, the choice of kind and then the option editor,
            // and so needs two probes.
            answerDialogs([&] { pressButton(options, 202); },        // New
                          {[&](HWND chooser) {
                               EXPECT_EQ(GetDlgItem(chooser, 108), nullptr); // no List choice
                               click(chooser, 104);                          // Addition
                               return IDOK;
                           },
                           [&](HWND editor) {
                               SetDlgItemTextA(editor, IDC_OPTEDIT_NAME, "Sturdy");
                               SetDlgItemTextA(editor, IDC_OPTEDIT_VALUE, "+2");
                               return IDOK;
                           }});
            pressButton(options, 206); // Copy
            pressButton(options, 205); // Paste: after the copied row, selected
            // The pasted row is the selected one, so the edit applies to the copy; "Sturdy: +2"
            // has to remain unchanged in the first row.
            answerDialogs([&] { pressButton(options, 207); }, // Edit
                          {[&](HWND editor) {
                              SetDlgItemTextA(editor, IDC_OPTEDIT_NAME, "Light");
                              // A third level of nesting: from the property sheet to the option
                              // editor to the dialog that changes the option's kind. Its probe
                              // replaces the addition by a list with two labels.
                              answerDialogs([&] { pressButton(editor, IDC_OPTEDIT_CHANGE); },
                                            {[&](HWND types) {
                                                click(types, 102); // List
                                                for (const char* label : {"+1", "+3"}) {
                                                    SetDlgItemTextA(types, 110, label);
                                                    pressButton(types, 123); // Add
                                                }
                                                return IDOK;
                                            }});
                              return IDOK;
                          }});
            optionRows = listBoxLines(options, 201);
            // Made inside Gear, the item starts in that category.
            HWND categories = showPage(sheet, kCategoriesPage);
            startCategories = listBoxLines(categories, 101);
            // This is one category whose name contains the character that separates categories. It
            // is stored with a backslash before the semicolon, so that "Gear;Camp\;Shelter" still
            // reads as two entries and not three.
            SetDlgItemTextA(categories, 104, "Camp;Shelter");
            pressButton(categories, 102);
            // Two entries before the marker and one after cannot be stored.
            HWND adjustments = showPage(sheet, kAdjustmentsPage);
            for (const char* entry : {"might+1", "wits+1"}) {
                SetDlgItemTextA(adjustments, 104, entry);
                pressButton(adjustments, 102);
            }
            // Adds the --REVERSE-- marker behind the two entries, so the next entry added counts
            // as one after it.
            pressButton(adjustments, 108);
            SetDlgItemTextA(adjustments, 104, "might-1");
            pressButton(adjustments, 102);
            // Leaving the page is what triggers its check. The move to the Basic page is refused
            // with one message, and the Adjustments page stays open.
            showPage(sheet, kBasicPage);
            refusals = messages.texts();
            // The refusal is copied and then cleared, so that the check after saving sees only
            // what the saving itself reports.
            messages.clear();
            pressButton(adjustments, 103); // the entry after the marker goes
            pressButton(adjustments, 103); // and the marker
            return IDOK;
        }});
    EXPECT_EQ(caption, "Edit Properties: Untitled");
    EXPECT_EQ(startCategories, std::vector<std::string>{"Gear"});
    ASSERT_EQ(requirementLines.size(), 4u);
    EXPECT_EQ(requirementLines[1], "--- OR ---");
    EXPECT_EQ(requirementLines[3], "Riding >= 3"); // the value entered, not 0
    EXPECT_EQ(optionRows, (std::vector<std::string>{"Sturdy: +2", "Light: +1;+3"}));
    // The first seven entries come from makeComparisonTerm, in the order of its steps, and the
    // last from editing the pasted term.
    EXPECT_EQ(editorStates, (std::vector<std::string>{"Gear", "no ok", "no ok", "ok", "no ok",
                                                      "no item", "ok", "Skills"}));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].rfind("The number of entries before the --REVERSE--", 0), 0u);
    EXPECT_NE(std::find(lines(window).begin(), lines(window).end(), "  Tent"), lines(window).end());

    send(window, IDM_SAVE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    DataSheetDocument readBack;
    // Parses the saved text into a document of its own, so the checks below see what reached the
    // file and not what the window holds in memory.
    ASSERT_TRUE(readDataSheetForEditing(readBack, readFile(folder + "\\emberfall_gear.cds")));
    const ItemRecord* tent = findChild(readBack.topLevel.get(), "Gear");
    ASSERT_NE(tent, nullptr);
    tent = findChild(tent->firstChild.get(), "Tent");
    ASSERT_NE(tent, nullptr);
    EXPECT_EQ(tent->cost, 6);
    EXPECT_EQ(textOrEmpty(tent->category), "Gear;Camp\\;Shelter");
    EXPECT_EQ(textOrEmpty(tent->extras().adjustments), "might+1;wits+1");
    EXPECT_EQ(textOrEmpty(tent->requirement), "!Skills:Swimming|!Skills:Riding;Riding>=3");
    std::vector<std::string> options;
    // Options form a chain like the items do. Their order counts here: the copy follows the row it
    // was copied from.
    for (const OptionRecord* option = tent->extras().options.get(); option;
         option = option->next.get())
        options.push_back(std::to_string(option->kind) + " " + textOrEmpty(option->name) + " " +
                          textOrEmpty(option->value));
    EXPECT_EQ(options, (std::vector<std::string>{"62 Sturdy +2", "62 Light ?:2;+1;+3"}));
}

// A data sheet's item has no sheet to evaluate its comparison values in:
// visiting its Requirements page shows them as written and keeps them.
TEST_F(DataSheetWindowTest, RequirementsPageKeepsComparisonValuesAsWritten) {
    preferences().binary = false;
    // The test needs comparison values that are not plain numbers, so the sample's text is changed
    // before it is opened.
    std::string feats = readFile(std::string(VELL_SAMPLES_DIR) + "/emberfall_feats.cds");
    const std::pair<std::string, std::string> edits[] = {
        {"\"Skills:Swordplay>=3\"", "\"Skills:Swordplay>=might+2\""},
        {"\"#2,Feats:Combat\"", "\"#2,Feats:Combat>=level\""},
    };
    for (const auto& [from, to] : edits) {
        const std::size_t at = feats.find(from);
        // A sample that no longer contains the text stops the test here, before replace is called
        // with a position that does not exist.
        ASSERT_NE(at, std::string::npos) << from;
        feats.replace(at, from.size(), to);
    }
    // Because the contents differ from the sample, openCopy cannot be used and the backup's name
    // is registered by hand.
    std::string path = place("emberfall_feats.cds", feats);
    written.push_back("emberfall_feats.bak");
    HWND window = nullptr;
    openFileByType(frame, path, "emberfall_feats.cds", window);
    pumpMessages();
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    openSublistAt(window, 0);

    std::vector<std::string> shown;
    // Both kinds of term are covered: one item compares a named skill, the other a count of feats.
    for (const char* name : {"  Blade Dancer", "  Veteran"}) {
        SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, name), 0);
        answerDialogs([&] { send(window, IDM_MODIFY_ITEM); }, {[&](HWND sheet) {
                          // Showing the page makes it turn the requirement into lines. Leaving it
                          // and confirming with OK sends those lines back to the item, which is
                          // the road on which a value could get evaluated and lost.
                          HWND requirements = showPage(sheet, kRequirementsPage);
                          for (const std::string& line : listBoxLines(requirements, 100))
                              shown.push_back(line);
                          showPage(sheet, kBasicPage);
                          return IDOK;
                      }});
    }
    // The display differs from the stored form, "#2,Feats:Combat" becoming "2 Combat Feats", but
    // the text after the operator is the same in both.
    EXPECT_EQ(shown, (std::vector<std::string>{"Skills: Swordplay >= might+2",
                                               "2 Combat Feats >= level"}));
    send(window, IDM_SAVE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    DataSheetDocument readBack;
    ASSERT_TRUE(readDataSheetForEditing(readBack, readFile(path)));
    const ItemRecord* category = findChild(readBack.topLevel.get(), "Feats");
    ASSERT_NE(category, nullptr);
    const ItemRecord* dancer = findChild(category->firstChild.get(), "Blade Dancer");
    const ItemRecord* veteran = findChild(category->firstChild.get(), "Veteran");
    ASSERT_TRUE(dancer && veteran);
    EXPECT_EQ(textOrEmpty(dancer->requirement), "Skills:Swordplay>=might+2");
    EXPECT_EQ(textOrEmpty(veteran->requirement), "#2,Feats:Combat>=level");
}

TEST_F(DataSheetWindowTest, ModifiedItemMovesToItsSortedPlaceAndCancelChangesNothing) {
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    openSublistAt(window, 0);
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Bedroll"), 0);
    // The name is changed before Cancel, so a sheet that wrote into the item directly would be
    // found out by the missing Bedroll line.
    answerDialogs([&] { send(window, IDM_MODIFY_ITEM); }, {[&](HWND sheet) {
                      SetDlgItemTextA(showPage(sheet, kBasicPage), 101, "Tent");
                      return IDCANCEL;
                  }});
    EXPECT_NE(lineOf(window, "  Bedroll"), -1);
    SendMessageA(window, WM_CLOSE, 0, 0); // not modified: no question
    pumpMessages();
    ASSERT_FALSE(IsWindow(window));

    // The same file name again: the first window is closed by now and its copy is overwritten with
    // the sample.
    window = openCopy("emberfall_gear.cds");
    openSublistAt(window, 0);
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Bedroll"), 0);
    answerDialogs([&] { send(window, IDM_MODIFY_ITEM); }, {[&](HWND sheet) {
                      SetDlgItemTextA(showPage(sheet, kBasicPage), 101, "Tent");
                      return IDOK;
                  }});
    // Inserted by name: before the first sibling whose name sorts after it.
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Gear", "  Tent", "  Weapons", "  Rope",
                                                       "  Lantern", "  Fishing Kit"}));
    // The selection follows the renamed item from the third line under Gear to the first.
    EXPECT_EQ(SendMessageA(tree(window), LB_GETCURSEL, 0, 0), 1);
    // This time there is a change to lose, so closing asks. No discards it and lets the window
    // close.
    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_EQ(messages.texts().size(), 1u); // the save question
}

// The pages of flags and of text fields show the item's and keep what is
// changed on them: the item opened again shows the changes.
TEST_F(DataSheetWindowTest, FlagAndTextFieldPagesKeepTheirChanges) {
    constexpr int kExcludedBox = 118;
    constexpr int kCostFormulaEdit = 106;
    constexpr int kScriptEdit = 154;
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    openSublistAt(window, 0);
    std::vector<std::string> shown;
    // Appends three strings per call: the flag, the cost formula and the script. The first visit
    // fills entries 0 to 2 and the second 3 to 5. The pages are shown one after the other, since a
    // page's fields exist only once it has been shown.
    const auto showFields = [&](HWND sheet) {
        shown.push_back(IsDlgButtonChecked(showPage(sheet, kFlagsPage), kExcludedBox) == BST_CHECKED
                            ? "excluded"
                            : "included");
        shown.push_back(
            windowText(GetDlgItem(showPage(sheet, kExpressionsPage), kCostFormulaEdit)));
        shown.push_back(windowText(GetDlgItem(showPage(sheet, kAutomationPage), kScriptEdit)));
    };
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Bedroll"), 0);
    answerDialogs([&] { send(window, IDM_MODIFY_ITEM); }, {[&](HWND sheet) {
                      showFields(sheet);
                      // A click toggles the box, so this sets the flag only because the item
                      // starts out included, which the first entry of shown confirms.
                      click(showPage(sheet, kFlagsPage), kExcludedBox);
                      SetDlgItemTextA(showPage(sheet, kExpressionsPage), kCostFormulaEdit,
                                      "coinWeight*100");
                      SetDlgItemTextA(showPage(sheet, kAutomationPage), kScriptEdit, "x = 1;");
                      showPage(sheet, kBasicPage);
                      return IDOK;
                  }});
    // The line is looked up by name again, as confirming the sheet can move the item.
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Bedroll"), 0);
    answerDialogs([&] { send(window, IDM_MODIFY_ITEM); }, {[&](HWND sheet) {
                      showFields(sheet);
                      return IDCANCEL;
                  }});
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], "included");
    EXPECT_EQ(shown[2], "");
    // Only the entries of the second visit are compared here; they must equal what was typed
    // during the first.
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.end()),
              (std::vector<std::string>{"excluded", "coinWeight*100", "x = 1;"}));
    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
}

// The Basic page's Notes... button edits the notes of the item; they are
// the document's once the sheet is confirmed, and saved with it.
TEST_F(DataSheetWindowTest, NotesButtonEditsTheItemsNotes) {
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    openSublistAt(window, 0);
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Bedroll"), 0);
    std::string notesCaption;
    answerDialogs([&] { send(window, IDM_MODIFY_ITEM); }, {[&](HWND sheet) {
                      HWND basic = showPage(sheet, kBasicPage);
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(basic, 126)));
                      // The notes dialog opens on top of the property sheet and is answered by a
                      // nested call. Its OK hands the text to the sheet, and the sheet's own OK,
                      // returned below, hands it to the item.
                      answerDialogs([&] { pressButton(basic, 126); }, {[&](HWND notes) {
                                        notesCaption = windowText(notes);
                                        SetDlgItemTextA(notes, IDC_ITEM_NOTES_TEXT,
                                                        "Rolls up small.");
                                        return IDOK;
                                    }});
                      return IDOK;
                  }});
    EXPECT_EQ(notesCaption, "Bedroll");
    // Reads the record behind the line, before any save, so a failure here lies with the dialogs
    // and one further down with the writing.
    const ItemRecord* bedroll = lineItem(window, lineOf(window, "  Bedroll"));
    ASSERT_NE(bedroll, nullptr);
    EXPECT_EQ(textOrEmpty(bedroll->notes), "Rolls up small.");
    send(window, IDM_SAVE);
    EXPECT_NE(readFile(folder + "\\emberfall_gear.cds").find("Rolls up small."), std::string::npos);
    SendMessageA(window, WM_CLOSE, 0, 0); // saved: no question
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DataSheetWindowTest, CutCopyAndPasteMoveEntriesBetweenSublists) {
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    openSublistAt(window, 0);
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Rope"), 0);
    send(window, IDM_CUT);
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Gear", "  Weapons", "  Bedroll",
                                                       "  Lantern", "  Fishing Kit"}));
    // Weapons is now open and selected, so the paste goes inside it and not beside it, and Rope
    // takes its place by name between Dagger and Short Sword.
    openSublistAt(window, 1);
    send(window, IDM_PASTE);
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Gear", "  Weapons", "    Dagger",
                                                       "    Rope", "    Short Sword", "    Sling",
                                                       "  Bedroll", "  Lantern", "  Fishing Kit"}));

    // An item cannot stand at the top level; a sublist starts a category there.
    openSublistAt(window, 0);
    ASSERT_EQ(lines(window), std::vector<std::string>{"Gear"});
    EXPECT_FALSE(enabled(IDM_PASTE));
    // The command is sent although the menu has it disabled, to show that the command itself
    // refuses too.
    send(window, IDM_PASTE);
    EXPECT_EQ(lines(window), std::vector<std::string>{"Gear"});
    openSublistAt(window, 0);
    SendMessageA(tree(window), LB_SETCURSEL, 1, 0); // Weapons
    send(window, IDM_COPY);
    // Closing Gear again brings the selection back to the top level, and with a sublist on the
    // clipboard the same paste is now allowed.
    openSublistAt(window, 0);
    EXPECT_TRUE(enabled(IDM_PASTE));
    send(window, IDM_PASTE);
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Gear", "Weapons"}));
    openSublistAt(window, 1);
    // Two categories and the four items of the new one make six lines. Rope is among them because
    // it was pasted into Weapons before that was copied.
    EXPECT_EQ(lines(window).size(), 6u); // Dagger, Rope, Short Sword and Sling came along
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
}

// A new sublist at the top level starts a category; one named as a sibling
// sublist merges into it.
TEST_F(DataSheetWindowTest, NewSublistsTakeTheirSortedPlaceOrMerge) {
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    // Where the sublist goes depends on the line selected when this is called: beside a closed
    // one, at its level.
    const auto newSublist = [&](const char* name) {
        answerDialogs([&] { send(window, IDM_NEW_SUBLIST); }, {[&](HWND dialog) {
                          SetDlgItemTextA(dialog, 101, name);
                          return IDOK;
                      }});
    };
    newSublist("Armour");
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Armour", "Gear"}));
    openSublistAt(window, 1);
    SendMessageA(tree(window), LB_SETCURSEL, lineOf(window, "  Weapons"), 0);
    // The selected Weapons is closed, so the new sublist would stand beside it. Having the same
    // name it is merged, and the tree still shows a single Weapons line.
    newSublist("Weapons");
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Armour", "Gear", "  Weapons", "  Rope",
                                                       "  Bedroll", "  Lantern", "  Fishing Kit"}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
}

// Controls of the Data Sheet Options dialog.
constexpr int kOptionsCopy = 100;
constexpr int kOptionsDelete = 102;
constexpr int kOptionsTree = 103;
constexpr int kOptionsNew = 104;
constexpr int kOptionsPaste = 105;
constexpr int kOptionsOpen = 106;

// The rows of the option tree: names indented by two spaces per depth.
std::vector<std::string> optionTreeRows(HWND dialog) {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dialog, kOptionsTree);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        // As with the items, a line's data is a pointer to the node, which the dialog's tree owns.
        // A folder and an option keep their names in different members, hence the choice below.
        const auto* node =
            reinterpret_cast<const OptionTreeNode*>(SendMessageA(list, LB_GETITEMDATA, row, 0));
        rows.push_back(std::string(2 * optionNodeDepth(*node), ' ') +
                       textOrEmpty(node->isFolder() ? node->folderName : node->option.name));
    }
    return rows;
}

// Sets the selection without a notice to the dialog, so the button pressed next has to read the
// row from the list itself.
void selectOptionRow(HWND dialog, int row) {
    SendMessageA(GetDlgItem(dialog, kOptionsTree), LB_SETCURSEL, row, 0);
}

TEST_F(DataSheetWindowTest, OptionsDialogEditsTheMasterOptionTree) {
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(enabled(IDM_DATA_SHEET_OPTIONS));
    std::vector<std::vector<std::string>> shown;
    bool pasteEnabled = false;
    // Each step ends by adding a picture of the rows to shown, and the sequence is compared in one
    // piece afterwards. The row numbers used in a step refer to the picture before it, so
    // inserting a step means checking those that follow.
    answerDialogs([&] { send(window, IDM_DATA_SHEET_OPTIONS); }, {[&](HWND dialog) {
                      shown.push_back(optionTreeRows(dialog));
                      selectOptionRow(dialog, 0);
                      pressButton(dialog, kOptionsOpen);
                      shown.push_back(optionTreeRows(dialog));
                      // A new folder goes into the selected open folder.
                      answerDialogs([&] { pressButton(dialog, kOptionsNew); }, {[&](HWND chooser) {
                                        click(chooser, 108); // List
                                        SetDlgItemTextA(chooser, 110, "Hardness");
                                        return IDOK;
                                    }});
                      shown.push_back(optionTreeRows(dialog));
                      // A copy pasted on a closed folder goes beside it.
                      selectOptionRow(dialog, 1);
                      // Row 1 is the option Grade and row 2 the closed folder Hardness. The copy
                      // lands beside the folder, sorted in next to the first Grade, and Hardness
                      // moves down to row 3.
                      pressButton(dialog, kOptionsCopy);
                      pasteEnabled = IsWindowEnabled(GetDlgItem(dialog, kOptionsPaste));
                      selectOptionRow(dialog, 2);
                      pressButton(dialog, kOptionsPaste);
                      shown.push_back(optionTreeRows(dialog));
                      // A renamed folder moves to its sorted place.
                      selectOptionRow(dialog, 3);
                      // The dialog's OK button serves as Edit and does not close it. Balance sorts
                      // before Grade, so the folder goes from row 3 to row 1.
                      answerDialogs([&] { pressButton(dialog, IDOK); }, // Edit
                                    {[&](HWND name) {
                                        SetDlgItemTextA(name, 101, "Balance");
                                        return IDOK;
                                    }});
                      shown.push_back(optionTreeRows(dialog));
                      // Row 3 is by now the second Grade, the copy made above.
                      selectOptionRow(dialog, 3);
                      pressButton(dialog, kOptionsDelete);
                      shown.push_back(optionTreeRows(dialog));
                      // A new option, made in the full option editor.
                      selectOptionRow(dialog, 2);
                      // With the option Grade selected the new one goes beside it, inside Quality,
                      // and takes its place by name after it.
                      answerDialogs([&] { pressButton(dialog, kOptionsNew); },
                                    {[&](HWND chooser) {
                                         click(chooser, 104); // Addition
                                         return IDOK;
                                     },
                                     [&](HWND editor) {
                                         SetDlgItemTextA(editor, IDC_OPTEDIT_NAME, "Keen");
                                         SetDlgItemTextA(editor, IDC_OPTEDIT_VALUE, "1");
                                         return IDOK;
                                     }});
                      shown.push_back(optionTreeRows(dialog));
                      // Cancel closes the dialog but takes nothing back: the edits were made on
                      // the document's tree, as the saved file shows further down.
                      return IDCANCEL;
                  }});
    EXPECT_TRUE(pasteEnabled);
    using Rows = std::vector<std::string>;
    EXPECT_EQ(shown, (std::vector<Rows>{
                         {"Quality"},
                         {"Quality", "  Grade"},
                         {"Quality", "  Grade", "  Hardness"},
                         {"Quality", "  Grade", "  Grade", "  Hardness"},
                         {"Quality", "  Balance", "  Grade", "  Grade"},
                         {"Quality", "  Balance", "  Grade"},
                         {"Quality", "  Balance", "  Grade", "  Keen"},
                     }));
    // Opened again, every folder is closed.
    answerDialogs([&] { send(window, IDM_DATA_SHEET_OPTIONS); }, {[&](HWND dialog) {
                      shown.push_back(optionTreeRows(dialog));
                      return IDCANCEL;
                  }});
    EXPECT_EQ(shown.back(), Rows{"Quality"});

    send(window, IDM_SAVE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    DataSheetDocument readBack;
    ASSERT_TRUE(readDataSheetForEditing(readBack, readFile(folder + "\\emberfall_gear.cds")));
    // The option tree belongs to the game system of the data sheet. Folders lead to their contents
    // through firstChild and to their neighbours through next.
    const OptionTreeNode* quality = readBack.record.gameSystem->optionDefinitions.get();
    ASSERT_NE(quality, nullptr);
    ASSERT_TRUE(quality->isFolder());
    const OptionTreeNode* balance = quality->firstChild.get();
    ASSERT_NE(balance, nullptr);
    EXPECT_TRUE(balance->isFolder());
    EXPECT_EQ(textOrEmpty(balance->folderName), "Balance");
    ASSERT_NE(balance->next, nullptr);
    EXPECT_EQ(textOrEmpty(balance->next->option.name), "Grade");
    // The copy was deleted and the option that remains still has the value from the sample.
    EXPECT_EQ(textOrEmpty(balance->next->option.value), "Fine");
    const OptionTreeNode* keen = balance->next->next.get();
    ASSERT_NE(keen, nullptr);
    EXPECT_EQ(keen->option.kind, kOptionAdd);
    // The editor was given "1"; an addition is stored with its sign.
    EXPECT_EQ(textOrEmpty(keen->option.value), "+1");
}

// Controls of the automatic-item directive editor.
constexpr int kAutomaticItemsPage = 8;
constexpr int kDirectiveKinds = 100;
constexpr int kDirectiveCategory = 200;
constexpr int kDirectiveName = 201;
constexpr int kDirectiveAddAs = 202;
constexpr int kDirectiveValue = 203;
constexpr int kDirectiveTitle = 205;
constexpr int kDirectiveFrom = 206;
constexpr int kDirectiveTo = 207;
constexpr int kDirectiveAddEntry = 209;

// LB_GETCURSEL gives -1 when nothing is selected; that becomes an empty string, as the row is used
// as an index otherwise.
std::string selectedKind(HWND editor) {
    HWND list = GetDlgItem(editor, kDirectiveKinds);
    const auto row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return row < 0 ? std::string() : listBoxLines(editor, kDirectiveKinds)[row];
}

// A start of -1 searches the list from its first row, and the exact search keeps "Choose Items"
// from matching "Choose Items by Cost". The notice is sent by hand because setting the selection
// raises none, and the editor changes its panel on that notice. An unknown name clears the
// selection.
void chooseKind(HWND editor, const char* name) {
    HWND list = GetDlgItem(editor, kDirectiveKinds);
    SendMessageA(list, LB_SETCURSEL,
                 SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(name)), 0);
    notifyDialog(editor, kDirectiveKinds, LBN_SELCHANGE);
}

std::string controlText(HWND dialog, int id) {
    return windowText(GetDlgItem(dialog, id));
}

// The whole road: an item with automatic items made in the directive editor
// is saved, loaded, and offered in Select Item of the sample character.
TEST_F(DataSheetWindowTest, DirectivesFromTheEditorReachTheItemAndTheCharacter) {
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    openSublistAt(window, 0);
    std::vector<std::string> seen;
    std::vector<std::string> entries;
    std::vector<std::string> refusals;
    // Presses one of the page's buttons and answers the single editor it opens. The probe is moved
    // into the list, so a call uses it once.
    const auto editEntry = [&](HWND page, int button, std::function<int(HWND)> probe) {
        answerDialogs([&] { pressButton(page, button); }, {std::move(probe)});
    };
    answerDialogs([&] { send(window, IDM_NEW_ITEM); }, {[&](HWND sheet) {
                      SetDlgItemTextA(showPage(sheet, kBasicPage), 101, "Tent");
                      HWND page = showPage(sheet, kAutomaticItemsPage);
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 102)));  // Add
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 105))); // Change
                      editEntry(page, 102, [&](HWND editor) {
                          seen.push_back(selectedKind(editor)); // an empty entry is an item
                          SetDlgItemTextA(editor, kDirectiveCategory, "Gear");
                          SetDlgItemTextA(editor, kDirectiveName, "Rope");
                          return IDOK;
                      });
                      editEntry(page, 102, [&](HWND editor) {
                          // An option's three fields end up as "?opt:Fast[Speed]=2": its name,
                          // what it is added as in brackets, and the value.
                          chooseKind(editor, "Option");
                          SetDlgItemTextA(editor, kDirectiveName, "Fast");
                          SetDlgItemTextA(editor, kDirectiveAddAs, "Speed");
                          SetDlgItemTextA(editor, kDirectiveValue, "2");
                          return IDOK;
                      });
                      editEntry(page, 102, [&](HWND editor) {
                          chooseKind(editor, "Choose Items");
                          SetDlgItemTextA(editor, kDirectiveTitle, "Pick");
                          SetDlgItemTextA(editor, kDirectiveFrom, "1");
                          SetDlgItemTextA(editor, kDirectiveTo, "3");
                          for (const char* name : {"Rope", "Lantern"}) {
                              SetDlgItemTextA(editor, kDirectiveName, name);
                              pressButton(editor, kDirectiveAddEntry);
                          }
                          pressButton(editor, IDOK); // two entries for up to three
                          // The button was pressed by a message that returns at once, so the
                          // refusal is already recorded and the editor is still open for the
                          // following steps.
                          refusals = messages.texts();
                          // Kinds that share a panel keep the entries, not the title.
                          chooseKind(editor, "Choose Items by Cost");
                          seen.push_back(controlText(editor, kDirectiveTitle));
                          seen.push_back(std::to_string(listBoxLines(editor, 208).size()));
                          // The title was emptied by the change of kind and is typed again. With
                          // Bedroll there are three entries, enough for the maximum, and OK now
                          // goes through.
                          SetDlgItemTextA(editor, kDirectiveTitle, "Pick");
                          SetDlgItemTextA(editor, kDirectiveName, "Bedroll");
                          pressButton(editor, kDirectiveAddEntry);
                          return IDOK;
                      });
                      // Change loads the entry into its kind's panel.
                      SendMessageA(GetDlgItem(page, 101), LB_SETCURSEL, 0, 0);
                      // The first entry was made as Gear with the name Rope. Adding a value turns
                      // "Gear:Rope" into "Gear:Rope=2" in the same place.
                      editEntry(page, 105, [&](HWND editor) {
                          seen.push_back(selectedKind(editor));
                          seen.push_back(controlText(editor, kDirectiveCategory) + ":" +
                                         controlText(editor, kDirectiveName));
                          SetDlgItemTextA(editor, kDirectiveValue, "2");
                          return IDOK;
                      });
                      // Switching between kinds of one panel keeps the typed value.
                      editEntry(page, 102, [&](HWND editor) {
                          chooseKind(editor, "Add Category");
                          // Typed under one kind and confirmed under another: the entry that
                          // results is "?adj:Skills", at index 1 behind the one just changed.
                          SetDlgItemTextA(editor, kDirectiveValue, "Skills");
                          chooseKind(editor, "Add Adjustment");
                          return IDOK;
                      });
                      SendMessageA(GetDlgItem(page, 101), LB_SETCURSEL, 1, 0);
                      editEntry(page, 105, [&](HWND editor) {
                          seen.push_back(selectedKind(editor));
                          // The editor is cancelled after this, so "Nothing" must not turn up
                          // among the entries.
                          SetDlgItemTextA(editor, kDirectiveValue, "Nothing");
                          return IDCANCEL;
                      });
                      entries = listBoxLines(page, 101);
                      return IDOK;
                  }});
    EXPECT_EQ(seen, (std::vector<std::string>{"<item>", "", "2", "<item>", "Gear:Rope",
                                              "Add Adjustment"}));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "There must be at least as many items available as the minimum (1) "
                           "and maximum (3) item counts.");
    const std::vector<std::string> expected{"Gear:Rope=2", "?adj:Skills", "?opt:Fast[Speed]=2",
                                            "?cchoose:Pick,Rope,Bedroll,Lantern"};
    EXPECT_EQ(entries, expected);

    send(window, IDM_SAVE);
    // The messages are not cleared after the refusal, so a count of one shows that the save
    // reported nothing.
    EXPECT_EQ(messages.texts().size(), 1u); // only the refusal
    DataSheetDocument readBack;
    ASSERT_TRUE(readDataSheetForEditing(readBack, readFile(folder + "\\emberfall_gear.cds")));
    const ItemRecord* tent =
        findChild(findChild(readBack.topLevel.get(), "Gear")->firstChild.get(), "Tent");
    ASSERT_NE(tent, nullptr);
    // In the item the entries are joined by semicolons, in the order of the list.
    EXPECT_EQ(textOrEmpty(tent->extras().autoItems),
              "Gear:Rope=2;?adj:Skills;?opt:Fast[Speed]=2;?cchoose:Pick,Rope,Bedroll,Lantern");

    // Loaded from here, the data sheet serves the sample character, which
    // names it.
    send(window, IDM_LOAD_THIS_DATA_SHEET);
    HWND character = nullptr;
    std::string characterPath = std::string(VELL_SAMPLES_DIR) + "/tamsin.chr";
    openFileByType(frame, characterPath, "tamsin.chr", character);
    pumpMessages();
    ASSERT_NE(character, nullptr);
    CharacterSheet* sheet = getWindowSheet(character);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->gameSystem, nullptr);
    // Stands in for the request the character's window would make. It only borrows the window, the
    // sheet and the game system, which must therefore last until the dialog has closed.
    SelectItemRequest request;
    request.owner = character;
    request.gameSystem = sheet->gameSystem;
    request.sheet = sheet;
    request.category = findGameSystemCategory(*sheet->gameSystem, "Gear", true);
    ASSERT_NE(request.category, nullptr);
    std::vector<std::string> offered;
    ItemRecord* chosen = nullptr;
    // The dialog is cancelled once its list has been copied, so chosen is not looked at; what
    // matters is that the item is on offer.
    probeModalDialog(
        [&] { return static_cast<INT_PTR>(runSelectItemDialog(request, chosen)); },
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_SELECT_LIST);
            const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
            for (int line = 0; line < count; ++line)
                offered.push_back(textOrEmpty(
                    reinterpret_cast<const ItemRecord*>(SendMessageA(list, LB_GETITEMDATA, line, 0))
                        ->name));
            return IDCANCEL;
        });
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Tent"), offered.end())
        << testing::PrintToString(offered);
    // The character's sheet points to a loaded game system, so its window is closed and the
    // messages are pumped before the game systems are freed.
    SendMessageA(character, WM_CLOSE, 0, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    freeAllGameSystems();
}

TEST_F(DataSheetWindowTest, InfoAndGameSystemDialogsChangeTheDataSheet) {
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(enabled(IDM_DATA_SHEET_INFO));
    std::vector<std::string> refusals;
    answerDialogs([&] { send(window, IDM_DATA_SHEET_INFO); }, {[&](HWND dialog) {
                      SetDlgItemTextA(dialog, 101, "Camp Gear");
                      SetDlgItemTextA(dialog, 100, "(c) The Camp");
                      SetDlgItemTextA(dialog, 104, "65536");
                      // Pressed from inside the probe to see the refusal. The dialog has to
                      // survive it, as the next value is typed into the same field.
                      pressButton(dialog, IDOK);
                      refusals = messages.texts();
                      EXPECT_TRUE(IsWindow(dialog));
                      SetDlgItemTextA(dialog, 104, "40000");
                      return IDOK;
                  }});
    EXPECT_EQ(refusals, std::vector<std::string>{"Level must be less than 65536"});
    EXPECT_TRUE(enabled(IDM_DATA_SHEET_GAME_SYSTEM));
    std::string offeredName;
    // The dialog starts with the name the data sheet has now; the new one is checked in the file,
    // not in the window.
    answerDialogs([&] { send(window, IDM_DATA_SHEET_GAME_SYSTEM); }, {[&](HWND dialog) {
                      offeredName = windowText(GetDlgItem(dialog, 101));
                      SetDlgItemTextA(dialog, 101, "Highmoor");
                      return IDOK;
                  }});
    EXPECT_EQ(offeredName, "Emberfall");
    send(window, IDM_SAVE);
    DataSheetDocument readBack;
    ASSERT_TRUE(readDataSheetForEditing(readBack, readFile(folder + "\\emberfall_gear.cds")));
    EXPECT_EQ(readBack.record.title, "Camp Gear");
    EXPECT_EQ(textOrEmpty(readBack.record.copyright), "(c) The Camp");
    // The level is read back as a signed 16-bit number: 40000 is accepted, being below 65536, but
    // lies above 32767 and so returns as -25536.
    EXPECT_EQ(readBack.record.level, 40000 - 65536);
    EXPECT_EQ(readBack.record.gameSystemName, "Highmoor");
}

std::string selectedName(HWND window) {
    const int line =
        static_cast<int>(SendMessageA(GetDlgItem(window, kTreeListId), LB_GETCURSEL, 0, 0));
    if (line < 0)
        return "<none>";
    return textOrEmpty(reinterpret_cast<const ItemRecord*>(
                           SendMessageA(GetDlgItem(window, kTreeListId), LB_GETITEMDATA, line, 0))
                           ->name);
}

// Search and Change renames an item of a closed sublist, which opens to show
// it; the tree is sorted again and saved. Search Again then walks the finds
// from the selected line without the dialog.
TEST_F(DataSheetWindowTest, SearchAndChangeRenamesAndSearchAgainWalksTheFinds) {
    preferences().binary = false;
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(enabled(IDM_SEARCH));
    EXPECT_TRUE(enabled(IDM_SEARCH_AGAIN));
    std::vector<std::string> shown;
    answerDialogs([&] { send(window, IDM_SEARCH); }, {[&](HWND dialog) {
                      click(dialog, IDC_SEARCH_REPLACE);
                      // The field's constant doubles as the row of the combo box, so the box has
                      // to list the fields in the order of the constants. The notice must follow,
                      // as the selection set by message raises none.
                      SendDlgItemMessageA(dialog, IDC_SEARCH_FIELD, CB_SETCURSEL, kFieldName, 0);
                      notifyDialog(dialog, IDC_SEARCH_FIELD, CBN_SELCHANGE);
                      SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "Dagger");
                      SetDlgItemTextA(dialog, IDC_SEARCH_NEW_VALUE, "Stiletto");
                      // OK searches and leaves the dialog open; the find is named in the dialog
                      // and selected in the tree, although Weapons was closed until now.
                      click(dialog, IDOK); // Find Next
                      shown.push_back(windowText(GetDlgItem(dialog, IDC_SEARCH_FOUND_ITEM)));
                      shown.push_back(selectedName(window));
                      // Change renames the find and goes straight on to the next one. There is no
                      // other Dagger, which gives "(None found)" and the message checked below.
                      click(dialog, IDC_SEARCH_CHANGE);
                      shown.push_back(windowText(GetDlgItem(dialog, IDC_SEARCH_FOUND_ITEM)));
                      return IDCANCEL;
                  }});
    EXPECT_EQ(shown, (std::vector<std::string>{"Dagger", "Dagger", "(None found)"}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No more matches found."});
    messages.clear();
    const std::vector<std::string> weapons{"  Weapons", "    Short Sword", "    Sling",
                                           "    Stiletto"};
    const std::vector<std::string> all = lines(window);
    const int at = lineOf(window, "  Weapons");
    // Guards the iterator arithmetic below, which would start before the list if Weapons were
    // missing.
    ASSERT_GE(at, 0);
    // Dagger was the first of the three; as Stiletto it has moved behind Sling.
    EXPECT_EQ(std::vector<std::string>(all.begin() + at, all.begin() + at + 4), weapons);
    EXPECT_EQ(selectedName(window), "Stiletto");
    send(window, IDM_SAVE);
    EXPECT_NE(readFile(folder + "\\emberfall_gear.cds").find("Stiletto"), std::string::npos);

    // Only sets what to search for. Field and text remain in the shared search settings after
    // Cancel, and both Search Again and the next opening of the dialog start from them.
    answerDialogs([&] { send(window, IDM_SEARCH); }, {[&](HWND dialog) {
                      SendDlgItemMessageA(dialog, IDC_SEARCH_FIELD, CB_SETCURSEL, kFieldClass, 0);
                      notifyDialog(dialog, IDC_SEARCH_FIELD, CBN_SELCHANGE);
                      SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "blade");
                      return IDCANCEL; // the text is kept for Search Again
                  }});
    // Starts the walk at the top of the tree. Two items match, so the third press wraps round to
    // the first of them.
    SendMessageA(tree(window), LB_SETCURSEL, 0, 0);
    std::vector<std::string> again;
    for (int press = 0; press < 3; ++press) {
        send(window, IDM_SEARCH_AGAIN);
        again.push_back(selectedName(window));
    }
    EXPECT_EQ(again, (std::vector<std::string>{"Short Sword", "Stiletto", "Short Sword"}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    // New makes the option that Add then gives every find.
    std::string held;
    answerDialogs([&] { send(window, IDM_SEARCH); }, {[&](HWND dialog) {
                      click(dialog, IDC_SEARCH_ADD);
                      HWND targets = GetDlgItem(dialog, IDC_SEARCH_TARGET);
                      // Picks the last row, whatever the number of targets; it is the one for
                      // which the New button makes an option.
                      SendMessageA(targets, CB_SETCURSEL,
                                   SendMessageA(targets, CB_GETCOUNT, 0, 0) - 1, 0);
                      notifyDialog(dialog, IDC_SEARCH_TARGET, CBN_SELCHANGE);
                      // The same two dialogs as on the Options page, a choice of kind and the
                      // editor, here answered from within the search dialog.
                      answerDialogs([&] { click(dialog, IDC_SEARCH_NEW_OPTION); },
                                    {[&](HWND chooser) {
                                         click(chooser, 104); // Addition
                                         return IDOK;
                                     },
                                     [&](HWND editor) {
                                         SetDlgItemTextA(editor, IDC_OPTEDIT_NAME, "Worn");
                                         SetDlgItemTextA(editor, IDC_OPTEDIT_VALUE, "-1");
                                         return IDOK;
                                     }});
                      held = windowText(GetDlgItem(dialog, IDC_SEARCH_NEW_VALUE));
                      click(dialog, IDOK);
                      // Works on the finds of the class "blade", still set from the search before,
                      // hence two changes and not one for each item of the sheet.
                      click(dialog, IDC_SEARCH_CHANGE_ALL);
                      return IDCANCEL;
                  }});
    EXPECT_NE(held.find("Worn"), std::string::npos) << held;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"2 change(s) made."});
    for (const char* name : {"    Short Sword", "    Stiletto"}) {
        const ItemRecord* blade = lineItem(window, lineOf(window, name));
        int worn = 0;
        for (const OptionRecord* option = blade->extras().options.get(); option;
             option = option->next.get())
            worn += textOrEmpty(option->name) == "Worn";
        EXPECT_EQ(worn, 1) << name;
    }
    // The search settings are shared by the whole program and outlive the window, so they are put
    // back for the tests that follow.
    searchSettings() = SearchSettings{};
}

// A renamed item takes its sorted place while the dialog is still open.
TEST_F(DataSheetWindowTest, SearchAndChangeSortsARenamedItemIntoPlaceAtOnce) {
    HWND window = openCopy("emberfall_skills.cds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    // The category is opened first, as lines() shows only items of open sublists.
    openSublistAt(window, lineOf(window, "Skills"));
    std::vector<std::string> afterChange;
    answerDialogs([&] { send(window, IDM_SEARCH); }, {[&](HWND dialog) {
                      click(dialog, IDC_SEARCH_REPLACE);
                      SendDlgItemMessageA(dialog, IDC_SEARCH_FIELD, CB_SETCURSEL, kFieldName, 0);
                      notifyDialog(dialog, IDC_SEARCH_FIELD, CBN_SELCHANGE);
                      SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "Fishing");
                      SetDlgItemTextA(dialog, IDC_SEARCH_NEW_VALUE, "Angling");
                      click(dialog, IDOK); // Find Next
                      click(dialog, IDC_SEARCH_CHANGE);
                      // Read inside the probe, while the dialog is still open; after it has closed
                      // the tree could have been sorted on the way out.
                      afterChange = lines(window);
                      return IDCANCEL;
                  }});
    // A line that is not there gives the length of the list, which is why its presence is asserted
    // before the two places are compared.
    const auto at = [&](const char* shown) {
        return std::find(afterChange.begin(), afterChange.end(), shown) - afterChange.begin();
    };
    ASSERT_LT(at("  Angling"), static_cast<std::ptrdiff_t>(afterChange.size()))
        << testing::PrintToString(afterChange);
    EXPECT_LT(at("  Angling"), at("  Archery")) << testing::PrintToString(afterChange);
    EXPECT_EQ(selectedName(window), "Angling");
    messages.clear();
    searchSettings() = SearchSettings{};
}

// The frame's own utilities are reached from the data-sheet window and the
// macro data sheet editor, whose menus list them.
// Typing the start of a name selects the next line whose name has it; a
// move of the selection starts the typing over. The status bar says the
// usual while the window is active.
TEST_F(DataSheetWindowTest, TypingSelectsByNameAndTheStatusIsTheUsual) {
    HWND window = openCopy("emberfall_gear.cds");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windowText(shell.statusBar), "Press F1 for help.");
    openSublistAt(window, 0);
    SetFocus(tree(window));
    for (const auto& [typed, line] :
         {std::pair{'r', "  Rope"}, std::pair{'l', "  Lantern"}, std::pair{'a', "  Lantern"},
          std::pair{'f', "  Fishing Kit"}}) {
        // The letters go straight to the list. No name in view begins with "a", so that letter
        // leaves Lantern selected, and the "f" after it still finds its line.
        SendMessageA(tree(window), WM_CHAR, static_cast<WPARAM>(typed), 0);
        pumpMessages();
        EXPECT_EQ(SendMessageA(tree(window), LB_GETCURSEL, 0, 0), lineOf(window, line)) << typed;
    }
    // The earlier "f" is kept although it moved the selection itself, and both letters together
    // match the same line.
    SendMessageA(tree(window), WM_CHAR, 'i', 0); // "fi": still the fishing kit
    EXPECT_EQ(SendMessageA(tree(window), LB_GETCURSEL, 0, 0), lineOf(window, "  Fishing Kit"));
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Either editor, taking the focus, closes the item-selection window it
// covers; closing it puts its file first among the recent files.
TEST_F(DataSheetWindowTest, EditorsCloseACoveredSelectionWindowAndAreRecentWhenClosed) {
    HWND character = open("tamsin.chr");
    ASSERT_NE(character, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(character);
    ASSERT_NE(sheet, nullptr);
    // The same steps for a data sheet and for the macro data sheet editor, which share this
    // behaviour.
    for (const char* sample : {"emberfall_gear.cds", "emberfall_spells.mds"}) {
        SCOPED_TRACE(sample);
        HWND window = openCopy(sample);
        ASSERT_NE(window, nullptr);
        constexpr int kSkills = 1;
        HWND selection = openSelectionWindowFromList(*sheet, kSkills);
        ASSERT_NE(selection, nullptr);

        RECT covered{};
        GetWindowRect(selection, &covered);
        // The rectangle is in screen coordinates, but a child window is placed relative to the MDI
        // client. Passing 2 converts both corners at once.
        MapWindowPoints(nullptr, shell.mdiClient, reinterpret_cast<POINT*>(&covered), 2);
        MoveWindow(window, covered.left, covered.top, covered.right - covered.left,
                   covered.bottom - covered.top, TRUE);
        // The message is sent directly, so the check on covered windows runs whether or not the
        // window really has the keyboard focus at that moment.
        SendMessageA(window, WM_SETFOCUS, 0, 0);
        pumpMessages();
        EXPECT_EQ(selectionWindowHandle(), nullptr);

        // Puts another file at the front first. Only then does finding the sample there afterwards
        // prove that closing the editor moved it.
        addRecentFile(folder + "\\other.chr");
        SendMessageA(window, WM_CLOSE, 0, 0);
        pumpMessages();
        ASSERT_FALSE(IsWindow(window));
        EXPECT_EQ(recentFileList().entries().front(), folder + "\\" + sample);
    }
    closeSelectionWindow();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DataSheetWindowTest, SelectionRulesAndPreferencesOpenFromEditorWindows) {
    // With one game system of preferences loaded, neither command asks which.
    loadGameSystemPreferences(VELL_SAMPLES_DIR);
    for (const char* sample : {"emberfall_gear.cds", "emberfall_spells.mds"}) {
        SCOPED_TRACE(sample);
        HWND window = openCopy(sample);
        ASSERT_NE(window, nullptr);
        std::vector<std::string> captions;
        for (int id : {IDM_SELECTION_RULES, IDM_GAME_SYSTEM_PREFERENCES}) {
            EXPECT_TRUE(enabled(id)) << id;
            // Sent through the frame's command helper and not to the editor window, as these are
            // commands of the frame. The one probe answers the dialog itself; a question about the
            // game system before it would be what the captions show instead.
            answerDialogs([&] { command(id); }, {[&](HWND dialog) {
                              captions.push_back(windowText(dialog));
                              return IDCANCEL;
                          }});
        }
        EXPECT_EQ(captions, (std::vector<std::string>{"Selection Rules for Emberfall",
                                                      "Emberfall Preferences"}));
        SendMessageA(window, WM_CLOSE, 0, 0);
        pumpMessages();
    }
}

} // namespace
