// Design mode on the sample template in the real frame: placing, moving and
// editing items with the mouse and the menus, saving the template and making
// a character from it.

#include "core/file_system.h"
#include "core/preferences.h"
#include "core/source_files.h"
#include "core/ui/windows_file_system.h"
#include "dialogs/dialog_design.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/dialog_window_build.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "resources/dialog_editor_ids.h"
#include "resources/item_dialog_ids.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_free.h"
#include "sheet/undo_history.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/data_menu_editing.h"
#include "sheetwindows/ui/dialog_design_commands.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/ui/new_document.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/template_copy_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <colordlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Picks the line in a combo box of the font dialog as a click would; the
// line's text, or empty when the box has no such line.
std::string chooseInCombo(HWND dialog, int id, const char* text) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT found = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text));
    if (found == CB_ERR)
        return {};
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    return text;
}

DialogItem* itemNamed(SheetDialogRecord& dialog, const char* name) {
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        if (textOrEmpty(item->name) == name)
            return item;
    return nullptr;
}

class DialogDesignWindowTest : public TemplateCopyTest {
  protected:
    SheetDialogRecord& main() { return sheet->dialogs[0]; }

    void mouse(HWND target, UINT message, int x, int y, WPARAM keys = 0) {
        SendMessageA(target, message, keys, MAKELPARAM(x, y));
        pumpMessages();
    }

    // A click in the dialog window's client area.
    void click(int x, int y) {
        mouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        mouse(window, WM_LBUTTONUP, x, y);
    }

    // Runs the item's property dialog; the probe names the button that ends it.
    INT_PTR editItem(DialogItem& item, const std::function<int(HWND)>& probe) {
        const int index = dlgItemIndex(main(), item);
        return probeModalDialog([&] { return editDlgItem(window, *sheet, main(), index, item); },
                                probe);
    }

    // Runs "Edit Font List" from the property dialog; the probe ends it.
    void openFontList(HWND properties, const std::function<int(HWND)>& probe) {
        probeModalDialog(
            [&] {
                SendMessageA(properties, WM_COMMAND, IDC_ITEMDLG_FONTS, 0);
                return 0;
            },
            probe);
    }

    // Adds a font to the list through the font dialog; the face chosen, or
    // empty when the dialog does not offer it.
    std::string addFont(HWND fontList, const char* face, const char* size) {
        std::string chosen;
        probeModalDialog(
            [&] {
                SendMessageA(fontList, WM_COMMAND, IDC_FONTLIST_ADD, 0);
                return 0;
            },
            [&](HWND fonts) {
                chosen = chooseInCombo(fonts, cmb1, face);
                chooseInCombo(fonts, cmb3, size);
                return IDOK;
            });
        return chosen;
    }

    static void clickRadio(HWND dialog, int id) {
        CheckRadioButton(dialog, IDC_FONTLIST_DEFAULT, IDC_FONTLIST_INDEX, id);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    static void clickButton(HWND dialog, int id) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    static bool controlEnabled(HWND dialog, int id) {
        return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
    }

    // A drag that starts on a control, as the mouse reaches it there.
    void dragControl(HWND control, int dx, int dy) {
        // Away from the corner handles.
        mouse(control, WM_LBUTTONDOWN, 8, 6, MK_LBUTTON);
        POINT end{8, 6};
        MapWindowPoints(control, window, &end, 1);
        mouse(window, WM_MOUSEMOVE, end.x + dx, end.y + dy, MK_LBUTTON);
        mouse(window, WM_LBUTTONUP, end.x + dx, end.y + dy);
    }
};

TEST_F(DialogDesignWindowTest, DesignModeSwapsMenusAndTurnsControlsIntoObjects) {
    EXPECT_TRUE(enabled(IDM_DIALOG_ITEM_PROPERTIES));
    command(IDM_DIALOG_ITEM_PROPERTIES);
    ASSERT_TRUE(main().designMode);
    EXPECT_EQ(GetMenu(frame), shell.menus.dialogEditor.menu.get());
    EXPECT_NE(shell.dialogEditorBar, nullptr);
    EXPECT_TRUE(IsWindowVisible(shell.dialogEditorBar));

    // Typing into the player field no longer reaches it.
    HWND player = static_cast<HWND>(itemNamed(main(), "player")->window);
    SendMessageA(player, WM_CHAR, 'x', 0);
    pumpMessages();
    EXPECT_EQ(windowText(player), "");

    // A click selects, a click on nothing deselects, a band selects what it meets.
    mouse(player, WM_LBUTTONDOWN, 2, 2, MK_LBUTTON);
    mouse(window, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(selectedDlgItems(main()), std::vector<DialogItem*>{itemNamed(main(), "player")});
    EXPECT_FALSE(enabled(IDM_ALIGN_LEFT_SIDES));
    click(290, 230);
    EXPECT_EQ(selectedDlgItemCount(main()), 0);
    mouse(window, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    mouse(window, WM_MOUSEMOVE, 60, 35, MK_LBUTTON);
    mouse(window, WM_LBUTTONUP, 60, 35);
    EXPECT_EQ(selectedDlgItemCount(main()), 3); // "Name", the name and the player fields
    EXPECT_TRUE(enabled(IDM_ALIGN_LEFT_SIDES));
    EXPECT_TRUE(enabled(IDM_DISTRIBUTE_VERTICALLY));

    command(IDM_DIALOG_ITEM_PROPERTIES);
    EXPECT_FALSE(main().designMode);
    EXPECT_EQ(selectedDlgItemCount(main()), 0);
    EXPECT_EQ(GetMenu(frame), shell.menus.charsheet.menu.get());
    EXPECT_FALSE(IsWindow(shell.dialogEditorBar) && IsWindowVisible(shell.dialogEditorBar));
    SetWindowTextA(player, "Ada");
    EXPECT_EQ(windowText(player), "Ada");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DialogDesignWindowTest, AlignAndResizeMoveControlsAndUndoPutsThemBack) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    DialogItem* name = dlgItemAt(main(), 0);
    DialogItem* player = dlgItemAt(main(), 3);
    ASSERT_EQ(textOrEmpty(player->name), "player");
    setDlgItemSelected(*name, true);
    setDlgItemSelected(*player, true);
    command(IDM_ALIGN_RIGHT_SIDES);
    EXPECT_EQ(name->x, 136);
    EXPECT_EQ(player->x, 56);
    RECT placed;
    GetWindowRect(static_cast<HWND>(name->window), &placed);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 136);
    EXPECT_TRUE(sheet->flags & kSheetModified);
    command(IDM_UNDO);
    EXPECT_EQ(name->x, 10);
    EXPECT_EQ(player->x, 56);

    // The bottom-right handle of the selected name text drags its corner.
    setDlgItemSelected(*player, false);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    mouse(window, WM_LBUTTONDOWN, 50, 24, MK_LBUTTON);
    mouse(window, WM_MOUSEMOVE, 70, 32, MK_LBUTTON);
    mouse(window, WM_LBUTTONUP, 70, 32);
    EXPECT_EQ(dlgItemRect(*name), (DesignRect{10, 10, 70, 32}));
    command(IDM_UNDO);
    EXPECT_EQ(dlgItemRect(*name), (DesignRect{10, 10, 50, 24}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, ClickingItemsInReverseTabOrderReversesTheChain) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    std::vector<DialogItem*> before = dialogItemsInOrder(main());
    ASSERT_EQ(before.size(), 7u);
    command(IDM_SET_TAB_ORDER);
    // gear, hp, "Hit points", the player field, "Player", the name field, "Name"
    for (POINT point : {POINT{20, 170}, POINT{260, 15}, POINT{200, 15}, POINT{100, 40},
                        POINT{20, 40}, POINT{100, 15}, POINT{20, 15}})
        click(point.x, point.y);
    const std::vector<DialogItem*> after = dialogItemsInOrder(main());
    EXPECT_EQ(after, std::vector<DialogItem*>(before.rbegin(), before.rend()));
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(GetDlgCtrlID(static_cast<HWND>(after[i]->window)), 10000 + static_cast<int>(i));
    // Numbering the last item ended the mode: a click selects again.
    click(20, 15);
    EXPECT_EQ(selectedDlgItems(main()), std::vector<DialogItem*>{after.back()});
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, CopyAndPasteMakeAnItemWithAVariableOfItsOwn) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    EXPECT_FALSE(enabled(IDM_COPY));
    DialogItem* hp = itemNamed(main(), "hp");
    ASSERT_NE(hp, nullptr);
    setDlgItemSelected(*hp, true);
    EXPECT_TRUE(enabled(IDM_COPY));
    command(IDM_COPY);
    EXPECT_TRUE(enabled(IDM_PASTE));
    command(IDM_PASTE);
    DialogItem* pasted = itemNamed(main(), "hp0");
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted->window, nullptr);
    EXPECT_EQ(selectedDlgItems(main()), std::vector<DialogItem*>{pasted});
    EXPECT_EQ(variableText(*sheet, "hp0"), variableText(*sheet, "hp"));

    // A list field goes with its records; after Cut its name is free again.
    DialogItem* gear = itemNamed(main(), "gear");
    auto rope = std::make_unique<ItemRecord>();
    rope->name = std::string("Rope");
    rope->sheet = sheet;
    rope->list = gear->list.get();
    gear->list->firstItem = std::move(rope);
    gear->list->total = 3;
    setAllDlgItemsSelected(main(), false);
    setDlgItemSelected(*gear, true);
    EXPECT_TRUE(enabled(IDM_COPY));
    EXPECT_TRUE(enabled(IDM_CUT));
    command(IDM_CUT);
    EXPECT_EQ(itemNamed(main(), "gear"), nullptr);
    command(IDM_PASTE);
    command(IDM_PASTE);
    std::vector<ItemRecord*> records;
    for (const char* name : {"gear", "gear0"}) {
        DialogItem* list = itemNamed(main(), name);
        ASSERT_NE(list, nullptr) << name;
        ASSERT_NE(list->list, nullptr);
        EXPECT_EQ(list->list->variable, list->variable);
        EXPECT_EQ(variableText(*sheet, name), "3");
        HWND box = static_cast<HWND>(list->window);
        EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 1);
        ItemRecord* record = list->list->firstItem.get();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(textOrEmpty(record->name), "Rope");
        EXPECT_EQ(record->list, list->list.get());
        records.push_back(record);
    }
    EXPECT_NE(records[0], records[1]);
    const std::string saved = sheetBytes(*sheet);
    const std::size_t firstRope = saved.find("Rope");
    ASSERT_NE(firstRope, std::string::npos);
    EXPECT_NE(saved.find("Rope", firstRope + 1), std::string::npos);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, ScriptsAreEditedInPlaceOrThroughTheScriptEditor) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    // The sheet's own commands are in the dialog editor's menu.
    EXPECT_TRUE(enabled(IDM_DEFINES));
    EXPECT_TRUE(enabled(IDM_SHEET_INFO));

    command(IDM_PLACE_CHECKBOX);
    click(200, 60);
    DialogItem* box = itemNamed(main(), "variable");
    ASSERT_NE(box, nullptr);
    HWND boxControl = static_cast<HWND>(box->window);
    EXPECT_EQ(editItem(*box,
                       [](HWND dialog) {
                           SetDlgItemTextA(dialog, IDC_ITEMDLG_SCRIPT, "x = 1;\r\ny = 2;");
                           return IDOK;
                       }),
              1);
    EXPECT_EQ(textOrEmpty(box->script), "x = 1;\r\ny = 2;");
    // A new script needs no new control.
    EXPECT_EQ(box->window, boxControl);
    editItem(*box, [](HWND dialog) {
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_ITEMDLG_SCRIPT)), "x = 1;\r\ny = 2;");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_SCRIPT, "");
        return IDOK;
    });
    EXPECT_FALSE(box->script);

    // A combo box's script is edited in the script editor; its Cancel keeps the text.
    command(IDM_PLACE_COMBO_BOX);
    click(200, 100);
    DialogItem* combo = itemNamed(main(), "variable0");
    ASSERT_NE(combo, nullptr);
    auto openEditor = [&](HWND dialog, const char* typed, int end) {
        probeModalDialog(
            [&] {
                SendMessageA(dialog, WM_COMMAND, IDC_ITEMDLG_EDIT_SCRIPT, 0);
                return 0;
            },
            [&](HWND editor) {
                EXPECT_EQ(windowText(editor), "Edit Script");
                SetDlgItemTextA(editor, IDC_ITEMDLG_SCRIPT, typed);
                return end;
            });
    };
    editItem(*combo, [&](HWND dialog) {
        openEditor(dialog, "pick = 1;", IDOK);
        openEditor(dialog, "dropped", IDCANCEL);
        return IDOK;
    });
    EXPECT_EQ(textOrEmpty(combo->script), "pick = 1;");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, ComboValuesAndFormulaExpressionsAreCheckedBeforeTheyAreKept) {
    using Lines = std::vector<std::string>;
    command(IDM_DIALOG_ITEM_PROPERTIES);
    command(IDM_PLACE_COMBO_BOX);
    click(200, 100);
    DialogItem* combo = itemNamed(main(), "variable");
    ASSERT_NE(combo, nullptr);
    auto newValue = [](HWND dialog, const std::function<int(HWND)>& probe) {
        probeModalDialog(
            [&] {
                SendMessageA(dialog, WM_COMMAND, IDC_ITEMDLG_NEW_VALUE, 0);
                return 0;
            },
            probe);
    };
    Lines opened, after;
    editItem(*combo, [&](HWND dialog) {
        opened = listBoxLines(dialog, IDC_ITEMDLG_VALUES);
        newValue(dialog, [](HWND entry) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(entry, IDOK)));
            SetDlgItemTextA(entry, IDC_COMBOENTRY_LABEL, "High");
            SetDlgItemTextA(entry, IDC_COMBOENTRY_VALUE, "high");
            SendMessageA(entry, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(IsWindow(entry)) << "a name is no constant";
            SetDlgItemTextA(entry, IDC_COMBOENTRY_VALUE, "3");
            return IDOK;
        });
        newValue(dialog, [](HWND) { return IDCANCEL; });
        after = listBoxLines(dialog, IDC_ITEMDLG_VALUES);
        return IDOK;
    });
    EXPECT_EQ(opened, Lines{"0\tValue"});
    EXPECT_EQ(after, (Lines{"0\tValue", "3\tHigh"}));
    EXPECT_EQ(textOrEmpty(combo->comboEntries), "Value;0;High;3");
    EXPECT_EQ(messages.texts(), Lines{"Value is not valid constant."});
    // With no value left OK is disabled, and Cancel keeps the values.
    editItem(*combo, [](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, IDC_ITEMDLG_DELETE_VALUE, 0);
        SendMessageA(dialog, WM_COMMAND, IDC_ITEMDLG_DELETE_VALUE, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        return IDCANCEL;
    });
    EXPECT_EQ(textOrEmpty(combo->comboEntries), "Value;0;High;3");

    // A formula's expression must evaluate; its justification is kept.
    DialogItem* hp = itemNamed(main(), "hp");
    ASSERT_NE(hp, nullptr);
    const std::string expression = textOrEmpty(hp->text);
    messages.clear();
    editItem(*hp, [&](HWND dialog) {
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_ITEMDLG_EXPRESSION)), expression);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ITEMDLG_RIGHT), BST_CHECKED);
        SetDlgItemTextA(dialog, IDC_ITEMDLG_EXPRESSION, "1 +");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(dialog));
        SetDlgItemTextA(dialog, IDC_ITEMDLG_EXPRESSION, "2 * 21");
        CheckRadioButton(dialog, IDC_ITEMDLG_LEFT, IDC_ITEMDLG_CENTER, IDC_ITEMDLG_CENTER);
        return IDOK;
    });
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0].rfind("Expression error", 0), 0u) << messages.texts()[0];
    EXPECT_EQ(textOrEmpty(hp->text), "2 * 21");
    EXPECT_EQ(variableText(*sheet, "hp"), "42");
    EXPECT_EQ(hp->alignment, kAlignCenter);
    EXPECT_EQ(windowText(static_cast<HWND>(hp->window)), "42");
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, AnEditVariablesDefaultMustEvaluateAndItsChecksAreKept) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    command(IDM_PLACE_EDIT_VARIABLE);
    click(200, 60);
    DialogItem* field = itemNamed(main(), "variable");
    ASSERT_NE(field, nullptr);
    editItem(*field, [](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_ITEMDLG_DEFAULT, "3 *");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_CHECK_EXP, "x >= 0");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(dialog));
        SetDlgItemTextA(dialog, IDC_ITEMDLG_DEFAULT, "5");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_CHECK_MSG, "No debts.");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_FORMAT, "x gp");
        CheckDlgButton(dialog, IDC_ITEMDLG_FORCE_CONST, BST_CHECKED);
        return IDOK;
    });
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Default value is illegal"});
    EXPECT_EQ(textOrEmpty(field->defaultText), "5");
    EXPECT_EQ(textOrEmpty(field->checkExp), "x >= 0");
    EXPECT_EQ(textOrEmpty(field->checkMsg), "No debts.");
    EXPECT_EQ(textOrEmpty(field->displayFormat), "x gp");
    EXPECT_FALSE(field->inputFormula);
    EXPECT_TRUE(field->hasFlag(kDlgItemForceConst));
    // The dialog shows what was kept; an emptied field keeps nothing.
    editItem(*field, [](HWND dialog) {
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_ITEMDLG_CHECK_MSG)), "No debts.");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ITEMDLG_FORCE_CONST), BST_CHECKED);
        SetDlgItemTextA(dialog, IDC_ITEMDLG_FORMAT, "");
        return IDOK;
    });
    EXPECT_FALSE(field->displayFormat);
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, AListBoxsDialogEditsItsListAndRefusesABadMaximum) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    DialogItem* gear = itemNamed(main(), "gear");
    ASSERT_NE(gear, nullptr);
    ASSERT_TRUE(gear->list);
    const SheetListRecord& list = *gear->list;
    const std::string checkBefore = textOrEmpty(gear->checkExp);
    editItem(*gear, [&](HWND dialog) {
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_ITEMDLG_MAX_ITEMS)),
                  std::to_string(list.maxItems));
        for (const char* bad : {"", "-1", "12a"}) {
            SetDlgItemTextA(dialog, IDC_ITEMDLG_MAX_ITEMS, bad);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(IsWindow(dialog)) << bad;
        }
        SetDlgItemTextA(dialog, IDC_ITEMDLG_MAX_ITEMS, "12");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_LEVEL_PROMPT, "Weight");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_CHECK_EXP, "count < 13");
        SendDlgItemMessageA(dialog, IDC_ITEMDLG_ENTRY_DIALOG, CB_SETCURSEL, 1, 0);
        return IDOK;
    });
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>(3, "Max items value is improperly formed"));
    EXPECT_EQ(list.maxItems, 12);
    EXPECT_EQ(list.levelPrompt, "Weight");
    EXPECT_EQ(textOrEmpty(list.checkExp), "count < 13");
    EXPECT_EQ(list.editDlg(), 1);
    // The check belongs to the list, not to the item that shows it.
    EXPECT_EQ(textOrEmpty(gear->checkExp), checkBefore);
    EXPECT_TRUE(sheet->flags & kSheetModified);
    sheet->flags &= ~kSheetModified;
}

// Window Information sets the dialog's own background colour and picks its
// skin from the source folder; the window takes both at once.
TEST_F(DialogDesignWindowTest, WindowInformationSetsTheBackgroundColourAndTheSkin) {
    ASSERT_TRUE(CopyFileA((std::string(VELL_SAMPLES_DIR) + "/parchment.bmp").c_str(),
                          (folder + "\\parchment.bmp").c_str(), FALSE));
    SheetDialogRecord& dialog = main();
    ASSERT_FALSE(dialog.flags & kDialogBackColor);
    ASSERT_EQ(dialog.skinPicture, nullptr);
    // The file dialog leaves the current folder where it ends.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    bool asked = false;
    const auto click = [](HWND info, int id) {
        SendMessageA(info, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(info, id)));
    };
    probeModalDialog(
        [&] {
            command(IDM_WINDOW_INFORMATION);
            return 0;
        },
        [&](HWND info) {
            EXPECT_FALSE(IsDlgButtonChecked(info, IDC_DLGINFO_USE_BACK_COLOR));
            EXPECT_FALSE(controlEnabled(info, IDC_DLGINFO_SET_COLOR));
            // Ticking the box asks for the colour at once.
            probeModalDialog(
                [&] {
                    CheckDlgButton(info, IDC_DLGINFO_USE_BACK_COLOR, BST_CHECKED);
                    click(info, IDC_DLGINFO_USE_BACK_COLOR);
                    return 0;
                },
                [&](HWND colours) {
                    asked = true;
                    SetDlgItemTextA(colours, COLOR_RED, "200");
                    return IDOK;
                });
            EXPECT_TRUE(controlEnabled(info, IDC_DLGINFO_SET_COLOR));
            probeModalDialog(
                [&] {
                    click(info, IDC_DLGINFO_BROWSE_SKIN);
                    return 0;
                },
                [&](HWND files) {
                    EXPECT_EQ(windowText(files), "Select Skin File");
                    HWND field = GetDlgItem(files, cmb13);
                    const std::string chosen = folder + "\\parchment.bmp";
                    SetWindowTextA(field ? field : GetDlgItem(files, edt1), chosen.c_str());
                    return IDOK;
                });
            EXPECT_EQ(windowText(GetDlgItem(info, IDC_DLGINFO_SKIN)), "parchment.bmp");
            return IDOK;
        });
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(dialog.flags & kDialogBackColor);
    EXPECT_EQ(GetRValue(dialog.backColor), 200);
    EXPECT_EQ(textOrEmpty(dialog.skinFile), "parchment.bmp");
    EXPECT_NE(dialog.backBrush, nullptr) << "the window paints in the colour";
    EXPECT_NE(dialog.skinPicture, nullptr) << "and shows the skin";
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    sheet->flags &= ~kSheetModified;
    DeleteFileA((folder + "\\parchment.bmp").c_str());
}

TEST_F(DialogDesignWindowTest, ALargerDialogFontRescalesTheItemsAndTheWindow) {
    SheetDialogRecord& dialog = main();
    DialogItem* hp = itemNamed(dialog, "hp");
    ASSERT_NE(hp, nullptr);
    const int oldWidth = dialog.charWidth, oldHeight = dialog.charHeight;
    const DesignRect before = dlgItemRect(*hp);
    const int clientWidth = dialog.clientWidth;
    probeModalDialog(
        [&] {
            command(IDM_WINDOW_INFORMATION);
            return 0;
        },
        [&](HWND info) {
            probeModalDialog(
                [&] {
                    SendMessageA(info, WM_COMMAND, IDC_DLGINFO_CHANGE_FONT, 0);
                    return 0;
                },
                [&](HWND fonts) {
                    EXPECT_FALSE(chooseInCombo(fonts, cmb3, "20").empty());
                    return IDOK;
                });
            return IDOK;
        });
    ASSERT_GT(dialog.charWidth, oldWidth);
    ASSERT_GT(dialog.charHeight, oldHeight);
    auto across = [&](int value) {
        return (value * dialog.charWidth * 2 + oldWidth) / (2 * oldWidth);
    };
    auto down = [&](int value) {
        return (value * dialog.charHeight * 2 + oldHeight) / (2 * oldHeight);
    };
    EXPECT_EQ(hp->x, across(before.left));
    EXPECT_EQ(hp->width, across(before.right - before.left));
    EXPECT_EQ(hp->y, down(before.top));
    EXPECT_EQ(hp->height, down(before.bottom - before.top));
    EXPECT_EQ(dialog.clientWidth, across(clientWidth));
    RECT placed;
    GetWindowRect(static_cast<HWND>(hp->window), &placed);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, hp->x);
    EXPECT_EQ(placed.top, hp->y);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, dialog.clientWidth);
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, TheFontListIsEditedApartUntilThePropertyDialogTakesIt) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    SheetDialogRecord& dialog = main();
    ASSERT_EQ(dialog.fontCount(), 0);
    DialogItem* name = dlgItemAt(dialog, 0);
    DialogItem* hp = itemNamed(dialog, "hp");
    ASSERT_NE(hp, nullptr);

    // The first font, added and chosen by its index.
    std::string sans;
    editItem(*name, [&](HWND properties) {
        openFontList(properties, [&](HWND fonts) {
            EXPECT_EQ(windowText(fonts), "Edit Font List");
            EXPECT_EQ(
                windowText(GetDlgItem(fonts, IDC_FONTLIST_DEFAULT)).rfind("Use Default &Font (", 0),
                0u);
            EXPECT_EQ(IsDlgButtonChecked(fonts, IDC_FONTLIST_DEFAULT), BST_CHECKED);
            EXPECT_FALSE(controlEnabled(fonts, IDC_FONTLIST_CHANGE));
            EXPECT_FALSE(controlEnabled(fonts, IDC_FONTLIST_EXPRESSION_TEXT));
            sans = addFont(fonts, "Liberation Sans", "12");
            EXPECT_EQ(listBoxLines(fonts, IDC_FONTLIST_FONTS),
                      std::vector<std::string>{sans + " 12"});
            EXPECT_TRUE(controlEnabled(fonts, IDC_FONTLIST_DELETE));
            EXPECT_FALSE(controlEnabled(fonts, IDC_FONTLIST_UP));
            EXPECT_FALSE(controlEnabled(fonts, IDC_FONTLIST_DOWN));
            clickRadio(fonts, IDC_FONTLIST_INDEX);
            EXPECT_EQ(windowText(GetDlgItem(fonts, IDC_FONTLIST_NUMBER)), "1");
            return IDOK;
        });
        EXPECT_EQ(windowText(GetDlgItem(properties, IDC_ITEMDLG_FONT_DESCRIPTION)), sans + " 12");
        return IDOK;
    });
    ASSERT_FALSE(sans.empty());
    ASSERT_EQ(dialog.fontCount(), 1);
    EXPECT_EQ(name->fontIndex, 1);
    EXPECT_EQ(SendMessageA(static_cast<HWND>(name->window), WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(dialog.fontList[0].normalFont));

    // An index without a selected line is refused; the working copy stays
    // for a second look, where an expression is chosen.
    editItem(*hp, [&](HWND properties) {
        openFontList(properties, [&](HWND fonts) {
            EXPECT_EQ(SendDlgItemMessageA(fonts, IDC_FONTLIST_FONTS, LB_GETCURSEL, 0, 0), LB_ERR);
            clickRadio(fonts, IDC_FONTLIST_INDEX);
            EXPECT_EQ(windowText(GetDlgItem(fonts, IDC_FONTLIST_NUMBER)), "--");
            return IDOK;
        });
        openFontList(properties, [&](HWND fonts) {
            clickRadio(fonts, IDC_FONTLIST_EXPRESSION);
            EXPECT_TRUE(controlEnabled(fonts, IDC_FONTLIST_EXPRESSION_TEXT));
            SetDlgItemTextA(fonts, IDC_FONTLIST_EXPRESSION_TEXT, "1");
            return IDOK;
        });
        return IDOK;
    });
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "The font information cannot be saved. No font is selected."});
    EXPECT_EQ(hp->fontIndex, 0);
    EXPECT_EQ(textOrEmpty(hp->fontExp), "1");
    EXPECT_EQ(hp->effectiveFont, 1);

    // A font put first takes the first place; the name keeps its own font
    // at its new place.
    std::string serif;
    editItem(*hp, [&](HWND properties) {
        openFontList(properties, [&](HWND fonts) {
            serif = addFont(fonts, "Liberation Serif", "14");
            EXPECT_EQ(SendDlgItemMessageA(fonts, IDC_FONTLIST_FONTS, LB_GETCURSEL, 0, 0), 0);
            clickButton(fonts, IDC_FONTLIST_DOWN);
            clickButton(fonts, IDC_FONTLIST_UP);
            EXPECT_EQ(listBoxLines(fonts, IDC_FONTLIST_FONTS),
                      (std::vector<std::string>{serif + " 14", sans + " 12"}));
            clickRadio(fonts, IDC_FONTLIST_INDEX);
            return IDOK;
        });
        return IDOK;
    });
    ASSERT_FALSE(serif.empty());
    ASSERT_EQ(dialog.fontCount(), 2);
    EXPECT_EQ(dialog.fontList[0].spec.face, serif);
    EXPECT_EQ(hp->fontIndex, 1);
    EXPECT_FALSE(hp->fontExp);
    EXPECT_EQ(name->fontIndex, 2);
    EXPECT_EQ(SendMessageA(static_cast<HWND>(name->window), WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(dialog.fontList[1].normalFont));

    // Cancel in the font list drops its edits.
    editItem(*hp, [&](HWND properties) {
        openFontList(properties, [&](HWND fonts) {
            clickButton(fonts, IDC_FONTLIST_DELETE);
            return IDCANCEL;
        });
        return IDOK;
    });
    EXPECT_EQ(dialog.fontCount(), 2);
    EXPECT_EQ(hp->fontIndex, 1);
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, PictureNamesAndTheBackgroundColourNeedANewControl) {
    command(IDM_DIALOG_ITEM_PROPERTIES);
    command(IDM_PLACE_BUTTON);
    click(200, 40);
    command(IDM_PLACE_BITMAP);
    click(200, 80);
    command(IDM_PLACE_EDIT_VARIABLE);
    click(200, 150);
    DialogItem* button = itemNamed(main(), "variable");
    DialogItem* bitmap = itemNamed(main(), "variable0");
    DialogItem* field = itemNamed(main(), "variable1");
    ASSERT_TRUE(button && bitmap && field) << testing::PrintToString(messages.texts());

    // The button's two bitmaps; an emptied name is none.
    button->pressedBitmapFile = std::string("down.bmp");
    void* control = button->window;
    editItem(*button, [](HWND dialog) {
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_ITEMDLG_PRESSED_BITMAP)), "down.bmp");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_BITMAP, "Skins\\up.bmp");
        SetDlgItemTextA(dialog, IDC_ITEMDLG_PRESSED_BITMAP, "");
        return IDOK;
    });
    EXPECT_EQ(textOrEmpty(button->bitmapFile), "Skins\\up.bmp");
    EXPECT_FALSE(button->pressedBitmapFile);
    EXPECT_NE(button->window, control);

    // The display bitmap's list: added after the selection, picked into the
    // field, changed, moved and deleted; an empty name is not added.
    control = bitmap->window;
    editItem(*bitmap, [&](HWND dialog) {
        auto type = [&](const char* name, int button) {
            SetDlgItemTextA(dialog, IDC_ITEMDLG_BITMAP, name);
            clickButton(dialog, button);
        };
        type("a.bmp", IDC_ITEMDLG_BITMAP_ADD);
        type("b.bmp", IDC_ITEMDLG_BITMAP_ADD);
        type("", IDC_ITEMDLG_BITMAP_ADD);
        type("c.bmp", IDC_ITEMDLG_BITMAP_ADD);
        EXPECT_EQ(listBoxLines(dialog, IDC_ITEMDLG_BITMAP_FILES),
                  (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
        HWND list = GetDlgItem(dialog, IDC_ITEMDLG_BITMAP_FILES);
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ITEMDLG_BITMAP_FILES, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_ITEMDLG_BITMAP)), "a.bmp");
        clickButton(dialog, IDC_ITEMDLG_BITMAP_DOWN);
        type("d.bmp", IDC_ITEMDLG_BITMAP_CHANGE);
        clickButton(dialog, IDC_ITEMDLG_BITMAP_UP);
        clickButton(dialog, IDC_ITEMDLG_BITMAP_UP);
        SendMessageA(list, LB_SETCURSEL, 2, 0);
        clickButton(dialog, IDC_ITEMDLG_BITMAP_DELETE);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
        return IDOK;
    });
    EXPECT_EQ(bitmap->pictureNames, (std::vector<std::string>{"d.bmp", "b.bmp"}));
    EXPECT_NE(bitmap->window, control);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "The File name field is empty. There must be something in it to Add."});
    // The same names again change nothing.
    control = bitmap->window;
    editItem(*bitmap, [](HWND) { return IDOK; });
    EXPECT_EQ(bitmap->window, control);

    // Ticking the background colour box opens the colour dialog at once.
    control = field->window;
    bool asked = false;
    editItem(*field, [&](HWND dialog) {
        EXPECT_FALSE(controlEnabled(dialog, IDC_ITEMDLG_SET_BACK_COLOR));
        probeModalDialog(
            [&] {
                CheckDlgButton(dialog, IDC_ITEMDLG_BACK_COLOR, BST_CHECKED);
                clickButton(dialog, IDC_ITEMDLG_BACK_COLOR);
                return 0;
            },
            [&](HWND) {
                asked = true;
                return IDOK;
            });
        EXPECT_TRUE(controlEnabled(dialog, IDC_ITEMDLG_SET_BACK_COLOR));
        return IDOK;
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(field->hasFlag(kDlgItemBackColor));
    EXPECT_NE(field->window, control);
    sheet->flags &= ~kSheetModified;
}

TEST_F(DialogDesignWindowTest, AFieldAddedAndSavedIsThereInANewCharacter) {
    const std::string before = sheetBytes(*sheet);
    command(IDM_DIALOG_ITEM_PROPERTIES);
    std::string chosenFace;

    // An edit variable placed with a click, renamed and given a font.
    command(IDM_PLACE_EDIT_VARIABLE);
    click(200, 60);
    DialogItem* field = itemNamed(main(), "variable");
    ASSERT_NE(field, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(field->x, 200);
    EXPECT_EQ(selectedDlgItems(main()), std::vector<DialogItem*>{field});
    const int fieldIndex = dlgItemIndex(main(), *field);
    const INT_PTR confirmed =
        probeModalDialog([&] { return editDlgItem(window, *sheet, main(), fieldIndex, *field); },
                         [&](HWND dialog) {
                             SetDlgItemTextA(dialog, IDC_ITEMDLG_NAME, "luck");
                             openFontList(dialog, [&](HWND fonts) {
                                 chosenFace = addFont(fonts, "Liberation Sans", "12");
                                 clickRadio(fonts, IDC_FONTLIST_INDEX);
                                 return IDOK;
                             });
                             return IDOK;
                         });
    EXPECT_EQ(confirmed, 1);
    field = itemNamed(main(), "luck");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(main().fontCount(), 1);
    EXPECT_EQ(main().fontList[0].spec.face, chosenFace);
    EXPECT_FALSE(chosenFace.empty());
    EXPECT_EQ(main().fontList[0].spec.sizeAndStyle & 0xFF, 12);
    EXPECT_EQ(field->fontIndex, 1);

    // Dragged by the mouse 20 right and 10 down.
    dragControl(static_cast<HWND>(field->window), 20, 10);
    EXPECT_EQ(field->x, 220);
    EXPECT_EQ(field->y, 70);

    // A list box below it.
    command(IDM_PLACE_LIST_BOX);
    click(10, 90);
    DialogItem* list = itemNamed(main(), "variable");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->list);
    EXPECT_EQ(list->list->name, "List Name");

    // A dialog from the data-menu editor, after the first line.
    command(IDM_DIALOG_ITEM_PROPERTIES);
    EXPECT_TRUE(enabled(IDM_DATA_MENU));
    probeModalDialog(
        [&] {
            command(IDM_DATA_MENU);
            return 0;
        },
        [&](HWND menu) {
            EXPECT_EQ(listBoxLines(menu, IDC_DATAMENU_LIST),
                      (std::vector<std::string>{"Portrait", "------", "Attributes", "Skills"}));
            probeModalDialog(
                [&] {
                    SendMessageA(menu, WM_COMMAND, IDC_DATAMENU_NEW_DIALOG, 0);
                    return 0;
                },
                [](HWND info) {
                    EXPECT_EQ(windowText(GetDlgItem(info, IDC_DLGINFO_NAME)), "Untitled Dialog");
                    SetDlgItemTextA(info, IDC_DLGINFO_NAME, "Hero");
                    return IDOK;
                });
            EXPECT_EQ(
                listBoxLines(menu, IDC_DATAMENU_LIST),
                (std::vector<std::string>{"Portrait", "Hero", "------", "Attributes", "Skills"}));
            return IDOK;
        });
    ASSERT_EQ(sheet->dialogCount, 2);
    EXPECT_EQ(sheet->dialogs[1].name, "Hero");

    ASSERT_TRUE(saveCharsheet(window, *sheet, false)) << testing::PrintToString(messages.texts());
    const std::string saved = readFileBytes(path);
    // Reading the saved template back and writing it gives the same bytes.
    command(IDM_CLOSE);
    HWND reopened = nullptr;
    openFileByType(frame, path, "emberfall.cst", reopened);
    pumpMessages();
    ASSERT_NE(reopened, nullptr);
    CharacterSheet* again = getWindowSheet(reopened);
    EXPECT_EQ(sheetBytes(*again), saved);
    DialogItem* read = itemNamed(again->dialogs[0], "luck");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->x, 220);
    EXPECT_EQ(read->kind, kDlgItemEditVar);
    // The rest of the template is as it was: dropping the new items gives
    // the bytes written before the changes.
    SheetDialogRecord& readMain = again->dialogs[0];
    for (DialogItem* each : {read, itemNamed(readMain, "variable")})
        setDlgItemSelected(*each, true);
    for (auto& dropped : takeSelectedDlgItems(readMain)) {
        HWND control = static_cast<HWND>(dropped->window);
        releaseDlgItemControl(*dropped);
        DestroyWindow(control);
        freeDialogItem(again->symbols.get(), std::move(dropped));
    }
    for (DialogFontEntry& entry : readMain.fontList)
        deleteFontEntryFonts(entry);
    readMain.fontList.clear();
    ASSERT_EQ(again->dialogCount, 2);
    EXPECT_EQ(again->dialogs[1].name, "Hero");
    removeDataMenuEntry(*again, 1);
    deleteDialog(*again, 1);
    EXPECT_EQ(sheetBytes(*again), before);
    command(IDM_CLOSE);

    // A new character from the saved template takes what is typed in the field.
    HWND character = newDocument(frame, {"chr", "Emberfall", "emberfall.cst"});
    ASSERT_NE(character, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* hero = getWindowSheet(character);
    DialogItem* luck = itemNamed(hero->dialogs[0], "luck");
    ASSERT_NE(luck, nullptr);
    HWND luckField = static_cast<HWND>(luck->window);
    SetFocus(luckField);
    SetWindowTextA(luckField, "7");
    SendMessageA(character, WM_COMMAND, IDOK, 0);
    pumpMessages();
    EXPECT_EQ(variableText(*hero, "luck"), "7");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    hero->flags &= ~kSheetModified;
}

} // namespace
