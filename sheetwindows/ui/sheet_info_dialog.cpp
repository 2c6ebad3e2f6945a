/*
 * Lets the user edit a sheet's general information on pages that share one working copy, so the
 * sheet itself changes only after the whole dialog has been accepted. The pages follow one cycle:
 * onSetActive loads the controls from the working copy, and onKillActive reads them back and
 * stores them, or keeps the user on the page when the values are refused. A page opened later
 * therefore shows what an earlier one stored. editCharsheetInfo owns the copy, runs the pages and
 * writes the result back at the end.
 */
#include "sheetwindows/ui/sheet_info_dialog.h"

#include "core/ui/list_box.h"
#include "core/ui/property_sheet.h"
#include "resources/sheet_defines_ids.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/sheet_info.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kSheetInfoHelpContext = 135;

// Sizes the buffer from the reported length plus one for the terminator, then trims it to the
// count really copied: "abc" reports 3, gets a buffer of 4 and ends with size 3. An empty control
// gives an empty string.
std::string controlText(HWND page, int id) {
    HWND control = GetDlgItem(page, id);
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), int(text.size()))));
    return text;
}

void setText(HWND page, int id, const std::string& text) {
    SetDlgItemTextA(page, id, text.c_str());
}

// Lists the source directory's files with the extension, selects the first
// and then shows the current value.
HWND fillFileCombo(HWND page, int id, const char* extension, const std::string& current) {
    HWND combo = GetDlgItem(page, id);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : sourceFilesWithExtensions({extension}))
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The order matters: selecting a list entry also writes it into the combo's edit field, so the
    // current value has to be set last. That value need not be in the list, and with an empty list
    // the selection simply fails.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SetWindowTextA(combo, current.c_str());
    return combo;
}

// Clears the edit field along with the list, so a page must have read the combo's text before
// calling this.
void emptyCombo(HWND page, int id) {
    SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
}

// Refuses to leave the page.
INT_PTR stay(HWND page, bool refuse) {
    // A property page gives its answer through DWLP_MSGRESULT; the TRUE returned below only says
    // that the message was handled. FALSE accepts both entering and leaving the page.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, refuse ? TRUE : FALSE);
    return TRUE;
}

class InfoPage : public PropertyPage {
  public:
    InfoPage(const char* title, const char* templateName, SheetInfo& info)
        : PropertyPage(title, templateName, kSheetInfoHelpContext), info_(info) {}

  protected:
    // Refers to the working copy in editCharsheetInfo, which has to outlive the pages.
    SheetInfo& info_;
};

class BasicPage : public InfoPage {
  public:
    explicit BasicPage(SheetInfo& info) : InfoPage("Basic", "EditCharsheetBasic", info) {}

  protected:
    INT_PTR onSetActive(HWND page) override {
        HWND systems = GetDlgItem(page, IDC_INFO_GAME_SYSTEM);
        SendMessageA(systems, CB_RESETCONTENT, 0, 0);
        SendMessageA(systems, CB_LIMITTEXT, kMaxSheetTypeLength, 0);
        for (const auto& record : gameSystemList)
            if (!record->name.empty())
                SendMessageA(systems, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(record->name.c_str()));
        // Starting at -1 searches the whole list, without regard to case. A game system that is
        // not listed gets no selection, but its name is still put into the edit field below, so
        // onKillActive reads it back.
        const LRESULT found = SendMessageA(systems, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(info_.gameSystemName.c_str()));
        if (found != CB_ERR)
            SendMessageA(systems, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        SetWindowTextA(systems, info_.gameSystemName.c_str());
        SendDlgItemMessageA(page, IDC_INFO_SHEET_TYPE, EM_LIMITTEXT, kMaxSheetTypeLength, 0);
        setText(page, IDC_INFO_SHEET_TYPE, info_.sheetType);
        fillFileCombo(page, IDC_INFO_TEMPLATE, ".cst", info_.templateFile);
        setText(page, IDC_INFO_DESCRIPTION, textOrEmpty(info_.description));
        setText(page, IDC_INFO_COPYRIGHT, textOrEmpty(info_.copyright));
        // Shown as an unsigned 16-bit number: a level of 3 appears as 3, and -1 as 65535.
        setText(page, IDC_INFO_LEVEL, std::to_string(static_cast<uint16_t>(info_.level)));
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override {
        BasicPageFields fields{
            controlText(page, IDC_INFO_GAME_SYSTEM), controlText(page, IDC_INFO_SHEET_TYPE),
            controlText(page, IDC_INFO_LEVEL),       controlText(page, IDC_INFO_TEMPLATE),
            controlText(page, IDC_INFO_DESCRIPTION), controlText(page, IDC_INFO_COPYRIGHT)};
        // On a refusal the combos must keep their contents, because the user stays on the page and
        // nothing refills them. They are emptied only after the store has succeeded.
        if (!storeBasicPage(info_, fields))
            return stay(page, true);
        emptyCombo(page, IDC_INFO_GAME_SYSTEM);
        emptyCombo(page, IDC_INFO_TEMPLATE);
        return stay(page, false);
    }
};

// The position in this array is the rounding value kept in SheetInfo, 0 to 3, so reordering the
// entries would change what a stored value means.
constexpr int kRoundingButtons[] = {IDC_INFO_ROUND_UP, IDC_INFO_ROUND_DOWN, IDC_INFO_ROUND_FLOOR,
                                    IDC_INFO_ROUND_CEILING};

class CalculationsPage : public InfoPage {
  public:
    explicit CalculationsPage(SheetInfo& info)
        : InfoPage("Calculations", "EditCharsheetCalc", info) {}

  protected:
    INT_PTR onCommand(HWND, UINT, WPARAM wParam, LPARAM) override {
        const int id = LOWORD(wParam);
        // Follows the radio buttons as they are clicked: IDC_INFO_ROUND_FLOOR is found at position
        // 2, so rounding_ becomes 2. Other controls' ids are not found and change nothing.
        const auto* chosen =
            std::find(std::begin(kRoundingButtons), std::end(kRoundingButtons), id);
        if (chosen != std::end(kRoundingButtons))
            rounding_ = static_cast<int32_t>(chosen - std::begin(kRoundingButtons));
        return 0;
    }

    INT_PTR onSetActive(HWND page) override {
        // Clamping keeps the index inside kRoundingButtons: a stored 7 checks the last button and
        // -1 the first. If no button is clicked, the clamped value is what onKillActive passes on.
        rounding_ = std::clamp(info_.rounding, 0, 3);
        CheckRadioButton(page, IDC_INFO_ROUND_UP, IDC_INFO_ROUND_CEILING,
                         kRoundingButtons[rounding_]);
        setText(page, IDC_INFO_TOTAL_COST, textOrEmpty(info_.totalCostFormula));
        CheckDlgButton(page, IDC_INFO_CONSTANT_COST,
                       info_.constantCosts ? BST_CHECKED : BST_UNCHECKED);
        setText(page, IDC_INFO_MAX_ATTEMPTS, std::to_string(shownMaxAttempts(info_)));
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override {
        CalculationsPageFields fields{rounding_, controlText(page, IDC_INFO_TOTAL_COST),
                                      IsDlgButtonChecked(page, IDC_INFO_CONSTANT_COST) ==
                                          BST_CHECKED,
                                      controlText(page, IDC_INFO_MAX_ATTEMPTS)};
        return stay(page, !storeCalculationsPage(info_, fields));
    }

  private:
    int32_t rounding_ = 0;
};

class DataSheetsPage : public InfoPage {
  public:
    explicit DataSheetsPage(SheetInfo& info) : InfoPage("Data Sheets", "EditCharsheetData", info) {}

  protected:
    INT_PTR onCommand(HWND page, UINT, WPARAM wParam, LPARAM) override {
        const int id = LOWORD(wParam);
        const int notification = HIWORD(wParam);
        // Double-clicking a line does the same as the matching button. Adding has to pass
        // admitDataSheet first; removing is done without a check.
        if (id == IDC_INFO_ADD || (id == IDC_INFO_AVAILABLE && notification == LBN_DBLCLK))
            addSelected(page);
        else if (id == IDC_INFO_REMOVE || (id == IDC_INFO_LOADED && notification == LBN_DBLCLK))
            move(page, IDC_INFO_LOADED, IDC_INFO_AVAILABLE);
        return 0;
    }

    INT_PTR onSetActive(HWND page) override {
        HWND loaded = GetDlgItem(page, IDC_INFO_LOADED);
        HWND available = GetDlgItem(page, IDC_INFO_AVAILABLE);
        SendMessageA(loaded, LB_RESETCONTENT, 0, 0);
        SendMessageA(available, LB_RESETCONTENT, 0, 0);
        // Files the sheet already uses are left out of the available list. The comparison ignores
        // case, as Windows file names do, so "Magic.cds" in the sheet hides "MAGIC.CDS" in the
        // directory.
        for (const std::string& name : sourceFilesWithExtensions({".cds", ".chr", ".mds"})) {
            const bool used = std::any_of(info_.usedDataSheets.begin(), info_.usedDataSheets.end(),
                                          [&](const std::string& each) {
                                              return lstrcmpiA(each.c_str(), name.c_str()) == 0;
                                          });
            if (!used)
                SendMessageA(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        // These names come from the working copy and not from the directory, so a used data sheet
        // is listed even when its file is not found there.
        for (const std::string& name : info_.usedDataSheets)
            SendMessageA(loaded, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(loaded, LB_SETCURSEL, 0, 0);
        SendMessageA(available, LB_SETCURSEL, 0, 0);
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override {
        const std::vector<std::string> names = lines(page, IDC_INFO_LOADED);
        // Every name is checked again on leaving, and the list is replaced only once all have
        // passed. The first refusal returns with both list boxes still filled.
        for (const std::string& name : names)
            if (!admitDataSheet(info_, name))
                return stay(page, true);
        info_.usedDataSheets = names;
        SendDlgItemMessageA(page, IDC_INFO_LOADED, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessageA(page, IDC_INFO_AVAILABLE, LB_RESETCONTENT, 0, 0);
        return stay(page, false);
    }

  private:
    static std::vector<std::string> lines(HWND page, int id) {
        HWND list = GetDlgItem(page, id);
        std::vector<std::string> names;
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            names.push_back(listBoxLineText(list, i));
        return names;
    }

    void addSelected(HWND page) {
        HWND available = GetDlgItem(page, IDC_INFO_AVAILABLE);
        // Without a selection this is LB_ERR, which is -1, so nothing is checked or moved.
        const int at = static_cast<int>(SendMessageA(available, LB_GETCURSEL, 0, 0));
        if (at >= 0 && admitDataSheet(info_, listBoxLineText(available, at)))
            move(page, IDC_INFO_AVAILABLE, IDC_INFO_LOADED);
    }

    static void move(HWND page, int from, int to) {
        HWND source = GetDlgItem(page, from);
        const int at = static_cast<int>(SendMessageA(source, LB_GETCURSEL, 0, 0));
        if (at < 0)
            return;
        const std::string name = listBoxLineText(source, at);
        SendMessageA(source, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        const int count = static_cast<int>(SendMessageA(source, LB_GETCOUNT, 0, 0));
        if (count > 0)
            SendMessageA(source, LB_SETCURSEL, static_cast<WPARAM>(std::min(at, count - 1)), 0);
        HWND target = GetDlgItem(page, to);
        // The list box reports where it put the line, which in a sorted list need not be the end,
        // so the selection follows the moved name.
        const LRESULT added =
            SendMessageA(target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(target, LB_SETCURSEL, static_cast<WPARAM>(added), 0);
    }
};

struct FileCombo {
    int id;
    const char* extension;
};

// Paired by position with the current array in AuxiliaryFilesPage::onSetActive; an entry added or
// moved here needs the same change there.
constexpr FileCombo kFileCombos[] = {
    {IDC_INFO_HELP_FILE, ".hlp"},      {IDC_INFO_LOAD_SCRIPT, ".script"},
    {IDC_INFO_SHORTCUTS, ".sct"},      {IDC_INFO_CHARGEN_TEMPLATE, ".cst"},
    {IDC_INFO_CHARGEN_SCRIPT, ".cnv"},
};

class AuxiliaryFilesPage : public InfoPage {
  public:
    explicit AuxiliaryFilesPage(SheetInfo& info)
        : InfoPage("Auxiliary Files", "EditCharsheetFiles", info) {}

  protected:
    INT_PTR onSetActive(HWND page) override {
        const std::string current[] = {info_.helpFile, textOrEmpty(info_.scriptFile),
                                       textOrEmpty(info_.shortcuts), info_.chargenTemplate,
                                       info_.chargenScript};
        for (std::size_t i = 0; i < std::size(kFileCombos); ++i)
            fillFileCombo(page, kFileCombos[i].id, kFileCombos[i].extension, current[i]);
        CheckDlgButton(page, IDC_INFO_RUN_ON_NEW, info_.runOnNew ? BST_CHECKED : BST_UNCHECKED);
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override {
        AuxiliaryPageFields fields{controlText(page, IDC_INFO_HELP_FILE),
                                   controlText(page, IDC_INFO_LOAD_SCRIPT),
                                   controlText(page, IDC_INFO_SHORTCUTS),
                                   controlText(page, IDC_INFO_CHARGEN_TEMPLATE),
                                   controlText(page, IDC_INFO_CHARGEN_SCRIPT),
                                   IsDlgButtonChecked(page, IDC_INFO_RUN_ON_NEW) == BST_CHECKED};
        // This page has no refusal path: what was typed is handed over and the page can always be
        // left.
        storeAuxiliaryPage(info_, fields);
        for (const FileCombo& combo : kFileCombos)
            emptyCombo(page, combo.id);
        return stay(page, false);
    }
};

} // namespace

void editCharsheetInfo(HWND owner, CharacterSheet& sheet) {
    // Declared before the property sheet, and so destroyed after it, because the pages hold
    // references to this copy.
    SheetInfo working = sheetInfoOf(sheet);
    PropertySheet pages(owner, "Character Sheet Info: " + sheet.title);
    pages.addPage(std::make_unique<BasicPage>(working));
    pages.addPage(std::make_unique<CalculationsPage>(working));
    pages.addPage(std::make_unique<DataSheetsPage>(working));
    pages.addPage(std::make_unique<AuxiliaryFilesPage>(working));
    // Both conditions are needed: a result of 0 or less drops the copy before copySheetInfo runs,
    // and a false from copySheetInfo leaves the sheet's modified mark as it was.
    if (pages.run() > 0 && copySheetInfo(sheet, working))
        markSheetModified(&sheet, 1);
}
