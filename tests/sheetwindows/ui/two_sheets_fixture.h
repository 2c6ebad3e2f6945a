/*
 * Keeps two sheets open in one frame and gives tests the means to act on list lines and compare
 * sheets as text. SetUp opens both through openSheet and then stores the first sheet's written
 * form in original. A test can pick a line with select, send a command, and look at the lines with
 * shown or at the whole sheet with writtenSheet. An expected text can be built from original with
 * replaceOnce and passed through writtenLike, which takes over the window state of the live sheet.
 */
#pragma once
// Window tests on two open copies of the sample character, each with its
// Attributes and Skills list windows open, checked by the sheets they write.
#include "dialogs/ui/sheet_window_state.h"
#include "itemtree/item_list_box.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace two_sheets {

// List numbers as openListWindow and listWindowOf take them, in the order the sample has its
// lists.
constexpr int kAttributes = 0;
constexpr int kSkills = 1;

inline std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE records the failure but goes on, and replace at npos would throw, so a missing
    // text comes back unchanged.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Writes into memory, so the sheet's own file on disk stays as it was.
inline std::string writtenSheet(CharacterSheet& sheet) {
    MemoryFileTarget out;
    KeywordFileContext context;
    context.file = &out;
    EXPECT_TRUE(writeCharacterSheet(sheet, context));
    return out.takeBytes();
}

// What a sheet read from the text writes, its list windows open and placed
// as those of the shown sheet.
inline std::string writtenLike(const std::string& text, const CharacterSheet& shown) {
    MemoryFileTarget input(text);
    KeywordFileContext context;
    context.file = &input;
    CharacterSheet sheet;
    sheet.title = "tamsin.chr";
    EXPECT_TRUE(readCharacterSheetFile(sheet, context));
    // Lists are paired by index, so the shown sheet needs at least as many lists as the one read
    // from the text.
    for (int i = 0; i < sheet.listCount; ++i) {
        SheetListRecord& list = sheet.lists[i];
        const SheetListRecord& model = shown.lists[i];
        // Takes just the open bit from the shown list; the other flags stay as the text gave them,
        // so a difference there still shows up in the comparison.
        list.flags = (list.flags & ~kListWindowOpen) | (model.flags & kListWindowOpen);
        list.x = model.x;
        list.y = model.y;
        list.width = model.width;
        list.height = model.height;
    }
    return writtenSheet(sheet);
}

class TwoSheetsTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        first = openSheet(std::string(VELL_SAMPLES_DIR) + "/tamsin.chr", "tamsin.chr");
        const std::filesystem::path copy =
            std::filesystem::temp_directory_path() / "tamsin second.chr";
        // The temporary stream is closed at the end of this statement, so the copy is complete on
        // disk before openSheet reads it.
        std::ofstream(copy, std::ios::binary) << readSampleFile("tamsin.chr");
        second = openSheet(copy.string(), "tamsin second.chr");
        // A failed ASSERT leaves SetUp and the test body is skipped, so the sheets can be
        // dereferenced from here on.
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Taken after the list windows are open, so it holds the state that a test starts from.
        original = writtenSheet(*first);
    }

    // Returns null when no window came up or it has no sheet; otherwise both list windows have
    // been asked to open and the waiting messages are handled.
    CharacterSheet* openSheet(std::string path, const char* name) {
        HWND window = nullptr;
        openFileByType(frame, path, name, window);
        pumpMessages();
        CharacterSheet* sheet = window ? getWindowSheet(window) : nullptr;
        if (!sheet)
            return nullptr;
        for (int list : {kAttributes, kSkills})
            openListWindow(*sheet, list);
        pumpMessages();
        return sheet;
    }

    static HWND listBox(CharacterSheet& sheet, int list) {
        return GetDlgItem(listWindowOf(sheet, list), kListBoxId);
    }

    // The names of the lines, indented by depth.
    static std::string shown(CharacterSheet& sheet, int list) {
        HWND box = listBox(sheet, list);
        std::string text;
        const int count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
        for (int line = 0; line < count; ++line) {
            auto* item = reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, line, 0));
            // A line named Sword at depth 2 adds "..Sword;".
            text += std::string(static_cast<std::size_t>(item->depth), '.') +
                    textOrEmpty(item->name) + ";";
        }
        return text;
    }

    // Activates the list's window with only the named line selected.
    void select(CharacterSheet& sheet, int list, const char* name) {
        HWND window = listWindowOf(sheet, list);
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        pumpMessages();
        HWND box = listBox(sheet, list);
        const int count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
        // Index -1 addresses all lines of a multiple-selection list box, so an earlier selection
        // does not stay beside the new one.
        SendMessageA(box, LB_SETSEL, FALSE, -1);
        for (int line = 0; line < count; ++line) {
            auto* item = reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, line, 0));
            if (textOrEmpty(item->name) == name) {
                SendMessageA(box, LB_SETSEL, TRUE, line);
                // Selection and caret are separate in such a list box, so the caret has to be
                // moved as well.
                SendMessageA(box, LB_SETCARETINDEX, line, 0);
                // With equal names the first line is taken and the later ones stay unselected.
                return;
            }
        }
        // Reached when no line has the name; the selection is then already cleared and the test
        // goes on with a failure noted.
        ADD_FAILURE() << name;
    }

    CharacterSheet* first = nullptr;
    CharacterSheet* second = nullptr;
    std::string original;
    MessageRecorder messages;
};

} // namespace two_sheets
