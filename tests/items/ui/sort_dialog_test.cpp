/*
 * Checks that the sort dialog reads its choices from the settings, writes them back only on OK,
 * and that the sort command applies them to a list. The fixture swaps in a settings backend held
 * in memory, so store() and stored() exchange values with the dialog without touching the user's
 * settings. Probes click the dialog's buttons while it is open. For the sort command, LineArray
 * replaces the list window.
 */
#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "items/ui/sort_dialog.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/list_box_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class SortDialogTest : public testing::Test {
  protected:
    // Setting a backend returns the one used before. It has to be put back in TearDown, before
    // backend_ is destroyed.
    void SetUp() override { previous_ = &setSettingsBackend(backend_); }
    void TearDown() override { setSettingsBackend(*previous_); }

    static void store(long type, long reverse, long recursive, long position) {
        SettingsBatch batch;
        writeSettingInt(batch, "Sort", "Type", type);
        writeSettingInt(batch, "Sort", "ReverseOrder", reverse);
        writeSettingInt(batch, "Sort", "Recursive", recursive);
        writeSettingInt(batch, "Sort", "SublistPosition", position);
    }
    static std::vector<long> stored() {
        SettingsBatch batch;
        // Same order as the parameters of store(). A setting that was not written reads as -1.
        return {readSettingInt(batch, "Sort", "Type", -1),
                readSettingInt(batch, "Sort", "ReverseOrder", -1),
                readSettingInt(batch, "Sort", "Recursive", -1),
                readSettingInt(batch, "Sort", "SublistPosition", -1)};
    }
    // BM_CLICK acts like a mouse click: it changes the button's state and notifies the dialog,
    // which setting the check mark directly would not do.
    static void click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static bool checked(HWND dialog, int id) {
        return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    }

  private:
    ScopedProgramContext program_;
    MemorySettingsBackend backend_;
    SettingsBackend* previous_ = nullptr;
};

TEST_F(SortDialogTest, ShowsTheStoredSettingsAndStoresTheChoiceOnOk) {
    store(kSortByCost, 1, 0, kSublistsFirst);
    std::vector<int> shown;
    std::string caption;
    SortSettings settings;
    INT_PTR result =
        probeModalDialog([&] { return runSortDialog(nullptr, settings); },
                         [&](HWND dialog) {
                             char text[64] = "";
                             GetWindowTextA(dialog, text, sizeof text);
                             caption = text;
                             // Relies on the control ids from IDC_SORT_NAME to IDC_SORT_RECURSIVE
                             // being consecutive. The ids are collected in ascending order, which
                             // is why the expected list has the reverse box before the sublist
                             // position.
                             for (int id = IDC_SORT_NAME; id <= IDC_SORT_RECURSIVE; ++id) {
                                 if (checked(dialog, id))
                                     shown.push_back(id);
                             }
                             click(dialog, IDC_SORT_LEVEL);
                             click(dialog, IDC_SORT_END);
                             // A click toggles: reverse was stored as 1 and becomes 0, while
                             // recursive goes from 0 to 1.
                             click(dialog, IDC_SORT_REVERSE);
                             click(dialog, IDC_SORT_RECURSIVE);
                             return IDOK;
                         });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(caption, "Sort");
    EXPECT_EQ(shown, (std::vector<int>{IDC_SORT_COST, IDC_SORT_REVERSE, IDC_SORT_BEGINNING}));
    EXPECT_EQ(stored(), (std::vector<long>{kSortByLevel, 0, 1, kSublistsLast}));
    EXPECT_EQ(settings.type, kSortByLevel);
    EXPECT_FALSE(settings.reverse);
    EXPECT_TRUE(settings.recursive);
    EXPECT_EQ(settings.sublistPosition, kSublistsLast);
}

TEST_F(SortDialogTest, CancelStoresNothing) {
    store(kSortByClass, 0, 1, kSublistsIntersperse);
    SortSettings settings;
    INT_PTR result = probeModalDialog([&] { return runSortDialog(nullptr, settings); },
                                      [&](HWND dialog) {
                                          click(dialog, IDC_SORT_NAME);
                                          click(dialog, IDC_SORT_REVERSE);
                                          return IDCANCEL;
                                      });
    EXPECT_EQ(result, 0);
    // The clicks changed the buttons in the dialog, but all four settings must still be the ones
    // stored at the start.
    EXPECT_EQ(stored(), (std::vector<long>{kSortByClass, 0, 1, kSublistsIntersperse}));
}

// The list window's lines, held in a plain array.
class LineArray : public ListBoxLines {
  public:
    int currentLine() const override { return current; }
    void select(int line) override { current = line; }
    int topLine() const override { return 0; }
    void setTopLine(int) override {}
    // Ten lines of height 10 fit, so the three lines of the test are in view and the empty
    // scrolling methods do no harm.
    int clientHeight() const override { return 100; }
    int lineHeight() const override { return 10; }
    void setRedraw(bool) override {}

    // -1 stands for no current line, as LB_ERR does in a real list box.
    int current = -1;
};

TEST_F(SortDialogTest, SortCommandSortsTheCurrentLinesChainAsChosen) {
    CharacterSheet sheet;
    SheetListRecord list;
    LineArray box;
    // Points at the pointer that will own the next record, first the list's and then the previous
    // record's, so the first record needs no special case.
    std::unique_ptr<ItemRecord>* link = &list.firstItem;
    for (const char* name : {"b", "c", "a"}) {
        *link = std::make_unique<ItemRecord>();
        (*link)->name = name;
        (*link)->list = &list;
        (*link)->line = box.count();
        // The line number was taken from count() before this push, so the records get 0, 1 and 2,
        // their own positions in the array.
        box.lines.push_back(link->get());
        link = &(*link)->next;
    }
    store(kSortByName, 0, 0, kSublistsIntersperse);

    // No probe is set up for this call, so a dialog would stay open with nobody to close it.
    sortListCommand(sheet, box, nullptr); // no current line: no dialog
    box.current = 1;
    probeModalDialog(
        [&] {
            sortListCommand(sheet, box, nullptr);
            return 0;
        },
        [&](HWND dialog) {
            // Reverse was stored as 0, so this click turns it on. By name the records b, c, a then
            // become c, b, a.
            click(dialog, IDC_SORT_REVERSE);
            return IDOK;
        });

    std::string order;
    for (ItemRecord* line : box.lines)
        order += *line->name;
    EXPECT_EQ(order, "cba");
    // The chain that owns the records must be relinked too, not just the array of lines.
    EXPECT_EQ(*list.firstItem->name, "c");
    EXPECT_TRUE(sheet.flags & kSheetModified);
}

} // namespace
