/*
 * Provides the shared setup for dialog tests. DialogSheetTest installs FakeItemControls while a
 * test runs. Tests add items, run dialog code and read the fake's maps to see what reached the
 * controls. The maps are keyed by item address, which holds because each item is allocated
 * separately and stays in the dialog's chain. Preferences and the noted focus outlast a test, so
 * the constructor sets them afresh.
 */
#pragma once
// A sheet with one dialog built by hand, a recorder for messages and a fake
// of the item controls that remembers what each control was told to show.

#include "core/preferences.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/unacceptable_value.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/combo_entries.h"
#include "sheet/undo_history.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Combo boxes list their entries sorted by label when the item says so, as
// the real control does.
class FakeItemControls : public DialogItemControls {
  public:
    struct Shown {
        std::string text;
        bool selectAll = false;
    };

    // A later call for the same item replaces the earlier one, so tests see only the last text
    // shown.
    void showControlText(DialogItem& item, const std::string& text, bool selectAll) override {
        shown[&item] = {text, selectAll};
    }
    void showCheckState(DialogItem& item, int state) override { checks[&item] = state; }
    // A position counts lines as displayed, while an entry is the number carried by the line, so
    // the two can differ once the list is sorted. A position outside the list gives -1.
    int comboEntryAtPosition(DialogItem& item, int position) override {
        const std::vector<ComboLine> shownLines = lines(item);
        return position >= 0 && position < static_cast<int>(shownLines.size())
                   ? shownLines[static_cast<std::size_t>(position)].entry
                   : -1;
    }
    int comboPositionOfEntry(DialogItem& item, int entry) override {
        const std::vector<ComboLine> shownLines = lines(item);
        for (std::size_t i = 0; i < shownLines.size(); ++i)
            if (shownLines[i].entry == entry)
                return static_cast<int>(i);
        return -1;
    }
    void showComboPosition(DialogItem& item, int position) override {
        comboPositions[&item] = position;
    }
    void showDefaultValueFont(DialogItem& item, bool defaultFont) override {
        defaultFonts[&item] = defaultFont;
    }

    // An item absent from a map was not told anything since the map was last cleared, and at()
    // then throws and fails the test.
    std::map<DialogItem*, Shown> shown;
    std::map<DialogItem*, int> checks;
    std::map<DialogItem*, int> comboPositions;
    std::map<DialogItem*, bool> defaultFonts;

  private:
    static std::vector<ComboLine> lines(DialogItem& item) {
        // The lines are rebuilt on each call, so a change to the item's entries or its sorted flag
        // takes effect at once.
        std::vector<ComboLine> result = comboBoxLines(textOrEmpty(item.comboEntries)).value();
        // The stable sort keeps lines with equal labels in their original order.
        if (item.hasFlag(kDlgItemSorted))
            std::stable_sort(
                result.begin(), result.end(),
                [](const ComboLine& a, const ComboLine& b) { return a.label < b.label; });
        return result;
    }
};

class DialogSheetTest : public testing::Test {
  protected:
    DialogSheetTest() {
        // The symbol table must exist before addItem runs, since that defines variables in it.
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.dialogCount = 1;
        dialog().sheet = &sheet;
        previousControls = setDialogItemControls(&controls);
        // These settings are shared, and tests change them, so each test starts from the same
        // values.
        Preferences& prefs = preferences();
        prefs.checkReq = true;
        prefs.disallowIfNotSatisfied = false;
        prefs.noBadValueDlg = false;
        prefs.maxUndo = 50;
        // Messages accepted by an earlier test no longer count.
        static int otherControl;
        // Items use their own address as window, so this static's address can never equal one. An
        // item allocated where an earlier test had one would otherwise look like the same control.
        noteEditControlFocus(&otherControl);
    }
    // Runs before the members are destroyed, so no pointer to the fake is left installed after it
    // is gone.
    ~DialogSheetTest() override { setDialogItemControls(previousControls); }

    SheetDialogRecord& dialog() { return sheet.dialogs[0]; }

    // Appends an item; bound kinds get their variable from the formula. With
    // a control unless withControl is false.
    DialogItem& addItem(int32_t kind, const std::string& name, const std::string& formula,
                        bool withControl = true) {
        // Walking the owning pointers instead of the items lets an empty dialog and a filled one
        // be extended by the same assignment.
        std::unique_ptr<DialogItem>* slot = &dialog().firstItem;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<DialogItem>();
        DialogItem& item = **slot;
        item.kind = kind;
        item.name = name;
        item.text = formula;
        item.sheet = &sheet;
        item.dialog = &dialog();
        // The item's own address gives each control a distinct handle that is not null.
        if (withControl)
            item.window = &item;
        if (kind != kDlgItemEditText)
            item.variable =
                defineVariable(*sheet.symbols, name, formula, nullptr, nullptr, nullptr);
        return item;
    }

    // Meant for items with a variable, which addItem gives to every kind except edit text.
    ExprValue valueOf(const DialogItem& item) {
        ExprValue value;
        getVariableValue(item.variable, value);
        return value;
    }

    std::string shownText(DialogItem& item) { return controls.shown.at(&item).text; }

    // A sheet that has no undo stack counts as having no entries.
    std::size_t undoCount() const { return sheet.undoStack ? sheet.undoStack->entries.size() : 0; }

    CharacterSheet sheet;
    FakeItemControls controls;
    DialogItemControls* previousControls = nullptr;
    MessageRecorder messages;
};
