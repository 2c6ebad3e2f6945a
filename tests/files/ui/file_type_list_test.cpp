// The catalogue's files of one kind in real list and combo boxes.

#include "core/source_files.h"
#include "files/file_catalogue.h"
#include "files/file_kinds.h"
#include "files/ui/file_type_list.h"
#include "sheet/game_systems.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Holds a combo box and a list box under a parent that is never shown; they answer messages all
// the same. The samples folder stands in as the source directory while a test runs.
class FileTypeListTest : public testing::Test {
  protected:
    FileTypeListTest() : previousSource(shellDirectories().source) {
        shellDirectories().source = VELL_SAMPLES_DIR;
        parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        // The combo box has no sorting style, so its lines keep the order in which they are added.
        // The list box below sorts, which lets tests name its lines by index.
        combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200,
                                parent, nullptr, nullptr, nullptr);
        list = CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_SORT, 0, 0, 200, 200, parent,
                               nullptr, nullptr, nullptr);
    }
    // Destroying the parent destroys both boxes with it. That comes before the catalogue is freed,
    // so no line outlives the entry behind it.
    ~FileTypeListTest() override {
        DestroyWindow(parent);
        freeFileTypeCatalogue();
        gameSystemList.clear();
        shellDirectories().source = previousSource;
    }

    static std::vector<std::string> lines(HWND control, bool comboBox) {
        std::vector<std::string> result;
        // On an error the count is -1, and the loop then adds nothing.
        const int count =
            static_cast<int>(SendMessageA(control, comboBox ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // Neither message takes a buffer size, so a line has to fit into MAX_PATH characters
            // with its terminator.
            char text[MAX_PATH] = "";
            SendMessageA(control, comboBox ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            result.push_back(text);
        }
        return result;
    }

    std::string previousSource;
    MessageRecorder messages;
    HWND parent = nullptr, combo = nullptr, list = nullptr;
};

TEST_F(FileTypeListTest, AComboBoxOffersTheTemplatesWithTheirDescriptions) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(None)"));
    fillFileTypeList(combo, true, std::nullopt, "*.cst", kFileTemplate);
    // The directory's order: the templates follow the line added first.
    std::vector<std::string> shown = lines(combo, true);
    // Three templates and the line added beforehand: filling appends to the box and does not clear
    // it.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "(None)");
    // The index is taken before the copy is sorted, because the box itself stays in directory
    // order. Taken afterwards, it could point at another template.
    const int hero =
        static_cast<int>(std::find(shown.begin(), shown.end(), "emberfall.cst") - shown.begin());
    std::sort(shown.begin() + 1, shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"(None)", "emberfall.cst", "emberfall_journal.cst",
                                               "emberfall_quick.cst"}));
    // The description comes from the entry behind the line, while the line itself shows the file
    // name.
    EXPECT_EQ(getFileTypeListItemName(combo, true, hero), "A hero of Emberfall");
    const FileInfo* info = getFileTypeListItemInfo(combo, true, hero);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->gameSystem, "Emberfall");
    // The "(None)" line has no entry behind it.
    EXPECT_EQ(getFileTypeListItemName(combo, true, 0), "");
    EXPECT_EQ(getFileTypeListItemInfo(combo, true, 0), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FileTypeListTest, AListBoxOffersTheDataSheetsOfOneGameSystem) {
    fillFileTypeList(list, false, "emberfall", "*.cds", kFileDataSheet);
    // The skills sheet names its game system after a $$include: its head
    // does not tell it.
    EXPECT_EQ(
        lines(list, false),
        (std::vector<std::string>{"emberfall_feats.cds", "emberfall_gear.cds", "emberfall_kits.cds",
                                  "emberfall_skills_bin.cds", "emberfall_training.cds"}));
    EXPECT_EQ(getFileTypeListItemName(list, false, 1), "Emberfall Gear");

    // Filled again, the files come again, once each.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    fillFileTypeList(list, false, std::nullopt, "*.cds", kFileDataSheet);
    // Without a game system to match, the skills sheet joins the five named above.
    EXPECT_EQ(lines(list, false).size(), 6u);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// The number 12345 belongs to no catalogue entry. The lookup has to notice this without reading
// through it as a pointer, then report it and return an empty name.
TEST_F(FileTypeListTest, ALineWhoseDataIsNoEntryIsAnInternalError) {
    const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("odd"));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), 12345);
    EXPECT_EQ(getFileTypeListItemName(list, false, static_cast<int>(index)), "");
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("Internal error: file filetype"), std::string::npos);
}

} // namespace
