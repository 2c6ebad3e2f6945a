// The macro data sheet editor in the program's frame: the sample opens as a
// tree over a grid and saves back byte for byte; cells are edited in place,
// items and sublists added, a sublist cut and pasted into another category,
// and the saved file opens again as it was left.

#include "core/file_paths.h"
#include "core/file_system.h"
#include "core/source_files.h"
#include "core/ui/global_memory.h"
#include "core/ui/help.h"
#include "core/ui/windows_file_system.h"
#include "datasheets/data_sheet_registry.h"
#include "mds/macro_data_sheet.h"
#include "mds/mds_document.h"
#include "mds/ui/mds_editor.h"
#include "mds/ui/mds_editor_window.h"
#include "resources/resource.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "shell/ui/new_document.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/mds/mds_call_arguments.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"
#include "valuation/ui/option_clipboard.h"

#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The tree and the grid are children of the editor window, but the two cell editors are children
// of the grid, so they have to be looked up there.
constexpr int kTreeId = 1;
constexpr int kGridId = 2;
constexpr int kNameEditId = 3;
constexpr int kArgumentEditId = 4;

// Binary mode keeps the line ends as they are on disk, which the byte-for-byte comparisons need. A
// file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program's frame over real files in a folder below the temp directory. SetUp puts in the
// Windows file system and makes the folder; a test copies a sample there, opens it by path and
// drives the window by messages and commands; TearDown undoes this in the opposite order. Helpers
// that change a selection or press a key pump messages before they return, so that posted work is
// done when the test looks.
class MdsEditorWindowTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        // Swapped before the base class sets the frame up, and kept so that TearDown can put it
        // back.
        previousFiles = &setFileSystem(windowsFileSystem());
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        folder = std::string(directory) + "vell-mds-editor-test";
        CreateDirectoryA(folder.c_str(), nullptr);
        SheetFrameTest::SetUp();
    }

    void TearDown() override {
        // The frame goes first, so that its windows are closed before the files they were opened
        // from are deleted.
        SheetFrameTest::TearDown();
        // A listed name that was not written makes DeleteFileA fail, which is ignored. A file that
        // is not listed stays behind, and RemoveDirectoryA then fails because the folder is not
        // empty.
        for (const std::string& name : written)
            DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
        setFileSystem(*previousFiles);
    }

    std::string copySample(const char* sample, const std::string& as) {
        written.push_back(as);
        const std::string path = folder + "\\" + as;
        // The stream is a temporary that closes at the end of this statement, so the copy is
        // complete on disk before its path is returned.
        std::ofstream(path, std::ios::binary)
            << readFile(std::string(VELL_SAMPLES_DIR) + "/" + sample);
        return path;
    }

    HWND openPath(std::string path, const char* name) {
        HWND opened = nullptr;
        // The window comes back through the last argument. It stays null when nothing was opened,
        // which callers check with the recorded messages as the explanation.
        openFileByType(frame, path, name, opened);
        pumpMessages();
        return opened;
    }

    // A copy of the sample, opened and maximized; its window, or null.
    HWND openMaximizedCopy(const std::string& as) {
        HWND window = openPath(copySample("emberfall_spells.mds", as), as.c_str());
        if (window) {
            // Gives the grid the frame's full width, so that clicks far to the right, such as 650
            // pixels in the typed argument test, fall inside it.
            SendMessageA(shell.mdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(window), 0);
            pumpMessages();
        }
        return window;
    }

    // Looked up at each call and not kept, because a font change replaces the tree with a new
    // window.
    static HWND tree(HWND window) { return GetDlgItem(window, kTreeId); }
    static HWND grid(HWND window) { return GetDlgItem(window, kGridId); }

    static std::string treeItemText(HWND window, HTREEITEM item) {
        char text[128] = "";
        TVITEMA data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        // The text is in chars, so the size in bytes is also the count of characters. A name
        // longer than 127 characters would come back cut.
        data.cchTextMax = sizeof text;
        TreeView_GetItem(tree(window), &data);
        return text;
    }

    // The folder names of the tree, indented by two spaces per level.
    static std::vector<std::string> treeLines(HWND window) {
        std::vector<std::string> lines;
        std::vector<std::pair<HTREEITEM, int>> pending;
        for (HTREEITEM item = TreeView_GetRoot(tree(window)); item;
             item = TreeView_GetNextSibling(tree(window), item))
            pending.emplace_back(item, 0);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            // Copied, not bound by reference: the inserts below can move the vector's storage
            // while item and depth are still in use.
            auto [item, depth] = pending[i];
            lines.push_back(std::string(2 * depth, ' ') + treeItemText(window, item));
            // Children go in directly after their parent, in order, which turns the flat list into
            // the tree read from top to bottom. With Spells, Spell Lore and Relics pending, Spells
            // puts Wards at index 1, ahead of Spell Lore.
            std::size_t at = i + 1;
            for (HTREEITEM child = TreeView_GetChild(tree(window), item); child;
                 child = TreeView_GetNextSibling(tree(window), child))
                pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(at++),
                               {child, depth + 1});
        }
        return lines;
    }

    // Walks the tree with a stack and selects the first folder met with exactly this name. The
    // stack takes the last root first, so among folders of the same name it need not be the
    // topmost. Pumping afterwards lets the grid fill with the folder's rows. A name that is not
    // found fails the test but does not stop it.
    static void selectTreeFolder(HWND window, const std::string& name) {
        std::vector<HTREEITEM> pending;
        for (HTREEITEM item = TreeView_GetRoot(tree(window)); item;
             item = TreeView_GetNextSibling(tree(window), item))
            pending.push_back(item);
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            if (name == treeItemText(window, item)) {
                TreeView_SelectItem(tree(window), item);
                pumpMessages();
                return;
            }
            for (HTREEITEM child = TreeView_GetChild(tree(window), item); child;
                 child = TreeView_GetNextSibling(tree(window), child))
                pending.push_back(child);
        }
        ADD_FAILURE() << "no folder " << name;
    }

    // Each grid row's label.
    static std::vector<std::string> rows(HWND window) {
        // The grid is a list box whose rows carry a pointer to their node as item data. Labels are
        // made from the nodes and not from the painted text, so they show the document as it is
        // now.
        std::vector<std::string> labels;
        const int count = static_cast<int>(SendMessageA(grid(window), LB_GETCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            labels.push_back(getLabel(
                *reinterpret_cast<MdsNode*>(SendMessageA(grid(window), LB_GETITEMDATA, row, 0))));
        return labels;
    }

    // Gives the first row with the label, or -1. The sample's Spells folder has two rows labelled
    // "spell", so asking for "spell" finds the Firebolt call.
    static int rowOf(HWND window, const std::string& label) {
        const std::vector<std::string> all = rows(window);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == label)
                return static_cast<int>(i);
        return -1;
    }

    static void focusGridRow(HWND window, int row) {
        SetFocus(grid(window));
        // LB_SETCURSEL moves the current row without sending the parent a notification. A row of
        // -1 clears the selection.
        SendMessageA(grid(window), LB_SETCURSEL, row, 0);
        pumpMessages();
    }

    static void key(HWND target, int virtualKey) {
        // Sent straight to the window, so no WM_CHAR follows as it would for a key from the
        // keyboard; a handler has to act on the key-down itself.
        SendMessageA(target, WM_KEYDOWN, virtualKey, 0);
        pumpMessages();
    }

    // Types the text into the open cell editor of that id and presses the key.
    static void typeInCell(HWND window, int id, const char* text, int virtualKey) {
        HWND edit = GetDlgItem(grid(window), id);
        // A fatal check in a helper leaves the helper and not the test, so the test runs on after
        // a missing editor.
        ASSERT_NE(edit, nullptr) << "no cell editor " << id;
        SetWindowTextA(edit, text);
        key(edit, virtualKey);
    }

    // Set in SetUp and used in TearDown; null outside that span.
    FileSystem* previousFiles = nullptr;
    std::string folder;
    // File names inside the folder, without a path. A test that saves adds the name of the backup
    // too, since TearDown deletes just what is listed.
    std::vector<std::string> written;
    // Records the messages the program would show. Tests end by comparing its texts with an empty
    // list, so an unexpected complaint fails them even when the rest went well.
    MessageRecorder messages;
};

// Opens a copy, compares tree, rows and column titles with what the sample holds, then saves
// without an edit. Reading and writing must therefore round-trip, line ends and spacing included.
TEST_F(MdsEditorWindowTest, OpensTheSampleAndSavesItUnchangedByteForByte) {
    const std::string path = copySample("emberfall_spells.mds", "spells.mds");
    written.push_back("spells.bak");
    HWND window = openPath(path, "spells.mds");
    // Prints what the program reported, since a null window alone does not tell why the file was
    // refused.
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowClassName(window), kTabbedDataSheetClass);
    EXPECT_EQ(windowText(window), "spells.mds");
    EXPECT_EQ(treeLines(window),
              (std::vector<std::string>{"Spells", "  Wards", "Spell Lore", "  Rituals", "Relics"}));
    // The first category shows, its sublist first.
    EXPECT_EQ(rows(window),
              (std::vector<std::string>{"Wards", "Evocations come first in the list.", "spell",
                                        "spell", "cantrip", "define", "Focus (Staff)",
                                        "comment \"Every spell costs $(SPELLRATE) points "
                                        "per rank.\""}));
    // The header names the arguments of the folder's calls before any row
    // is clicked, though the first row is a sublist.
    HWND header = GetDlgItem(window, kMdsHeaderId);
    std::vector<std::string> titles;
    // The macro's name takes column 0, so the three arguments of a spell call stand in columns 1
    // to 3.
    for (int column = 0; column < 4; ++column) {
        char text[64] = "";
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        Header_GetItem(header, column, &item);
        titles.push_back(text);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Macro", "name", "var", "school"}));
    EXPECT_TRUE(enabled(IDM_SAVE));
    EXPECT_TRUE(enabled(IDM_NEW_ITEM));
    EXPECT_TRUE(enabled(IDM_NEW_CATEGORY));
    command(IDM_SAVE);
    // Compared with the sample in the source tree, because the copy at path is the file that was
    // just written.
    EXPECT_EQ(readFile(path), readFile(std::string(VELL_SAMPLES_DIR) + "/emberfall_spells.mds"));
    command(IDM_CLOSE);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// One long session whose steps build on each other: a cell edit, a new item, an abandoned item, a
// new sublist, a cut and paste, then save, close and reopen. Later row numbers count on the
// earlier steps, so a step moved or removed changes what the ones after it see.
TEST_F(MdsEditorWindowTest, EditsCellsAddsAndMovesNodesAndReopensAsSaved) {
    const std::string path = copySample("emberfall_spells.mds", "edit.mds");
    written.push_back("edit.bak");
    HWND window = openPath(path, "edit.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);

    // A double click in the second column (80 to 200 pixels, as the file
    // says) edits the first argument.
    const int firebolt = rowOf(window, "spell") + 0;
    focusGridRow(window, firebolt);
    RECT box{};
    // The rectangle is in the grid's client coordinates, the same that mouse messages use, so top
    // plus 2 lies inside the row.
    SendMessageA(grid(window), LB_GETITEMRECT, firebolt, reinterpret_cast<LPARAM>(&box));
    SendMessageA(grid(window), WM_LBUTTONDBLCLK, 0, MAKELPARAM(180, box.top + 2));
    pumpMessages();
    // The status bar says what the argument is, and its column holds the
    // names whole.
    EXPECT_EQ(windowText(shell.statusBar), "The spell's name");
    {
        HWND header = FindWindowExA(window, nullptr, WC_HEADERA, nullptr);
        ASSERT_NE(header, nullptr);
        RECT column{};
        Header_GetItemRect(header, 1, &column);
        // Measured in the grid's own font, because the device context starts with the system font
        // and would give another width. The old font is selected back before the context is
        // released.
        HDC dc = GetDC(grid(window));
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(grid(window), WM_GETFONT, 0, 0)));
        SIZE name{};
        GetTextExtentPoint32A(dc, "Emberfall", 9, &name);
        SelectObject(dc, old);
        ReleaseDC(grid(window), dc);
        // The name must fit with more than 4 pixels to spare, so a column of exactly the text's
        // width is not enough.
        EXPECT_GT(column.right - column.left, name.cx + 4);
    }
    typeInCell(window, kArgumentEditId, "Fireball", VK_RETURN);
    EXPECT_EQ(GetDlgItem(grid(window), kArgumentEditId), nullptr);
    EXPECT_TRUE(document.modified);

    // A new item is named, then its arguments follow one by one.
    command(IDM_NEW_ITEM);
    // Enter in the name opens the first argument, Tab moves on to the next one, and Enter in the
    // last closes the editor. The two editors have different ids, so typing into the wrong stage
    // fails in typeInCell.
    typeInCell(window, kNameEditId, "spell", VK_RETURN);
    typeInCell(window, kArgumentEditId, "Frost", VK_TAB);
    typeInCell(window, kArgumentEditId, "frost", VK_TAB);
    typeInCell(window, kArgumentEditId, "Evocation", VK_RETURN);
    // A new item goes directly below the selected row, so it stands one after firebolt.
    const int frost = rowOf(window, "spell") >= 0 ? firebolt + 1 : -1;
    auto* added =
        reinterpret_cast<MdsMacroNode*>(SendMessageA(grid(window), LB_GETITEMDATA, frost, 0));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(argumentsOf(*added), (std::vector<std::string>{"Frost", "frost", "Evocation"}));

    // Esc in the name of a new item takes it away again.
    const auto count = SendMessageA(grid(window), LB_GETCOUNT, 0, 0);
    command(IDM_NEW_ITEM);
    // The row is already in the grid while its name is being typed, hence one more than before;
    // Esc has to remove it and not just close the editor.
    EXPECT_EQ(SendMessageA(grid(window), LB_GETCOUNT, 0, 0), count + 1);
    key(GetDlgItem(grid(window), kNameEditId), VK_ESCAPE);
    EXPECT_EQ(SendMessageA(grid(window), LB_GETCOUNT, 0, 0), count);

    // A new sublist goes before the items and is named "Untitled".
    focusGridRow(window, firebolt);
    command(IDM_NEW_SUBLIST);
    // TRUE ends the label edit and drops what was typed, so the sublist keeps the name it was
    // given when it was made.
    TreeView_EndEditLabelNow(tree(window), TRUE);
    pumpMessages();
    EXPECT_EQ(treeLines(window)[2], "  Untitled");

    // The Wards sublist is cut from Spells and pasted into Spell Lore.
    selectTreeFolder(window, "Spells");
    focusGridRow(window, rowOf(window, "Wards"));
    command(IDM_CUT);
    // Cutting takes the node out at once and does not wait for the paste.
    EXPECT_EQ(rowOf(window, "Wards"), -1);
    selectTreeFolder(window, "Spell Lore");
    // With the focus in the tree, the paste goes into the folder selected there. Wards lands after
    // Rituals, the sublist already in Spell Lore.
    SetFocus(tree(window));
    command(IDM_PASTE);
    EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Spells", "  Untitled", "Spell Lore",
                                                           "  Rituals", "  Wards", "Relics"}));

    command(IDM_SAVE);
    EXPECT_FALSE(document.modified);
    command(IDM_CLOSE);
    // Has to hold before the file is opened again, so that the second window reads it from disk.
    // The document reference above belongs to the closed window and must not be used from here on.
    ASSERT_FALSE(IsWindow(window));

    window = openPath(path, "edit.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Spells", "  Untitled", "Spell Lore",
                                                           "  Rituals", "  Wards", "Relics"}));
    const std::string saved = readFile(path);
    // Tabs part the arguments in the file. The first changed from Firebolt to Fireball while the
    // second, firebolt, stayed, so the edit touched one cell.
    EXPECT_NE(saved.find("$$spell\tFireball\tfirebolt"), std::string::npos);
    EXPECT_NE(saved.find("$$spell\tFrost\tfrost\tEvocation"), std::string::npos);
    command(IDM_CLOSE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Searching and going to a line both end in a selection: a folder in the tree and, for a call, a
// row in the grid. The checks read these two places.
TEST_F(MdsEditorWindowTest, FindsTextAndGoesToALine) {
    const std::string path = copySample("emberfall_spells.mds", "find.mds");
    HWND window = openPath(path, "find.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    const auto selectedFolderName = [&] {
        return treeItemText(window, TreeView_GetSelection(tree(window)));
    };
    // From the tree's folder, in document order.
    probeModalDialog(
        [&] {
            // Does not return until the dialog is answered, so the second function works the
            // dialog meanwhile. The 0 returned afterwards is not looked at.
            command(IDM_SEARCH);
            return 0;
        },
        [&](HWND dialog) {
            // In capitals although the folder is named "Spell Lore": the search ignores case.
            SetDlgItemTextA(dialog, IDC_FIND_TEXT, "LORE");
            return IDOK;
        });
    EXPECT_EQ(selectedFolderName(), "Spell Lore");
    // No parent means a top-level category, so the find stopped at the folder itself and not at
    // something inside it.
    EXPECT_EQ(TreeView_GetParent(tree(window), TreeView_GetSelection(tree(window))), nullptr);
    // Search Again goes on to the lore call inside Rituals.
    command(IDM_SEARCH_AGAIN);
    EXPECT_EQ(selectedFolderName(), "Rituals");
    auto* lore = reinterpret_cast<MdsNode*>(SendMessageA(
        grid(window), LB_GETITEMDATA, SendMessageA(grid(window), LB_GETCURSEL, 0, 0), 0));
    ASSERT_NE(lore, nullptr);
    EXPECT_EQ(getLabel(*lore), "lore");

    // The line of the Firebolt call, as the file has it.
    const std::string bytes = readFile(path);
    // Counts the line ends before the call and adds one, since lines are numbered from 1: text in
    // the very first line has no line end before it and gives 1. Counting '\n' works for both
    // kinds of line end.
    const auto at = bytes.find("$$spell\tFirebolt");
    const int line = static_cast<int>(std::count(bytes.begin(), bytes.begin() + at, '\n')) + 1;
    probeModalDialog(
        [&] {
            command(IDM_GO_TO_LINE);
            return 0;
        },
        [&](HWND dialog) {
            SetDlgItemInt(dialog, 100, line, FALSE);
            return IDOK;
        });
    EXPECT_EQ(selectedFolderName(), "Spells");
    auto* node = reinterpret_cast<MdsMacroNode*>(SendMessageA(
        grid(window), LB_GETITEMDATA, SendMessageA(grid(window), LB_GETCURSEL, 0, 0), 0));
    // The cast above does not check anything, so the kind must be confirmed before texts is read
    // as a macro call's.
    ASSERT_EQ(node->kind, kMdsMacro);
    EXPECT_EQ(node->texts.argument(0), "Firebolt");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Changes a sublist's properties with OK, then opens the same dialog on a category and cancels.
// Control 100 is the sort order box and 101 the field for the pips.
TEST_F(MdsEditorWindowTest, FolderPropertiesSetSortOrderAndRandomPips) {
    const std::string path = copySample("emberfall_spells.mds", "folders.mds");
    HWND window = openPath(path, "folders.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    // The reference is taken before the dialog opens and read after OK, so it shows that the
    // dialog changes the node in place.
    auto& wards = static_cast<MdsFolderNode&>(*document.categories[0]->children[0]);
    selectTreeFolder(window, "Wards");
    SetFocus(tree(window));
    bool pipsEnabled = false;
    std::string pips;
    probeModalDialog(
        [&] {
            command(IDM_NODE_PROPERTIES);
            return 0;
        },
        [&](HWND dialog) {
            pipsEnabled = IsWindowEnabled(GetDlgItem(dialog, 101));
            char text[16] = "";
            GetDlgItemTextA(dialog, 101, text, sizeof text);
            pips = text;
            SendDlgItemMessageA(dialog, 100, CB_SETCURSEL, 0, 0);
            // A negative number is allowed and must arrive as -3, not as 0 or 3.
            SetDlgItemTextA(dialog, 101, "-3");
            return IDOK;
        });
    EXPECT_TRUE(pipsEnabled);
    EXPECT_EQ(pips, "1");
    EXPECT_EQ(wards.sortOrder, 0);
    EXPECT_EQ(wards.rand, -3);
    EXPECT_TRUE(document.modified);

    // A category has no random pips.
    selectTreeFolder(window, "Relics");
    SetFocus(tree(window));
    probeModalDialog(
        [&] {
            command(IDM_NODE_PROPERTIES);
            return 0;
        },
        [&](HWND dialog) {
            pipsEnabled = IsWindowEnabled(GetDlgItem(dialog, 101));
            return IDCANCEL;
        });
    EXPECT_FALSE(pipsEnabled);
    // Cleared because the test leaves without saving, so that the window holds no unsaved change
    // when the frame comes down.
    document.modified = false;
}

// The relic macro's arguments are typed: the school is chosen from its list,
// the adjustment opens the Adjustments page, and cancelling it changes
// nothing.
TEST_F(MdsEditorWindowTest, TypedArgumentsOpenTheirDialogs) {
    HWND window = openMaximizedCopy("typed.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    selectTreeFolder(window, "Relics");
    focusGridRow(window, 0);
    auto* relic = reinterpret_cast<MdsMacroNode*>(SendMessageA(grid(window), LB_GETITEMDATA, 0, 0));
    ASSERT_EQ(relic->texts.name(), "relic");
    RECT box{};
    SendMessageA(grid(window), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&box));
    const auto doubleClickColumn = [&](int column) {
        // Aims at the middle of a column 100 pixels wide: column 6 gives 650 and column 3 gives
        // 350. Column 0 holds the macro's name, so column 6 is argument 5 and column 3 is argument
        // 2.
        SendMessageA(grid(window), WM_LBUTTONDBLCLK, 0, MAKELPARAM(column * 100 + 50, box.top + 2));
        pumpMessages();
    };

    std::string caption;
    probeModalDialog(
        [&] {
            doubleClickColumn(6);
            return 0;
        },
        [&](HWND dialog) {
            caption = windowText(dialog);
            // The -1 starts the search at the top of the list. Like LB_SETCURSEL this message does
            // not notify the dialog, so the notification follows by hand.
            SendDlgItemMessageA(dialog, IDC_CHOOSEVALUE_LIST, LB_SELECTSTRING, -1,
                                reinterpret_cast<LPARAM>("Warding"));
            notifyDialog(dialog, IDC_CHOOSEVALUE_LIST, LBN_SELCHANGE);
            return IDOK;
        });
    EXPECT_EQ(caption, "School");
    EXPECT_EQ(relic->texts.argument(5), "Warding");
    EXPECT_TRUE(macroDataSheetOfWindow(window)->modified);

    bool pageShown = false;
    probeModalDialog(
        [&] {
            doubleClickColumn(3);
            return 0;
        },
        [&](HWND dialog) {
            // Accepts either sign of the page: its title among the dialog's texts or the
            // argument's name in the caption.
            pageShown = dialogShowsText(dialog, "Adjustments") ||
                        windowText(dialog).find("bonus") != std::string::npos;
            return IDCANCEL;
        });
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(relic->texts.argument(2), "");
    // Cancelling must not fall back to a plain cell editor for the argument.
    EXPECT_EQ(GetDlgItem(grid(window), kArgumentEditId), nullptr);
    macroDataSheetOfWindow(window)->modified = false;
}

// Opens a document that has no file and checks that its folders come from the game system and not
// from a sheet on disk.
TEST_F(MdsEditorWindowTest, NewMacroDataSheetStartsFromTheGameSystemsFolders) {
    // Opening the sample loads the data sheets it names, which give the game
    // system its categories.
    const std::string path = copySample("emberfall_spells.mds", "names.mds");
    HWND sample = openPath(path, "names.mds");
    ASSERT_NE(sample, nullptr);
    HWND window = openMacroDataSheetWindow("Untitled", {}, true, "Emberfall");
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> lines = treeLines(window);
    // "Skills" is not a folder of the sample, so finding it shows that the categories came from
    // the game system.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Skills"), lines.end());
    EXPECT_TRUE(macroDataSheetOfWindow(window)->neverSaved);
    EXPECT_EQ(SendMessageA(grid(window), LB_GETCOUNT, 0, 0) >= 0, true);
    // Sent to the window itself, which must then be gone although the document was never saved.
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
}

// Load This Data Sheet saves a changed document first and loads what was
// saved; Unload takes it out of the registry again.
TEST_F(MdsEditorWindowTest, LoadsAndUnloadsItselfSavingChangesFirst) {
    // This file is written here and not by copySample, so it has to be listed for TearDown by
    // hand, together with its backup.
    written.push_back("gems.mds");
    written.push_back("gems.bak");
    const std::string path = folder + "\\gems.mds";
    // A small sheet of its own: one macro with a single argument that makes an item, and one
    // category with one call of it. It depends on no other file, so the items loaded later can be
    // listed completely.
    std::ofstream(path, std::ios::binary)
        << "\"Macro Data Sheet file v. 1\" gamesystem Emberfall\r\n"
           "$$macro gem(name) {{item \"$(name)\" cost 1 }}\r\n"
           "cat Gems\r\n\t$$gem\tRuby\r\nend\r\nend\r\n";
    HWND window = openPath(path, "gems.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    EXPECT_TRUE(enabled(IDM_LOAD_THIS_DATA_SHEET));
    EXPECT_TRUE(enabled(IDM_UNLOAD_THIS_DATA_SHEET));
    GameSystemRecord* gameSystem = nullptr;
    // Before the command the sheet is open in an editor but not in the registry; these are two
    // separate states.
    EXPECT_EQ(findLoadedDataSheet("gems.mds", &gameSystem), nullptr);

    focusGridRow(window, 0);
    command(IDM_NEW_ITEM);
    typeInCell(window, kNameEditId, "gem", VK_RETURN);
    // The gem macro takes one argument, so Enter here finishes the item.
    typeInCell(window, kArgumentEditId, "Opal", VK_RETURN);
    ASSERT_TRUE(document.modified);
    command(IDM_LOAD_THIS_DATA_SHEET);
    EXPECT_FALSE(document.modified);
    // The new call has to be in the file already, because loading works from what was saved.
    EXPECT_NE(readFile(path).find("$$gem\tOpal"), std::string::npos);
    ASSERT_NE(findLoadedDataSheet("gems.mds", &gameSystem), nullptr);
    // Uses the game system that findLoadedDataSheet has just stored through its second argument,
    // so that call must succeed first.
    const DataSheetCategory* gems = findGameSystemCategory(*gameSystem, "Gems", true);
    ASSERT_NE(gems, nullptr);
    std::vector<std::string> names;
    for (const ItemRecord* item = gems->firstItem.get(); item; item = item->next.get())
        names.push_back(textOrEmpty(item->name));
    // Sorted so that the comparison does not depend on the order in which loading links the items.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Opal", "Ruby"}));

    command(IDM_UNLOAD_THIS_DATA_SHEET);
    EXPECT_EQ(findLoadedDataSheet("gems.mds", &gameSystem), nullptr);
    command(IDM_CLOSE);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// The grid's right-button menu follows the row under the pointer; Edit Cell
// opens the cell the menu opened over; Macro Help opens the selected call's
// topic in the document's help file; the tree has a menu of its own.
TEST_F(MdsEditorWindowTest, RightButtonMenusEditCellAndMacroHelp) {
    const std::string path = copySample("emberfall_spells.mds", "menus.mds");
    HWND window = openPath(path, "menus.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MdsEditor& editor = *mdsEditorOf(window);
    selectTreeFolder(window, "Spells");
    const int firebolt = rowOf(window, "spell");
    RECT box{};
    SendMessageA(grid(window), LB_GETITEMRECT, firebolt, reinterpret_cast<LPARAM>(&box));
    // Static because the timer procedure below must be a plain function and cannot capture a
    // local. It is set to 0 again in a separate statement, as the initializer runs just once even
    // when the test is repeated.
    static int menusOpened = 0;
    menusOpened = 0;
    const auto endMenuSoon = [] {
        // An open popup menu holds the sending call in a message loop of its own. That loop still
        // dispatches timer messages, so this timer can close the menu. The procedure stops its
        // timer first and so counts one menu for one call.
        SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            ++menusOpened;
            EndMenu();
        });
    };
    // Must come before the click: WM_RBUTTONDOWN does not return until the menu has closed, and
    // then it would be too late to start the timer.
    endMenuSoon();
    SendMessageA(grid(window), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(180, box.top + 2));
    pumpMessages();
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(GetFocus(), grid(window));
    // The right button also moves focus and selection to the row under the pointer, so the menu's
    // commands act on that row.
    EXPECT_EQ(SendMessageA(grid(window), LB_GETCURSEL, 0, 0), firebolt);

    // Over the second column: the call's first argument.
    command(IDM_EDIT_CELL);
    typeInCell(window, kArgumentEditId, "Fireball", VK_RETURN);
    auto* call =
        reinterpret_cast<MdsMacroNode*>(SendMessageA(grid(window), LB_GETITEMDATA, firebolt, 0));
    EXPECT_EQ(call->texts.argument(0), "Fireball");

    const auto isEnabled = [](HMENU menu, int id) {
        // For an id that is not in the menu GetMenuState returns -1, which has these bits set, so
        // a missing entry counts as disabled.
        return !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    };
    struct Case {
        const char* row;
        bool overRow;
        bool rowEntries;
        bool macroHelp;
    };
    // The second case selects a call with the pointer below the rows: entries that need a row
    // under the pointer go grey, while Macro Help stays since it goes by the selection. The third
    // is over a row that is a comment and not a call, so it is the other way round.
    for (const Case& c : {Case{"spell", true, true, true}, Case{"spell", false, false, true},
                          Case{"Evocations come first in the list.", true, true, false}}) {
        focusGridRow(window, rowOf(window, c.row));
        HMENU menu = makeGridToolsMenu(editor, c.overRow);
        HMENU tools = GetSubMenu(menu, 0);
        for (const int id : {IDM_CUT, IDM_COPY, IDM_DELETE_ITEM, IDM_EDIT_CELL})
            EXPECT_EQ(isEnabled(tools, id), c.rowEntries) << c.row << " " << id;
        EXPECT_EQ(isEnabled(tools, IDM_GAME_SYSTEM_INFO), c.macroHelp) << c.row;
        // Options follow the selected call, in both menus.
        HMENU treeMenu = makeTreeToolsMenu(editor);
        for (HMENU entries : {tools, GetSubMenu(treeMenu, 0)})
            for (const int id : {IDM_INSERT_OPTION, IDM_NEW_OPTION})
                EXPECT_EQ(isEnabled(entries, id), c.macroHelp) << c.row << " " << id;
        DestroyMenu(treeMenu);
        // Destroys the submenu in tools as well, so tools must not be used after this. The same
        // holds for treeMenu.
        DestroyMenu(menu);
    }

    std::vector<std::string> opened;
    // Stands in for the help viewer and notes what it was asked to open. It refers to a local of
    // this test, so the opener is set back to null below, before that local goes.
    setHelpKeywordOpener([&](const std::string& helpPath, const std::string& keyword) {
        opened.push_back(helpPath + " | " + keyword);
    });
    const std::string helpPath = joinPath(shellDirectories().source, "emberfall.hlp");
    // Makes the help file seem present at this path alone. The editor must therefore look beside
    // the data sheet sources and build exactly this name.
    setFileExistsCheck([&](const std::string& candidate) { return candidate == helpPath; });
    focusGridRow(window, rowOf(window, "cantrip"));
    command(IDM_GAME_SYSTEM_INFO);
    setHelpKeywordOpener(nullptr);
    setFileExistsCheck(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{helpPath + " | Macro: cantrip"});

    // The tree's menu opens over a folder's label and selects it.
    HTREEITEM relics = TreeView_GetNextSibling(
        tree(window), TreeView_GetNextSibling(tree(window), TreeView_GetRoot(tree(window))));
    RECT label{};
    // TRUE asks for the rectangle of the label's text and not of the whole line, so the click
    // lands on the name.
    TreeView_GetItemRect(tree(window), relics, &label, TRUE);
    endMenuSoon();
    SendMessageA(tree(window), WM_RBUTTONDOWN, MK_RBUTTON,
                 MAKELPARAM(label.left + 3, label.top + 3));
    pumpMessages();
    // The count runs on from the grid's menu, so 2 means that the tree opened one more.
    EXPECT_EQ(menusOpened, 2);
    EXPECT_EQ(TreeView_GetSelection(tree(window)), relics);
    EXPECT_EQ(rows(window), std::vector<std::string>{"relic"});
    macroDataSheetOfWindow(window)->modified = false;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// A renamed folder takes its place by name among its siblings in the tree;
// a name that a sibling has, in any case, is refused.
TEST_F(MdsEditorWindowTest, RenamedFolderTakesItsPlaceByName) {
    HWND window = openPath(copySample("emberfall_spells.mds", "rename.mds"), "rename.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    const auto rename = [&](const char* from, const char* to) {
        selectTreeFolder(window, from);
        SetFocus(tree(window));
        // The tree must have the focus for this to work, which the line before sees to. It returns
        // the edit control laid over the label.
        HWND edit = TreeView_EditLabel(tree(window), TreeView_GetSelection(tree(window)));
        ASSERT_NE(edit, nullptr);
        SetWindowTextA(edit, to);
        // FALSE keeps the typed text, so the tree reports the new name and the editor can accept
        // or refuse it.
        TreeView_EndEditLabelNow(tree(window), FALSE);
        pumpMessages();
    };
    // Differs from the sibling Spell Lore in case alone. The refusal leaves tree, name and
    // modified flag as they were, and the check at the end shows that no message is given.
    rename("Relics", "spell lore");
    EXPECT_EQ(treeLines(window),
              (std::vector<std::string>{"Spells", "  Wards", "Spell Lore", "  Rituals", "Relics"}));
    EXPECT_FALSE(document.modified);
    // Relics stood last; as Arcana it sorts first. Spell Lore also goes before Spells, so the
    // siblings are put in order as a whole.
    rename("Relics", "Arcana");
    EXPECT_EQ(treeLines(window),
              (std::vector<std::string>{"Arcana", "Spell Lore", "  Rituals", "Spells", "  Wards"}));
    // The renamed folder stays selected while it moves, so the grid still shows its one row.
    EXPECT_EQ(rows(window), std::vector<std::string>{"relic"});
    EXPECT_TRUE(document.modified);
    document.modified = false;
    // The flag was cleared above, so the document counts as unchanged when the window closes.
    command(IDM_CLOSE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// A new font is the document's and rebuilds tree, header and grid in it.
TEST_F(MdsEditorWindowTest, FontChangesRebuildTheWindow) {
    const std::string path = copySample("emberfall_spells.mds", "font.mds");
    HWND window = openPath(path, "font.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    EXPECT_TRUE(enabled(IDM_DATA_SHEET_FONT));
    // Kept to compare handles afterwards: a different one proves that the tree was made anew and
    // not just given a new font.
    HWND oldTree = tree(window);
    probeModalDialog(
        [&] {
            command(IDM_DATA_SHEET_FONT);
            return 0;
        },
        [&](HWND dialog) {
            // The size box of the common font dialog.
            constexpr int kSizeBox = 1138;
            // Selects the first entry that begins with "14", searching from the top. The dialog
            // learns of it through the notification sent next.
            SendDlgItemMessageA(dialog, kSizeBox, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("14"));
            notifyDialog(dialog, kSizeBox, CBN_SELCHANGE);
            return IDOK;
        });
    EXPECT_EQ(document.pointSize, 14);
    EXPECT_TRUE(document.modified);
    EXPECT_NE(tree(window), oldTree);
    EXPECT_EQ(treeLines(window),
              (std::vector<std::string>{"Spells", "  Wards", "Spell Lore", "  Rituals", "Relics"}));
    EXPECT_FALSE(rows(window).empty());
    document.modified = false;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// A property sheet creates a page when it is first shown, so the handle is asked for after the
// switch to a page and not collected beforehand.
HWND currentPage(HWND sheet) {
    return PropSheet_GetCurrentPageHwnd(sheet);
}

// The Info sheet edits a copy: Cancel keeps the document; OK applies the
// level, the defines and the local macros, whose macros then resolve.
TEST_F(MdsEditorWindowTest, InfoSheetAppliesItsPagesOnlyOnOk) {
    const std::string path = copySample("emberfall_spells.mds", "info.mds");
    HWND window = openPath(path, "info.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    EXPECT_TRUE(enabled(IDM_DATA_SHEET_INFO));
    // A refused name keeps the define dialog open; it is then cancelled.
    const auto addDefine = [&](HWND page, const char* name, const char* value) {
        // Runs inside the probe of the Info sheet: the click opens a second modal dialog, which
        // needs a probe of its own.
        probeModalDialog(
            [&] {
                SendDlgItemMessageA(page, 108, BM_CLICK, 0, 0);
                return 0;
            },
            [&](HWND define) {
                SetDlgItemTextA(define, 101, name);
                SetDlgItemTextA(define, 102, value);
                // A name that starts with a letter leaves OK to the probe's return value. For the
                // other kind OK is sent here, and since SendMessageA returns after the dialog has
                // dealt with it, the next line can tell whether it stayed open.
                if (std::isalpha(static_cast<unsigned char>(name[0])))
                    return IDOK;
                SendMessageA(define, WM_COMMAND, IDOK, 0);
                EXPECT_TRUE(IsWindow(define));
                return IDCANCEL;
            });
    };

    probeModalDialog(
        [&] {
            command(IDM_DATA_SHEET_INFO);
            return 0;
        },
        [&](HWND sheet) {
            PropSheet_SetCurSel(sheet, nullptr, 2);
            pumpMessages();
            addDefine(currentPage(sheet), "EXTRA", "1");
            return IDCANCEL;
        });
    // The sample brings one define, so a count of 1 shows that EXTRA went with the cancelled copy.
    EXPECT_EQ(document.macroDefines.size(), 1u);
    EXPECT_FALSE(document.modified);

    std::string caption;
    std::vector<std::string> defineLines;
    probeModalDialog(
        [&] {
            command(IDM_DATA_SHEET_INFO);
            return 0;
        },
        [&](HWND sheet) {
            caption = windowText(sheet);
            HWND basic = currentPage(sheet);
            // The page's own caption differs from the title on its tab.
            EXPECT_EQ(windowText(basic), "Basic Info");
            char tab[32] = "";
            TCITEMA tabItem{};
            tabItem.mask = TCIF_TEXT;
            tabItem.pszText = tab;
            tabItem.cchTextMax = sizeof tab;
            SendMessageA(PropSheet_GetTabControl(sheet), TCM_GETITEMA, 0,
                         reinterpret_cast<LPARAM>(&tabItem));
            EXPECT_STREQ(tab, "Basic");
            EXPECT_EQ(windowText(GetDlgItem(basic, 107)), "Emberfall Spells");
            EXPECT_EQ(windowText(GetDlgItem(basic, 104)), "2");
            // Not a number, so the switch to another page is refused and the Basic page stays
            // current. With "-1" the same switch succeeds.
            SetDlgItemTextA(basic, 104, "abc");
            PropSheet_SetCurSel(sheet, nullptr, 2);
            pumpMessages();
            EXPECT_EQ(currentPage(sheet), basic);
            SetDlgItemTextA(basic, 104, "-1");
            PropSheet_SetCurSel(sheet, nullptr, 2);
            pumpMessages();
            HWND defines = currentPage(sheet);
            addDefine(defines, "9lives", "x");    // refused: the dialog stays
            addDefine(defines, "spellrate", "4"); // the sample's, in another case
            addDefine(defines, "RUNECOST", "2");
            // Read before the sheet closes. The refused names are missing, and spellrate did not
            // replace the value 3 with its own 4.
            defineLines = listBoxLines(defines, 112);
            PropSheet_SetCurSel(sheet, nullptr, 4);
            pumpMessages();
            HWND macros = GetDlgItem(currentPage(sheet), 114);
            // Adds to the text already in the field, since setting just the new macro would remove
            // the local ones. A multi-line edit needs "\r\n" for its line breaks.
            SetWindowTextA(macros, (windowText(macros) +
                                    "\r\n\r\n$$macro rune(name) {{item \"$(name)\" cat "
                                    "\"Spells;Runes\" level 1 }}")
                                       .c_str());
            return IDOK;
        });
    EXPECT_EQ(caption, "info.mds");
    EXPECT_EQ(defineLines, (std::vector<std::string>{"SPELLRATE = 3", "RUNECOST = 2"}));
    // One message for each refusal, in the order they were provoked: the level, the name that
    // starts with a digit, the duplicate.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Enter a number for the level.",
                                        "Define names must start with a letter.",
                                        "The define spellrate is already present."}));
    EXPECT_EQ(document.level, -1);
    // Fatal, because the next line reads index 1.
    ASSERT_EQ(document.macroDefines.size(), 2u);
    EXPECT_EQ(document.macroDefines[1].name, "RUNECOST");
    EXPECT_NE(findMacro(document.macros, "rune"), nullptr);
    // The include's macros are still known.
    EXPECT_NE(findMacro(document.macros, "skill"), nullptr);
    EXPECT_TRUE(document.modified);
    document.modified = false;
}

// Merging a file whose category is named like one of the document's adds
// its sublists and items into that category.
TEST_F(MdsEditorWindowTest, MergeAddsIntoTheCategoryOfTheSameName) {
    const std::string path = copySample("emberfall_spells.mds", "merged.mds");
    const std::string other = folder + "\\more.mds";
    written.push_back("more.mds");
    // Holds Relics, which the document has too, with a sublist and a comment that it lacks. There
    // is no macro call in it, so the merge needs no definitions from elsewhere.
    std::ofstream(other, std::ios::binary)
        << "\"Macro Data Sheet file v. 1\" \r\ngamesystem Emberfall \r\nlevel 2 \r\n"
           "cat Relics \r\n\tsublist Crowns \r\n\t\tmemlist \r\n\t\tend \r\n"
           "\ttextline comment \"Merged\"\r\n\tend \r\n";
    HWND window = openPath(path, "merged.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_TRUE(enabled(IDM_MERGE_DATA_SHEET));
    probeModalDialog(
        [&] {
            command(IDM_MERGE_DATA_SHEET);
            return 0;
        },
        [&](HWND dialog) {
            // The file dialog has its name field in a combo box, cmb13, or in a plain edit, edt1,
            // depending on its form. The full path leaves no need to choose a folder.
            HWND field = GetDlgItem(dialog, cmb13);
            SetWindowTextA(field ? field : GetDlgItem(dialog, edt1), other.c_str());
            return IDOK;
        });
    EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Spells", "  Wards", "Spell Lore",
                                                           "  Rituals", "Relics", "  Crowns"}));
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    EXPECT_EQ(document.categories.size(), 3u);
    EXPECT_TRUE(document.modified);
    selectTreeFolder(window, "Relics");
    // Crowns is merged in later but stands before relic, because sublists come first in a folder;
    // the merged comment goes after the document's own item.
    EXPECT_EQ(rows(window), (std::vector<std::string>{"Crowns", "relic", "comment \"Merged\""}));
    // The document's own macros are not defined a second time.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    document.modified = false;
}

// The bar between tree and header moves the tree's bottom, but never within
// 56 pixels of the window's top or bottom.
TEST_F(MdsEditorWindowTest, SplitterDragStopsShortOfTheEdges) {
    HWND window = openMaximizedCopy("split.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    RECT client{};
    GetClientRect(window, &client);
    const auto treeBottom = [&] {
        RECT box{};
        GetWindowRect(tree(window), &box);
        // GetWindowRect gives screen coordinates. They are turned into those of the editor's
        // client area, which the mouse messages below use, and the 2 covers both corners of the
        // rectangle.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
        return static_cast<int>(box.bottom);
    };
    const auto drag = [&](int to) {
        // Two pixels below the tree is on the bar. The messages go to the editor window itself and
        // not to a child.
        const int from = treeBottom() + 2;
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, from));
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, to));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(20, to));
        pumpMessages();
    };
    drag(100);
    // The tree's bottom goes to the pointer's own position. The 2 pixels between the bar's top and
    // the grip are not subtracted, or this would be 98.
    EXPECT_EQ(treeBottom(), 100);
    drag(10);
    EXPECT_EQ(treeBottom(), 56);
    drag(static_cast<int>(client.bottom) - 5);
    EXPECT_EQ(treeBottom(), client.bottom - 56);
    RECT header{};
    GetWindowRect(GetDlgItem(window, kMdsHeaderId), &header);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&header), 2);
    // The header follows the tree, with the bar's height left between them.
    EXPECT_EQ(header.top, client.bottom - 56 + kMdsSplitterHeight);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace

namespace {

// Answers modal dialogs that open one after another, one probe each: every
// probe's dialog is answered only once the one before it has gone, so a
// dialog that opens another when it closes is never left waiting.
class DialogChain {
  public:
    // Must exist before the command that opens the first dialog, as that command does not return
    // until the dialog has closed. The timer's messages are dispatched by the dialog's own loop,
    // so the probes run there.
    explicit DialogChain(std::vector<std::function<int(HWND)>> probes)
        : probes_(std::move(probes)) {
        // A timer procedure is given no pointer to an object, so it finds the chain through this
        // static. There can be just one chain at a time, which is why the tests keep each in a
        // block or a lambda of its own.
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 10, onTimer);
    }
    ~DialogChain() {
        // Stops the timer before the pointer is cleared; onTimer also checks for null, should a
        // message still be waiting.
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    // A copy would share the timer and stop it when destroyed.
    DialogChain(const DialogChain&) = delete;
    DialogChain& operator=(const DialogChain&) = delete;

    // Counts probes that were started: next_ goes up just before a probe is called, so this
    // already holds while the last one runs.
    bool allAnswered() const { return next_ == probes_.size(); }

  private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD) {
        DialogChain* chain = current_;
        // Waits while the dialog answered last still exists. Without this the next tick could give
        // the same dialog, not yet closed, to the next probe.
        if (!chain || chain->allAnswered() || (chain->last_ && IsWindow(chain->last_)))
            return;
        HWND dialog = findOpenDialog();
        if (!dialog)
            return;
        // Noted before the probe runs, because a probe may pump messages and let the timer fire
        // again; that tick then finds the dialog marked and leaves.
        chain->last_ = dialog;
        const int answer = chain->probes_[chain->next_++](dialog);
        // Posted and not sent, so that the dialog closes from its own loop after this procedure
        // has returned. A probe that returns 0 has the dialog left as it is.
        if (answer)
            PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    }

    static DialogChain* current_;
    std::vector<std::function<int(HWND)>> probes_;
    std::size_t next_ = 0;
    HWND last_ = nullptr;
    UINT_PTR timer_ = 0;
};

DialogChain* DialogChain::current_ = nullptr;

} // namespace

// Option nodes: Insert Option closed without a choice adds nothing; a new
// option is placed after the selected call and completed in the option
// editor, and cancelling that editor takes it away again; an existing
// option is kept by Cancel and renamed by OK; both are saved.
TEST_F(MdsEditorWindowTest, OptionNodesAreInsertedEditedAndSaved) {
    const std::string path = copySample("emberfall_spells.mds", "options.mds");
    written.push_back("options.bak");
    HWND window = openPath(path, "options.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    selectTreeFolder(window, "Spells");
    const int firebolt = rowOf(window, "spell");
    focusGridRow(window, firebolt);
    // The labels before the first change; both ways of cancelling must lead back to exactly this
    // list.
    const std::vector<std::string> before = rows(window);
    EXPECT_TRUE(enabled(IDM_INSERT_OPTION));
    EXPECT_TRUE(enabled(IDM_NEW_OPTION));

    {
        DialogChain chain({[](HWND) { return IDCANCEL; }});
        command(IDM_INSERT_OPTION);
        EXPECT_TRUE(chain.allAnswered());
    }
    EXPECT_EQ(rows(window), before);
    EXPECT_FALSE(document.modified);

    const auto newOption = [&](bool confirm) {
        // Two dialogs come one after the other: the choice of a kind, then the option editor.
        // Cancelling in the second has to remove the node that was put in for it.
        DialogChain chain({[](HWND kinds) {
                               SendDlgItemMessageA(kinds, 107, BM_CLICK, 0, 0); // Text
                               return IDOK;
                           },
                           [confirm](HWND editor) {
                               SetDlgItemTextA(editor, IDC_OPTEDIT_NAME, "Catalyst");
                               SetDlgItemTextA(editor, IDC_OPTEDIT_VALUE, "Ember");
                               return confirm ? IDOK : IDCANCEL;
                           }});
        // Selected anew at each call, because adding or removing a row can move the selection, and
        // the option goes after the selected call.
        focusGridRow(window, firebolt);
        command(IDM_NEW_OPTION);
        pumpMessages();
        EXPECT_TRUE(chain.allAnswered());
    };
    newOption(false);
    EXPECT_EQ(rows(window), before);
    newOption(true);
    ASSERT_EQ(rows(window).size(), before.size() + 1);
    // One below the call it belongs to. An option further down would belong to another item.
    auto* added = reinterpret_cast<MdsOptionNode*>(
        SendMessageA(grid(window), LB_GETITEMDATA, firebolt + 1, 0));
    ASSERT_EQ(added->kind, kMdsOption);
    EXPECT_EQ(textOrEmpty(added->option.name), "Catalyst");
    // The mark of a node still being made has to be gone, or a later Cancel in its editor might be
    // taken for giving up a new option.
    EXPECT_FALSE(added->isNew);
    EXPECT_TRUE(document.modified);
    // Kept so that the row can be compared after the file has been saved and opened again.
    const std::string catalyst = rows(window)[firebolt + 1];
    EXPECT_EQ(catalyst, "Catalyst (Ember)");

    // Enter on an option row opens its editor.
    const auto editFocus = [&](const char* name, int answer) {
        DialogChain chain({[&](HWND editor) {
            SetDlgItemTextA(editor, IDC_OPTEDIT_NAME, name);
            return answer;
        }});
        // Finds the option under the old name or, once it has been renamed, under the new one.
        focusGridRow(window, rowOf(window, "Focus (Staff)") >= 0 ? rowOf(window, "Focus (Staff)")
                                                                 : rowOf(window, "Wand (Staff)"));
        key(grid(window), VK_RETURN);
        EXPECT_TRUE(chain.allAnswered());
    };
    // Cleared so that the check after Cancel shows whether that edit set it, and not the option
    // added before.
    document.modified = false;
    editFocus("Wand", IDCANCEL);
    EXPECT_NE(rowOf(window, "Focus (Staff)"), -1);
    EXPECT_FALSE(document.modified);
    editFocus("Wand", IDOK);
    EXPECT_NE(rowOf(window, "Wand (Staff)"), -1);
    EXPECT_TRUE(document.modified);

    command(IDM_SAVE);
    command(IDM_CLOSE);
    ASSERT_FALSE(IsWindow(window));
    window = openPath(path, "options.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(rows(window)[firebolt + 1], catalyst);
    EXPECT_NE(rowOf(window, "Wand (Staff)"), -1);
    command(IDM_CLOSE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Options copied in an option editor paste after the selected call as
// option nodes, in their order; text also on the clipboard is left aside.
TEST_F(MdsEditorWindowTest, CopiedOptionsPasteAsOptionNodes) {
    HWND window =
        openPath(copySample("emberfall_spells.mds", "paste_options.mds"), "paste_options.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    selectTreeFolder(window, "Spells");
    const int firebolt = rowOf(window, "spell");
    focusGridRow(window, firebolt);
    const std::size_t before = rows(window).size();

    auto chain = std::make_unique<OptionRecord>();
    chain->name = std::string("Catalyst");
    // Options form a chain through next, with each record owning the one after it; the paste must
    // keep this order.
    chain->next = std::make_unique<OptionRecord>();
    chain->next->name = std::string("Focus");
    ASSERT_TRUE(putOptionsOnClipboard(frame, std::move(chain)));
    // Opened a second time without being emptied, so the options put there before stay and the
    // text is added beside them.
    ASSERT_TRUE(OpenClipboard(frame));
    if (UniqueGlobal text = stringToGlobal("category \"Ignored\"\r\n");
        text && SetClipboardData(CF_TEXT, text.get()))
        text.release();
    CloseClipboard();
    EXPECT_TRUE(enabled(IDM_PASTE));

    command(IDM_PASTE);
    ASSERT_EQ(rows(window).size(), before + 2);
    // The first option goes directly below the call and the second below the first.
    for (const auto& [offset, name] : {std::pair{1, "Catalyst"}, std::pair{2, "Focus"}}) {
        const auto* node = reinterpret_cast<const MdsNode*>(
            SendMessageA(grid(window), LB_GETITEMDATA, firebolt + offset, 0));
        ASSERT_EQ(node->kind, kMdsOption) << name;
        EXPECT_EQ(textOrEmpty(static_cast<const MdsOptionNode*>(node)->option.name), name);
    }
    // The text was a category that could be pasted; its absence shows that the options were
    // preferred.
    EXPECT_EQ(findMdsCategory(document.categories, "Ignored"), nullptr);
    EXPECT_TRUE(document.modified);
    document.modified = false;
    command(IDM_CLOSE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

namespace {

// The sample with an option at the head of each of two sublists, where no
// item precedes it.
std::string withStrayOptions(std::string text) {
    // Inserts with the line end the text already uses, so that saving it does not mix two kinds.
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    for (const auto& [sublist, option] :
         {std::pair{"sublist Wards", "Orphan Gem"}, std::pair{"sublist Rituals", "Stray Rune"}}) {
        // Starts at the sublist's name, so it finds the memlist line of that sublist. The option
        // goes in behind that line's end and so becomes the first entry, with no item before it.
        const std::size_t memlist = text.find("memlist", text.find(sublist));
        const std::size_t lineEnd = text.find(newline, memlist) + newline.size();
        text.insert(lineEnd, std::string("\t\topt text ") + option + " end " + newline);
    }
    return text;
}

std::vector<std::string> listTexts(HWND list) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int entry = 0; entry < count; ++entry) {
        char text[256] = "";
        // LB_GETTEXT does not check the buffer's size, so entries must stay below 256 characters.
        SendMessageA(list, LB_GETTEXT, entry, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

} // namespace

// Saving with findings lists every one; the first is shown at once and a
// click on another goes to its node. Cancel and Goto Error write nothing and
// leave the editor at the node last shown; Save writes the file anyway.
TEST_F(MdsEditorWindowTest, FindingsDialogGoesToEachFindingOrSavesAnyway) {
    written.push_back("findings.mds");
    written.push_back("findings.bak");
    const std::string path = folder + "\\findings.mds";
    const std::string original =
        withStrayOptions(readFile(std::string(VELL_SAMPLES_DIR) + "/emberfall_spells.mds"));
    std::ofstream(path, std::ios::binary) << original;
    HWND window = openPath(path, "findings.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MdsEditor& editor = *mdsEditorOf(window);
    // Set by hand as nothing was edited. The flag must survive both refused saves and be cleared
    // by the one that goes through.
    editor.document.modified = true;
    const auto shownRow = [&] {
        MdsNode* node = selectedNode(editor);
        return editor.shownFolder->name + ": " + (node ? getLabel(*node) : std::string());
    };

    for (const int leaveBy : {IDCANCEL, IDOK}) {
        std::vector<std::string> seen;
        DialogChain chain({[&](HWND dialog) {
            HWND list = GetDlgItem(dialog, 101);
            seen.push_back(windowText(dialog));
            // One finding for each stray option. The texts are the same, so just the position in
            // the list tells which node is meant.
            EXPECT_EQ(listTexts(list),
                      std::vector<std::string>(2, "Option does not follow an item."));
            EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
            // Read before anything is selected, which shows that the first finding's node appears
            // as the dialog opens.
            seen.push_back(shownRow());
            SendMessageA(list, LB_SETCURSEL, 1, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            seen.push_back(shownRow());
            // The editor moves to the node while the focus stays out of the grid, so the list can
            // be used for the next finding.
            EXPECT_NE(GetFocus(), editor.grid);
            return leaveBy;
        }});
        command(IDM_SAVE);
        EXPECT_TRUE(chain.allAnswered());
        EXPECT_EQ(seen, (std::vector<std::string>{"Data Sheet Errors", "Wards: Orphan (Gem)",
                                                  "Rituals: Stray (Rune)"}));
        // The file must still be what the test wrote. The way of leaving is printed, to tell the
        // two passes apart when this fails.
        EXPECT_EQ(readFile(path), original) << leaveBy;
        EXPECT_EQ(shownRow(), "Rituals: Stray (Rune)");
        EXPECT_TRUE(editor.document.modified);
        EXPECT_EQ(editor.focusWindow, editor.grid);
    }

    {
        // 103 is the button that saves in spite of the findings; the chain posts it as a command
        // like OK or Cancel.
        DialogChain chain({[](HWND) { return 103; }});
        command(IDM_SAVE);
        EXPECT_TRUE(chain.allAnswered());
    }
    EXPECT_FALSE(editor.document.modified);
    EXPECT_NE(readFile(path).find("Stray Rune"), std::string::npos);
    command(IDM_CLOSE);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

namespace {

// Gives the rectangle in the parent's coordinates, so the name editor and its list, both children
// of the grid, can be compared directly.
RECT childRect(HWND child) {
    RECT box{};
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    return box;
}

// Runs the key with Shift held, as the editors read it.
void shiftKey(HWND target, int virtualKey) {
    BYTE keys[256]{};
    GetKeyboardState(keys);
    // The high bit marks a key as held in the thread's keyboard table. A sent WM_KEYDOWN does not
    // change that table, so Shift is set before it and cleared after, ahead of pumping, so that
    // later keys count as unshifted.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(target, WM_KEYDOWN, virtualKey, 0);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    pumpMessages();
}

} // namespace

// The name editor lists the known macros below it, follows typing and the
// arrow keys, and takes the selected name; argument editors span lines,
// grow with their text to the grid's edge and move between cells and rows
// with the arrow keys; Shift+Enter adds a node like the edited one.
TEST_F(MdsEditorWindowTest, NameDropDownAndMultiLineCellEditors) {
    HWND window = openMaximizedCopy("cells.mds");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    MacroDataSheet& document = *macroDataSheetOfWindow(window);
    selectTreeFolder(window, "Spells");
    const int firebolt = rowOf(window, "spell");
    auto* call =
        reinterpret_cast<MdsMacroNode*>(SendMessageA(grid(window), LB_GETITEMDATA, firebolt, 0));
    RECT row{};
    SendMessageA(grid(window), LB_GETITEMRECT, firebolt, reinterpret_cast<LPARAM>(&row));
    const auto doubleClick = [&](int x) {
        focusGridRow(window, firebolt);
        SendMessageA(grid(window), WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, row.top + 2));
        pumpMessages();
    };

    // 20 pixels is in the first column, the macro's name, so this opens the name editor.
    doubleClick(20);
    HWND name = GetDlgItem(grid(window), kNameEditId);
    HWND list = GetDlgItem(grid(window), kMdsNameListId);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(list, nullptr);
    // Every macro but the hidden one, sorted; the call's own selected.
    EXPECT_EQ(listBoxLines(grid(window), kMdsNameListId),
              (std::vector<std::string>{"cantrip", "define", "lore", "relic", "skill", "spell"}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 5);
    EXPECT_EQ(childRect(list).left, childRect(name).left);
    EXPECT_EQ(childRect(list).top, childRect(name).bottom);
    EXPECT_EQ(childRect(list).bottom - childRect(list).top, 100);
    // Typing selects the first name it starts; Up takes the one before.
    SetWindowTextA(name, "Re");
    // SetWindowTextA presses no key, so the key-up that the list follows is sent by hand. "Re"
    // selects relic at index 3, whatever the case.
    SendMessageA(name, WM_KEYUP, 'E', 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    // The status bar describes the selected macro, or says the usual.
    EXPECT_EQ(windowText(shell.statusBar), "A relic of one of the spell schools");
    key(name, VK_UP);
    EXPECT_EQ(windowText(name), "lore");
    // Up in the name editor writes the name into the call at once, while moving in the list below
    // changes the field alone until Enter. That is why the call still says lore after the list has
    // reached relic.
    EXPECT_EQ(call->texts.name(), "lore");
    EXPECT_EQ(windowText(shell.statusBar), "Press F1 for help.");
    // Keys in the list copy the name they reach; Enter there takes it.
    SetFocus(list);
    key(list, VK_DOWN);
    EXPECT_EQ(windowText(name), "relic");
    EXPECT_EQ(call->texts.name(), "lore");
    key(list, VK_RETURN);
    EXPECT_EQ(call->texts.name(), "relic");
    HWND argument = GetDlgItem(grid(window), kArgumentEditId);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(windowText(shell.statusBar), "The relic's name");
    key(argument, VK_ESCAPE);
    EXPECT_EQ(windowText(shell.statusBar), "Press F1 for help.");
    // Enter takes the name its text begins, then the first argument opens.
    doubleClick(20);
    name = GetDlgItem(grid(window), kNameEditId);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(windowText(name), "relic");
    SetWindowTextA(name, "spe");
    key(name, VK_RETURN);
    EXPECT_EQ(call->texts.name(), "spell");
    EXPECT_EQ(GetDlgItem(grid(window), kMdsNameListId), nullptr);
    argument = GetDlgItem(grid(window), kArgumentEditId);
    ASSERT_NE(argument, nullptr);
    // The call was renamed to lore, relic and back to spell, and its arguments have come through
    // unchanged.
    EXPECT_EQ(windowText(argument), "Firebolt");
    EXPECT_TRUE(GetWindowLongA(argument, GWL_STYLE) & ES_MULTILINE);

    // The user narrows the column to 40 pixels: the editor opens fitted to
    // its text, wider than the column; a
    // longer text widens it with room to spare; a much longer one reaches
    // the grid's edge and wraps onto more lines; an empty one shrinks it
    // back to its cell. Typed over the whole text, as the user would, so
    // that the edit tells its parent of the change.
    const auto typeOver = [](HWND edit, const std::string& text) {
        // Selecting everything and replacing it makes even a multi-line edit send its change
        // notification, which SetWindowTextA does not. Without it the editor would not resize.
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    };
    key(argument, VK_ESCAPE);
    HDITEMA narrow{};
    narrow.mask = HDI_WIDTH;
    narrow.cxy = 40;
    // The header's own message for the end of a drag, made up here and sent to the editor window
    // as the header would send it: column 1 now measures 40.
    NMHEADERA drag{};
    drag.hdr.hwndFrom = GetDlgItem(window, kMdsHeaderId);
    drag.hdr.idFrom = kMdsHeaderId;
    drag.hdr.code = HDN_ENDTRACKA;
    drag.iItem = 1;
    drag.pitem = &narrow;
    SendMessageA(window, WM_NOTIFY, kMdsHeaderId, reinterpret_cast<LPARAM>(&drag));
    pumpMessages();
    // The narrowed column covers 80 to 120, so this is its middle.
    doubleClick(100);
    argument = GetDlgItem(grid(window), kArgumentEditId);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(windowText(argument), "Firebolt");
    RECT column{};
    Header_GetItemRect(GetDlgItem(window, kMdsHeaderId), 1, &column);
    const int cellWidth = column.right - column.left + 1;
    // The 40 pixels set above plus the one by which an editor is wider than its column.
    EXPECT_EQ(cellWidth, 41);
    const RECT opened = childRect(argument);
    EXPECT_GT(opened.right - opened.left, cellWidth);
    typeOver(argument, "Firebolt of the ember");
    RECT wider = childRect(argument);
    EXPECT_GT(wider.right, opened.right + 32);
    EXPECT_EQ(wider.bottom - wider.top, opened.bottom - opened.top);
    // Two runs of 200 letters with a space between them give the text a place to wrap once the
    // editor can grow no wider.
    typeOver(argument, std::string(400, 'w').insert(200, " "));
    RECT gridBox{};
    GetClientRect(grid(window), &gridBox);
    wider = childRect(argument);
    EXPECT_EQ(wider.right, gridBox.right);
    EXPECT_GT(wider.bottom - wider.top, opened.bottom - opened.top);
    typeOver(argument, "");
    EXPECT_EQ(childRect(argument).right - childRect(argument).left, cellWidth);
    EXPECT_EQ(childRect(argument).bottom - childRect(argument).top, opened.bottom - opened.top);
    SetWindowTextA(argument, "Firebolt");

    // Right at the end goes to the next cell, Left at the start comes back,
    // Down on the last line goes to the row below in the same cell.
    SendMessageA(argument, EM_SETSEL, 8, 8);
    key(argument, VK_RIGHT);
    argument = GetDlgItem(grid(window), kArgumentEditId);
    ASSERT_NE(argument, nullptr);
    // Moving to a neighbouring cell brings another editor, so its handle is fetched again after
    // every move. This is the second argument, in small letters.
    EXPECT_EQ(windowText(argument), "firebolt");
    SendMessageA(argument, EM_SETSEL, 0, 0);
    key(argument, VK_LEFT);
    argument = GetDlgItem(grid(window), kArgumentEditId);
    EXPECT_EQ(windowText(argument), "Firebolt");
    // The text has one line, so its first line is also its last and Down leaves the cell.
    key(argument, VK_DOWN);
    argument = GetDlgItem(grid(window), kArgumentEditId);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(windowText(argument), "Emberfall");
    EXPECT_EQ(SendMessageA(grid(window), LB_GETCURSEL, 0, 0), firebolt + 1);

    // Shift+Enter adds a call of the same macro after the row and opens its
    // first argument.
    shiftKey(argument, VK_RETURN);
    argument = GetDlgItem(grid(window), kArgumentEditId);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(windowText(argument), "");
    auto* added = reinterpret_cast<MdsMacroNode*>(
        SendMessageA(grid(window), LB_GETITEMDATA, firebolt + 2, 0));
    EXPECT_EQ(added->texts.name(), "spell");
    typeInCell(window, kArgumentEditId, "Frost", VK_RETURN);
    EXPECT_EQ(added->texts.argument(0), "Frost");
    EXPECT_EQ(GetDlgItem(grid(window), kArgumentEditId), nullptr);
    // Cleared as the changes are not to be saved.
    document.modified = false;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}
