/*
 * Drives the dialog for one list format, the combo box that offers the formats, and the menu built
 * from them. The dialog tests run it modally and act on its window from a callback, whose return
 * value is the command that then closes it. The combo tests add, edit and delete through the same
 * dialog and check after each step that combo entry i still belongs to array element i. The menu
 * test needs no dialog and works on menus it builds itself.
 */
#include "items/ui/alt_format_dialog.h"
#include "resources/resource.h"
#include "sheet/sheet_list_record.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void setText(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

std::string itemText(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class AltFormatDialogTest : public testing::Test {
  protected:
    // The values of an entry are its name, its format and its header, in that order.
    AltFormatList formats{{"Short", "%0ln", ""}, {"Long", "%0ln%-5rc", "Name"}};
    MessageRecorder messages;

  private:
    ScopedProgramContext program_;
};

TEST_F(AltFormatDialogTest, OkWithAReservedOrTakenNameKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        const char* caption;
    };
    // "DEFAULT" is reserved, and "short" collides with "Short" because names are compared without
    // regard to case.
    for (const Case& c : {Case{"DEFAULT", "Name Not Allowed"}, Case{"short", "Duplicate Name"}}) {
        messages.clear();
        AltFormatEntry entry{"", "", ""};
        // -1 stands for an entry that is not in the array yet, so its name is checked against
        // every format there.
        AltFormatDialog dialog(nullptr, entry, formats, -1);
        bool stayedOpen = false;
        INT_PTR result = probeModalDialog([&] { return dialog.doModal(); },
                                          [&](HWND window) {
                                              setText(window, IDC_ALTFORMAT_NAME, c.name);
                                              setText(window, IDC_ALTFORMAT_FORMAT, "%0ln");
                                              // SendMessage returns only after OK has been
                                              // handled, so the refusal is already recorded and
                                              // the window can be checked at once. Cancel then
                                              // closes the dialog.
                                              SendMessageA(window, WM_COMMAND, IDOK, 0);
                                              stayedOpen = IsWindowVisible(window) != 0;
                                              return IDCANCEL;
                                          });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stayedOpen) << c.name;
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].caption, c.caption);
        EXPECT_FALSE(dialog.changed());
        // The refused text must not reach the caller's entry.
        EXPECT_EQ(entry, (AltFormatEntry{"", "", ""}));
    }
}

TEST_F(AltFormatDialogTest, OkCopiesTheFieldsIntoTheRecord) {
    // Passing the entry's own index, 1, keeps it out of the check for duplicates. Without that,
    // renaming "Long" to "LONG" would clash with itself.
    AltFormatDialog dialog(nullptr, formats[1], formats, 1);
    std::string shown;
    INT_PTR result = probeModalDialog([&] { return dialog.doModal(); },
                                      [&](HWND window) {
                                          // Read before the edit, so this shows what the dialog
                                          // was filled with.
                                          shown = itemText(window, IDC_ALTFORMAT_NAME) + "|" +
                                                  itemText(window, IDC_ALTFORMAT_HEADER) + "|" +
                                                  itemText(window, IDC_ALTFORMAT_FORMAT);
                                          setText(window, IDC_ALTFORMAT_NAME, "LONG");
                                          return IDOK;
                                      });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, "Long|Name|%0ln%-5rc");
    EXPECT_TRUE(dialog.changed());
    EXPECT_EQ(formats[1], (AltFormatEntry{"LONG", "%0ln%-5rc", "Name"}));
    EXPECT_TRUE(messages.messages().empty());
}

class AltFormatComboTest : public AltFormatDialogTest {
  protected:
    void SetUp() override {
        // The combo has no parent and is never shown; it only has to answer messages.
        combo = CreateWindowExA(0, "ComboBox", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
    }
    void TearDown() override { DestroyWindow(combo); }

    std::vector<std::string> entries() const {
        std::vector<std::string> texts;
        int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is not told the size of the buffer, so each entry has to fit into these
            // 256 bytes.
            char text[256] = "";
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
        }
        return texts;
    }
    int selection() const { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

    HWND combo = nullptr;
};

TEST_F(AltFormatComboTest, AddEditAndDeleteKeepComboAndArrayInStep) {
    // The entry with no name at the front is listed as "(Default)". It takes up a place in the
    // array as well, which keeps the indexes of combo and array equal.
    formats.insert(formats.begin(), AltFormatEntry{"", "^n", ""});
    // The 2 passed here selects combo entry 1, "Short": the number runs one ahead of the index.
    fillAltFormatCombo(combo, formats, 2);
    EXPECT_EQ(entries(), (std::vector<std::string>{"(Default)", "Short", "Long"}));
    EXPECT_EQ(selection(), 1);

    bool changed = false;
    // The probe wants a result from the call, and the comma expression supplies 0. The new format
    // goes in behind the selected one: with entry 1 selected, "Wide" becomes entry 2, "Long" moves
    // to 3, and the new entry is selected.
    probeModalDialog([&] { return (addAltFormat(formats, nullptr, combo, changed), 0); },
                     [](HWND window) {
                         setText(window, IDC_ALTFORMAT_NAME, "Wide");
                         setText(window, IDC_ALTFORMAT_FORMAT, "%0ln%-20rt");
                         return IDOK;
                     });
    EXPECT_TRUE(changed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"(Default)", "Short", "Wide", "Long"}));
    EXPECT_EQ(selection(), 2);
    EXPECT_EQ(formats[2], (AltFormatEntry{"Wide", "%0ln%-20rt", ""}));

    changed = false;
    // OK without an edit must not report a change.
    probeModalDialog([&] { return (editAltFormat(formats, nullptr, combo, changed), 0); },
                     [](HWND) { return IDOK; }); // nothing changed
    EXPECT_FALSE(changed);

    // Deleting the last entry leaves no entry 3 to select, so the selection steps back to 2.
    SendMessageA(combo, CB_SETCURSEL, 3, 0);
    deleteAltFormat(formats, combo, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(entries(), (std::vector<std::string>{"(Default)", "Short", "Wide"}));
    EXPECT_EQ(formats.size(), 3u);
    EXPECT_EQ(selection(), 2); // the new last entry
}

std::string menuText(HMENU menu, int position) {
    char text[128] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST(ListFormatMenuTest, FillsTheSubmenuFoundByItsFirstCommand) {
    HMENU bar = CreateMenu();
    HMENU other = CreatePopupMenu();
    // The first command of this submenu differs from the one searched for, so the search must look
    // inside each submenu and not take the first it meets.
    AppendMenuA(other, MF_STRING, IDM_FIRST_LIST_FORMAT + 50, "Other");
    HMENU formatsMenu = CreatePopupMenu();
    AppendMenuA(formatsMenu, MF_STRING, IDM_FIRST_LIST_FORMAT, "Default");
    AppendMenuA(formatsMenu, MF_STRING, IDM_FIRST_LIST_FORMAT + 1, "Stale");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(other), "&Other");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(formatsMenu), "List &Format");
    ASSERT_EQ(findSubmenuById(bar, IDM_FIRST_LIST_FORMAT), formatsMenu);
    EXPECT_EQ(findSubmenuById(bar, 1234), nullptr);

    // Without formats the stale entry goes, and the default one stays but is grayed, as there is
    // nothing to choose between.
    fillListFormatMenu(formatsMenu, 0, {});
    EXPECT_EQ(GetMenuItemCount(formatsMenu), 1);
    EXPECT_TRUE(GetMenuState(formatsMenu, IDM_FIRST_LIST_FORMAT, MF_BYCOMMAND) & MF_GRAYED);

    fillListFormatMenu(formatsMenu, 2, {{"Short", "%0ln", ""}, {"A&B", "%0lc", ""}});
    ASSERT_EQ(GetMenuItemCount(formatsMenu), 3);
    // GetMenuState returns all bits set for a missing command, so the comparison with 0 also
    // proves that the entry exists.
    EXPECT_EQ(GetMenuState(formatsMenu, IDM_FIRST_LIST_FORMAT, MF_BYCOMMAND) &
                  (MF_GRAYED | MF_CHECKED),
              0u);
    EXPECT_EQ(GetMenuItemID(formatsMenu, 1), static_cast<UINT>(IDM_FIRST_LIST_FORMAT + 1));
    EXPECT_EQ(menuText(formatsMenu, 1), "Short");
    // A single ampersand in a menu would underline the next letter, so the one in the name is
    // doubled.
    EXPECT_EQ(menuText(formatsMenu, 2), "A&&B");
    // Format number 2 is the second of the list, since the first command belongs to the default.
    EXPECT_TRUE(GetMenuState(formatsMenu, IDM_FIRST_LIST_FORMAT + 2, MF_BYCOMMAND) & MF_CHECKED);
    // Destroys the attached submenus as well.
    DestroyMenu(bar);
}

} // namespace
