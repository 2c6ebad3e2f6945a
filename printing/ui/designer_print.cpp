/*
 * Prints or previews the designed template with real data: it finds an open character sheet of the
 * template's game system, builds a print from the two and hands it on. The candidate sheets are
 * gathered afresh on each request from the child windows of the MDI client, through a finder
 * function that has to be set first. When several sheets qualify, a modal list asks for one and
 * reports through a state record on its caller's stack. While the work runs, a scoped object keeps
 * a message in the designer window.
 */
#include "printing/ui/designer_print.h"

#include "core/host.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"
#include "printing/ui/designer_state.h"
#include "printing/ui/print_preview.h"
#include "printing/ui/sheet_print.h"
#include "printing/ui/template_print.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr DWORD kPrintHelpContext = 229;
constexpr DWORD kPreviewHelpContext = 228;
constexpr int kSheetList = 100;
constexpr const char* kSheetWindowClass = "MdiCharsheetChild";

// Null until setDesignerSheetFinder is called; until then openSheetsOf returns an empty list and
// chooseOpenSheet reports that no sheets are open.
SheetOfWindow sheetFinder = nullptr;

struct OpenSheet {
    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
};

// GetWindow walks the children in Z order, front to back, so the first entry is the frontmost
// matching sheet. The window handles and sheet pointers are borrowed, and the list is good only
// while those windows stay open.
std::vector<OpenSheet> openSheetsOf(const std::string& gameSystem) {
    std::vector<OpenSheet> found;
    if (!sheetFinder || !programContext().mdiClient)
        return found;
    for (HWND child = GetWindow(programContext().mdiClient, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        char className[64] = "";
        GetClassNameA(child, className, sizeof className);
        // The class is tested before the finder is called, so the finder is handed sheet windows
        // only.
        if (lstrcmpiA(className, kSheetWindowClass) != 0)
            continue;
        CharacterSheet* sheet = sheetFinder(child);
        if (!sheet || lstrcmpiA(sheet->gameSystemName.c_str(), gameSystem.c_str()) != 0)
            continue;
        // A sheet shown in two windows is listed once, under the window nearer the front. Two
        // windows on one sheet thus count as one candidate, and chooseOpenSheet returns it without
        // asking.
        if (std::none_of(found.begin(), found.end(),
                         [&](const OpenSheet& open) { return open.sheet == sheet; }))
            found.push_back({child, sheet});
    }
    return found;
}

// Lives in chooseOpenSheet for as long as the modal dialog runs. The chosen sheet stays null
// unless OK or a double click stores one, which is how a cancel reaches the caller.
struct ChooseSheetState {
    const std::vector<OpenSheet>* sheets = nullptr;
    const char* caption = "";
    DWORD helpContext = 0;
    CharacterSheet* chosen = nullptr;
};

ChooseSheetState& chooseStateOf(HWND dialog) {
    return *reinterpret_cast<ChooseSheetState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onChooseInit(HWND dialog, LPARAM lParam) {
    // The pointer has to be stored here because onChooseCommand fetches the state from DWLP_USER.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const ChooseSheetState& state = *reinterpret_cast<ChooseSheetState*>(lParam);
    SetWindowTextA(dialog, state.caption);
    for (const OpenSheet& open : *state.sheets) {
        char title[256] = "";
        GetWindowTextA(open.window, title, sizeof title);
        SendDlgItemMessageA(dialog, kSheetList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
    }
    SendDlgItemMessageA(dialog, kSheetList, LB_SETCURSEL, 0, 0);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onChooseCommand(HWND dialog, int id, int notification) {
    ChooseSheetState& state = chooseStateOf(dialog);
    switch (id) {
    case kSheetList:
        if (notification != LBN_DBLCLK)
            return FALSE;
        [[fallthrough]];
    case IDOK: {
        const LRESULT at = SendDlgItemMessageA(dialog, kSheetList, LB_GETCURSEL, 0, 0);
        if (at == LB_ERR)
            return TRUE;
        // Row n of the list stands for entry n of the vector, so the list box must keep the order
        // in which onChooseInit added the titles; a sorted list would pick the wrong sheet.
        state.chosen = (*state.sheets)[static_cast<std::size_t>(at)].sheet;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(state.helpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

std::string sheetTitle(const CharacterSheet& sheet) {
    for (const OpenSheet& open : openSheetsOf(sheet.gameSystemName)) {
        if (open.sheet == &sheet) {
            char title[256] = "";
            GetWindowTextA(open.window, title, sizeof title);
            return title;
        }
    }
    // Reached when no window of the sheet is found, so the message still has a name to show.
    return sheet.title;
}

// While it prints the designer shows what it is doing instead of the page.
class DesignerMessage {
  public:
    DesignerMessage(Designer& designer, std::string text) : designer_(designer) {
        designer_.message = std::move(text);
        designer_.document().flags |= kTemplateShowsMessage;
        repaint();
    }
    // The message is cleared, not put back to an earlier one, so two of these must not overlap on
    // one designer.
    ~DesignerMessage() {
        designer_.message.clear();
        designer_.document().flags &= ~kTemplateShowsMessage;
        repaint();
    }
    DesignerMessage(const DesignerMessage&) = delete;
    DesignerMessage& operator=(const DesignerMessage&) = delete;

  private:
    void repaint() {
        InvalidateRect(designer_.window, nullptr, TRUE);
        // Paints at once instead of waiting for the message loop, which may not run again until
        // the printing is over.
        UpdateWindow(designer_.window);
    }
    Designer& designer_;
};

} // namespace

void setDesignerSheetFinder(SheetOfWindow finder) {
    sheetFinder = finder;
}

CharacterSheet* chooseOpenSheet(HWND owner, const char* caption, DWORD helpContext,
                                const std::string& gameSystem) {
    const std::vector<OpenSheet> sheets = openSheetsOf(gameSystem);
    if (sheets.empty()) {
        showMessageCaption(owner, "No Character Sheets Open", kMessageOk | kMessageInformation,
                           "No character sheets using the %s game system are currently open.",
                           gameSystem.c_str());
        return nullptr;
    }
    if (sheets.size() == 1)
        return sheets[0].sheet;
    ChooseSheetState state{&sheets, caption, helpContext, nullptr};
    runModalDialog(owner, "ChooseCharsheetFile", routedDlgProc<onChooseInit, onChooseCommand>,
                   reinterpret_cast<LPARAM>(&state));
    return state.chosen;
}

void printWithSheet(Designer& designer, CharacterSheet* sheet) {
    PrintTemplate& printTemplate = designer.document();
    if (!sheet)
        sheet = chooseOpenSheet(designer.window, "Print Character Sheet", kPrintHelpContext,
                                printTemplate.gameSystem);
    if (!sheet)
        return;
    // A null result ends the command before any message is put up.
    std::unique_ptr<TemplatePrint> print = templatePrintOf(*sheet, printTemplate);
    if (!print)
        return;
    DesignerMessage shown(designer, "This print template is printing the character sheet " +
                                        sheetTitle(*sheet) + ".");
    printThroughTemplate(designer.window, *sheet, *print);
}

void previewWithSheet(Designer& designer) {
    PrintTemplate& printTemplate = designer.document();
    CharacterSheet* sheet = chooseOpenSheet(designer.window, "Preview Character Sheet",
                                            kPreviewHelpContext, printTemplate.gameSystem);
    if (!sheet)
        return;
    INT_PTR result = IDCANCEL;
    // The print and the message both end with this block, before printWithSheet below creates its
    // own pair.
    if (std::unique_ptr<TemplatePrint> print = templatePrintOf(*sheet, printTemplate)) {
        DesignerMessage shown(designer, "This print template is previewing the character sheet " +
                                            sheetTitle(*sheet) + ".");
        result = previewThroughTemplate(designer.window, *sheet, *print);
    }
    // Passing the sheet on prints the one just previewed without asking for it a second time.
    if (result == IDC_PREVIEW_PRINT)
        printWithSheet(designer, sheet);
}
