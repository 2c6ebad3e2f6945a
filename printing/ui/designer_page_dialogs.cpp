/*
 * Lets the user edit one template page and manage the list of pages. The page dialog copies the
 * page's fields into controls; on OK it reads them back, checks them, settles what becomes of the
 * pages that name this one as their background, and only then stores them. The list dialog adds,
 * deletes, swaps and edits pages directly in the template, refills its list after a change and
 * notes it in its state's changed flag, which templatePagesDlg returns. Both find their state, a
 * struct on the entry function's stack, through DWLP_USER.
 */
#include "printing/ui/designer_page_dialogs.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "printing/template_pages.h"
#include "resources/resource.h"

#include <memory>
#include <string>

namespace {

constexpr DWORD kPagesHelpContext = 179;
constexpr DWORD kPageHelpContext = 180;
constexpr const char* kNoBackground = "(None)";
// The position in this array is the page type: the combo's index is cast to the type and back, so
// the order has to follow the page type constants and the combo must stay unsorted.
constexpr const char* kPageTypeNames[] = {"Normal", "Continuation", "Optional", "Background"};

enum PageDialogControl {
    kNameField = 100,
    kTypeList = 101,
    kExpressionField = 102,
    kBackgroundList = 103,
    kExpressionLabel = 104,
};
enum PagesDialogControl {
    kPageList = 100,
    kAddButton = 101,
    kDeleteButton = 102,
    kUpButton = 103,
    kDownButton = 104,
    kEditButton = 106,
};

struct PageDialogState {
    PrintTemplate* printTemplate = nullptr;
    PrintTemplatePage* page = nullptr;
};

PageDialogState& pageStateOf(HWND dialog) {
    return *reinterpret_cast<PageDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

int16_t chosenType(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, kTypeList, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? static_cast<int16_t>(kPageNormal) : static_cast<int16_t>(at);
}

// Field and label follow the type shown now, not the stored one, so this has to run on each change
// of the type.
void enableExpression(HWND dialog) {
    const bool uses = pageTypeUsesExpression(chosenType(dialog));
    EnableWindow(GetDlgItem(dialog, kExpressionField), uses);
    EnableWindow(GetDlgItem(dialog, kExpressionLabel), uses);
}

INT_PTR onPageInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const PageDialogState& state = *reinterpret_cast<PageDialogState*>(lParam);
    const PageFields fields = pageFieldsOf(*state.page);
    SetDlgItemTextA(dialog, kNameField, fields.name.c_str());
    SetDlgItemTextA(dialog, kExpressionField, fields.expression.c_str());
    for (const char* name : kPageTypeNames)
        SendDlgItemMessageA(dialog, kTypeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // A stored type outside the known range shows as the first entry.
    SendDlgItemMessageA(
        dialog, kTypeList, CB_SETCURSEL,
        fields.type >= kPageNormal && fields.type <= kPageBackground ? fields.type : 0, 0);
    HWND backgrounds = GetDlgItem(dialog, kBackgroundList);
    SendMessageA(backgrounds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNoBackground));
    // Index 0 is "(None)", so 0 also means not found yet: the first name that matches, whatever
    // its case, wins, and a background that is not among the choices shows as "(None)".
    WPARAM selected = 0;
    for (const std::string& name : backgroundChoices(*state.printTemplate, *state.page)) {
        const LRESULT at =
            SendMessageA(backgrounds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (selected == 0 && lstrcmpiA(name.c_str(), fields.background.c_str()) == 0)
            selected = static_cast<WPARAM>(at);
    }
    SendMessageA(backgrounds, CB_SETCURSEL, selected, 0);
    enableExpression(dialog);
    centerWindow(dialog);
    return TRUE;
}

PageFields fieldsShown(HWND dialog) {
    PageFields fields;
    fields.type = chosenType(dialog);
    fields.name = dialogItemText(dialog, kNameField);
    // Text still standing in the greyed field is ignored, so for a type without an expression the
    // member stays empty.
    if (pageTypeUsesExpression(fields.type))
        fields.expression = dialogItemText(dialog, kExpressionField);
    const LRESULT at = SendDlgItemMessageA(dialog, kBackgroundList, CB_GETCURSEL, 0, 0);
    // Entry 0 is "(None)", which must not be read as a page name; the background stays empty for
    // it.
    if (at != CB_ERR && at > 0)
        fields.background = dialogItemText(dialog, kBackgroundList);
    return fields;
}

// Asks once before the pages that name this one change; true when they may.
bool confirmReferenceChange(HWND owner, const PrintTemplate& printTemplate,
                            const PrintTemplatePage& page, const PageFields& fields,
                            ReferenceChange change, const char* reason) {
    // With no page referring to this one there is nothing to ask, and the change may go ahead.
    if (change == ReferenceChange::none || countBackgroundReferences(printTemplate, page) == 0)
        return true;
    const std::string oldName = page.name().value_or("");
    const int answer =
        change == ReferenceChange::rename
            ? showMessageCaption(owner, "Change Page References?",
                                 kMessageYesNoCancel | kMessageQuestion,
                                 "%s\r\n\r\nDo you want to change all references to the old page "
                                 "name (%s) to the new page name (%s)?",
                                 reason, oldName.c_str(), fields.name.c_str())
            : showMessageCaption(owner, "Delete Page References?",
                                 kMessageYesNoCancel | kMessageQuestion,
                                 "%s\r\n\r\nDo you want to remove all references to the "
                                 "background page named '%s'?",
                                 reason, oldName.c_str());
    // No and Cancel count alike: the caller then gives up the whole change, not just the update of
    // the references.
    return answer == kAnswerYes;
}

bool storeShownFields(HWND dialog, PageDialogState& state) {
    PrintTemplatePage& page = *state.page;
    const PageFields fields = fieldsShown(dialog);
    switch (checkPageFields(*state.printTemplate, page, fields)) {
    case PageFieldsProblem::duplicateName:
        showMessageCaption(dialog, "Duplicate Page Name", kMessageOk | kMessageExclamation,
                           "Another page is already named '%s'. Each page name must be unique.",
                           fields.name.c_str());
        return false;
    case PageFieldsProblem::ownBackground:
        showMessageCaption(dialog, "Note", kMessageOk | kMessageInformation, "%s",
                           "The background page and the page name cannot be the same.");
        // Falls back to "(None)", so that pressing OK again does not meet the same clash.
        SendDlgItemMessageA(dialog, kBackgroundList, CB_SETCURSEL, 0, 0);
        return false;
    case PageFieldsProblem::none:
        break;
    }
    const ReferenceChange change = referenceChangeFor(page, fields);
    const char* reason =
        change == ReferenceChange::rename
            ? "You have changed the name of a background page that is referenced by other pages."
            : "You have changed the type of a background page that is referenced by other pages.";
    if (!confirmReferenceChange(dialog, *state.printTemplate, page, fields, change, reason))
        return false;
    // Has to run before storePageFields, while the page still carries the name the other pages
    // refer to. Renaming the background "Plain" to "Logo" passes "Logo" on; a page that stops
    // being a background passes an empty name, which removes the references.
    if (change != ReferenceChange::none)
        updateBackgroundReferences(*state.printTemplate, page,
                                   change == ReferenceChange::rename ? fields.name : "");
    storePageFields(page, fields);
    return true;
}

INT_PTR onPageCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case kTypeList:
        if (notification == CBN_SELCHANGE)
            enableExpression(dialog);
        return FALSE;
    case IDOK:
        if (storeShownFields(dialog, pageStateOf(dialog)))
            EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kPageHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

struct PagesDialogState {
    PrintTemplate* printTemplate = nullptr;
    // Covers the pages themselves; choosing another current page on closing does not set it.
    bool changed = false;
};

PagesDialogState& pagesStateOf(HWND dialog) {
    return *reinterpret_cast<PagesDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Three objects on a page named "Cover" give "3", a tab and "Cover"; the tab stop set in
// onPagesInit lines up the names.
std::string pageLine(const PrintTemplatePage& page) {
    return std::to_string(page.objects().size()) + "\t" + page.name().value_or("");
}

int selectedPage(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, kPageList, LB_GETCURSEL, 0, 0);
    return at == LB_ERR ? -1 : static_cast<int>(at);
}

// Resetting the list loses the selection, so the caller names the row to select. LB_SETCURSEL
// sends no LBN_SELCHANGE, so the buttons have to be refreshed separately through
// enablePageButtons.
void fillPageList(HWND dialog, const PrintTemplate& printTemplate, int selected) {
    HWND list = GetDlgItem(dialog, kPageList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const PrintTemplatePage& page : printTemplate.pages)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pageLine(page).c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void enablePageButtons(HWND dialog) {
    const PrintTemplate& printTemplate = *pagesStateOf(dialog).printTemplate;
    const int selected = selectedPage(dialog);
    const int count = static_cast<int>(printTemplate.pages.size());
    EnableWindow(GetDlgItem(dialog, kUpButton), selected > 0);
    // On the last of 3 pages selected is 2, and 2 + 1 is not below 3, so Down is greyed.
    EnableWindow(GetDlgItem(dialog, kDownButton), selected >= 0 && selected + 1 < count);
    // A template keeps at least one page; deleteSelectedPage checks this again.
    EnableWindow(GetDlgItem(dialog, kDeleteButton), count >= 2);
    EnableWindow(GetDlgItem(dialog, kAddButton), printTemplate.pages.size() < kMaxTemplatePages);
    EnableWindow(GetDlgItem(dialog, kEditButton), selected >= 0);
}

INT_PTR onPagesInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const PrintTemplate& printTemplate =
        *reinterpret_cast<PagesDialogState*>(lParam)->printTemplate;
    const int tabStop = 20; // dialog units: past an object count
    SendDlgItemMessageA(dialog, kPageList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    fillPageList(dialog, printTemplate, static_cast<int>(printTemplate.currentPage));
    enablePageButtons(dialog);
    centerWindow(dialog);
    return TRUE;
}

void deleteSelectedPage(HWND dialog, PagesDialogState& state) {
    PrintTemplate& printTemplate = *state.printTemplate;
    const int selected = selectedPage(dialog);
    if (printTemplate.pages.size() < 2) {
        showMessageId(kMessageExclamation, IDS_CANNOT_DELETE_ALL_PAGES);
        return;
    }
    if (selected < 0)
        return;
    PrintTemplatePage& page = printTemplate.pages[static_cast<std::size_t>(selected)];
    if (showMessageId(kMessageYesNo | kMessageQuestion, IDS_DELETE_PAGE,
                      page.name().value_or("").c_str()) != kAnswerYes)
        return;
    // Only fills the parameter: the question about a removal uses the old name and the reason, not
    // the fields.
    PageFields none;
    none.type = kPageNormal;
    const ReferenceChange removal =
        page.type == kPageBackground ? ReferenceChange::remove : ReferenceChange::none;
    if (!confirmReferenceChange(
            dialog, printTemplate, page, none, removal,
            "You have deleted a background page that is referenced by other pages."))
        return;
    updateBackgroundReferences(printTemplate, page, "");
    // The removal comes last because page refers into printTemplate.pages and is needed by the
    // steps above.
    removeTemplatePage(printTemplate, static_cast<std::size_t>(selected));
    const int count = static_cast<int>(printTemplate.pages.size());
    // The page that moved into the gap is selected, or else the new last one: deleting index 2 of
    // 3 leaves a count of 2 and selects 1.
    fillPageList(dialog, printTemplate, selected < count ? selected : count - 1);
    state.changed = true;
}

void moveSelectedPage(HWND dialog, PagesDialogState& state, int step) {
    const int selected = selectedPage(dialog);
    const int other = selected + step;
    PrintTemplate& printTemplate = *state.printTemplate;
    // With nothing selected and a step of 1, other would be 0, a valid index, so selected is
    // tested by itself.
    if (selected < 0 || other < 0 || other >= static_cast<int>(printTemplate.pages.size()))
        return;
    swapTemplatePages(printTemplate, static_cast<std::size_t>(selected),
                      static_cast<std::size_t>(other));
    fillPageList(dialog, printTemplate, other);
    state.changed = true;
}

INT_PTR onPagesCommand(HWND dialog, int id, int notification) {
    PagesDialogState& state = pagesStateOf(dialog);
    PrintTemplate& printTemplate = *state.printTemplate;
    // Read before a case changes the list. Cases that break reach the closing code below the
    // switch, which makes this row the current page; the others return.
    const int selected = selectedPage(dialog);
    switch (id) {
    case kPageList:
        if (notification == LBN_DBLCLK)
            break; // closes, as Close does
        if (notification == LBN_SELCHANGE)
            enablePageButtons(dialog);
        return FALSE;
    case kAddButton:
        // Inserts behind the selected page; with none selected -1 + 1 gives 0, the front.
        if (addTemplatePage(dialog, printTemplate, static_cast<std::size_t>(selected + 1))) {
            fillPageList(dialog, printTemplate, selected + 1);
            state.changed = true;
        }
        enablePageButtons(dialog);
        return TRUE;
    case kDeleteButton:
        deleteSelectedPage(dialog, state);
        enablePageButtons(dialog);
        return TRUE;
    case kUpButton:
    case kDownButton:
        moveSelectedPage(dialog, state, id == kUpButton ? -1 : 1);
        enablePageButtons(dialog);
        return TRUE;
    case kEditButton:
        // Neither the selected row nor the number of pages changes here, so the buttons keep their
        // state.
        if (selected >= 0 &&
            editPageDialog(dialog, printTemplate,
                           printTemplate.pages[static_cast<std::size_t>(selected)])) {
            fillPageList(dialog, printTemplate, selected);
            state.changed = true;
        }
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kPagesHelpContext);
        return TRUE;
    case IDCANCEL:
        break;
    default:
        return FALSE;
    }
    // Without a selection the current page stays as it was.
    if (selected >= 0)
        printTemplate.currentPage = static_cast<std::size_t>(selected);
    // There is nothing left to confirm: the changes are already in the template, so the dialog
    // ends with IDCANCEL and templatePagesDlg goes by the changed flag instead.
    EndDialog(dialog, IDCANCEL);
    return TRUE;
}

} // namespace

int editPageDialog(HWND owner, PrintTemplate& printTemplate, PrintTemplatePage& page) {
    PageDialogState state{&printTemplate, &page};
    return runModalDialog(owner, "EditPageDlg", routedDlgProc<onPageInit, onPageCommand>,
                          reinterpret_cast<LPARAM>(&state)) == IDOK
               ? 1
               : 0;
}

bool addTemplatePage(HWND owner, PrintTemplate& printTemplate, std::size_t index) {
    // An index equal to the page count appends: with 3 pages 3 is allowed and 4 is refused.
    if (index > printTemplate.pages.size()) {
        showMessageCaption(owner, "Error", kMessageOk | kMessageStop,
                           "Internal error. Attempt to add non-contiguous page (%d)",
                           static_cast<int>(index));
        return false;
    }
    // The page is built outside the template and inserted only after OK, so cancelling adds
    // nothing.
    PrintTemplatePage page;
    page.setName(newPageName(printTemplate, index));
    if (!editPageDialog(owner, printTemplate, page))
        return false;
    insertTemplatePage(printTemplate, index, std::move(page));
    printTemplate.flags |= kTemplateModified;
    return true;
}

bool templatePagesDlg(HWND owner, PrintTemplate& printTemplate) {
    PagesDialogState state{&printTemplate, false};
    runModalDialog(owner, "PrintTemplatePageDlg", routedDlgProc<onPagesInit, onPagesCommand>,
                   reinterpret_cast<LPARAM>(&state));
    return state.changed;
}
