/*
 * Edits an item's requirement as a list of lines, each either a term or an OR or THEN separator.
 * Activating the page parses the item's requirement text into lines_, the commands change lines_
 * and redraw the list box from it, and leaving the page writes the lines back as text. The item
 * therefore keeps its old requirement until the page is left successfully. List rows and lines_
 * share their indexes, so the list must be redrawn after each insertion or removal.
 */
#include "datasheets/ui/requirements_page.h"

#include "core/host.h"
#include "rules/requirement_lines.h"

#include <cstring>

namespace {

enum RequirementsControl : int {
    kLines = 100,
    kNew = 101,
    kEdit = 102,
    kDelete = 103,
    kCut = 104,
    kCopy = 105,
    kPaste = 106,
    kNot = 107,
    kOr = 108,
    kThen = 109,
};

// Registering the same name gives the same format number in every program of the session, so terms
// can pass between running copies. The static registers it once.
UINT requirementClipboardFormat() {
    static const UINT format = RegisterClipboardFormatA("VornPrereq");
    return format;
}

// A line without a term is a separator, and one that is not kReqOr reads as THEN.
std::string lineText(const RequirementPageLine& line, RequirementValues values) {
    if (!line.term)
        return line.separator == kReqOr ? "--- OR ---" : "--- THEN ---";
    return describeRequirementTerm(*line.term, nullptr, values);
}

void enable(HWND page, int id, bool on) {
    EnableWindow(GetDlgItem(page, id), on);
}

} // namespace

RequirementsPage::RequirementsPage(ItemRecord& item, RequirementEditorContext context)
    : ItemPropertyPage("Requirements", "EditRequirements", 133, item),
      context_(std::move(context)) {
    // Replaces whatever item the caller's context named, so the term editor works with the same
    // item as this page.
    context_.item = &item_;
}

int RequirementsPage::selection() const {
    return static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0));
}

void RequirementsPage::showLines(int selected) {
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    for (const RequirementPageLine& line : lines_)
        SendMessageA(list_, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(lineText(line, context_.values()).c_str()));
    const int count = static_cast<int>(lines_.size());
    // Past the end, the last row is selected: deleting index 3 of four lines leaves three, 3 < 3
    // fails and row 2 is chosen. With no lines, -1 clears the selection.
    SendMessageA(list_, LB_SETCURSEL, selected < count ? selected : count - 1, 0);
    updateButtons();
}

void RequirementsPage::updateButtons() {
    const int selected = selection();
    // The test for a selection must come first, because LB_GETCURSEL gives -1 without one and that
    // must not index lines_. Separators can be deleted but not edited, cut, copied or negated.
    const bool onTerm = selected >= 0 && lines_[static_cast<std::size_t>(selected)].term;
    for (int id : {kEdit, kCut, kCopy, kNot})
        enable(page_, id, onTerm);
    enable(page_, kPaste, IsClipboardFormatAvailable(requirementClipboardFormat()));
    for (int id : {kDelete, kOr, kThen})
        enable(page_, id, !lines_.empty());
}

void RequirementsPage::insertLine(RequirementPageLine line) {
    // Inserts below the selection: row 2 gives index 3. Without a selection, -1 + 1 gives 0, the
    // start of the list.
    const int at = selection() + 1;
    lines_.insert(lines_.begin() + at, std::move(line));
    showLines(at);
}

void RequirementsPage::deleteSelected() {
    const int selected = selection();
    if (selected < 0)
        return;
    lines_.erase(lines_.begin() + selected);
    showLines(selected);
}

void RequirementsPage::copySelected() {
    const int selected = selection();
    std::string text;
    if (selected < 0 || !lines_[static_cast<std::size_t>(selected)].term ||
        !termText(*lines_[static_cast<std::size_t>(selected)].term, text))
        return;
    if (!OpenClipboard(page_)) {
        showMessage("Unable to open clipboard");
        return;
    }
    EmptyClipboard();
    // One byte more than the text, so the terminator travels with it.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1)) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // After success the system owns the block and it must not be freed here; after a refusal
        // it is still ours to free.
        if (!SetClipboardData(requirementClipboardFormat(), block))
            GlobalFree(block);
    }
    CloseClipboard();
}

void RequirementsPage::paste() {
    if (!OpenClipboard(page_)) {
        showMessage("Unable to open clipboard");
        return;
    }
    std::string text;
    if (HANDLE block = GetClipboardData(requirementClipboardFormat())) {
        const auto* bytes = static_cast<const char*>(GlobalLock(block));
        // The block is another program's too: read no further than its size.
        text.assign(bytes, strnlen(bytes, GlobalSize(block)));
        GlobalUnlock(block);
    }
    // The text has been copied into a string by now, so the clipboard is not held open during
    // message boxes and parsing.
    CloseClipboard();
    if (text.empty()) {
        showMessage("Nothing in clipboard");
        return;
    }
    auto term = std::make_unique<RequirementTerm>();
    // Text that does not parse adds no line, and the new term is discarded.
    if (parseRequirementTerm(context_.sheet, &item_, text.c_str(), *term, context_.values()))
        insertLine({std::move(term), 0});
}

void RequirementsPage::newTerm() {
    auto term = std::make_unique<RequirementTerm>();
    term->kind = kReqItem;
    // The term becomes a line only after OK; otherwise it is freed here and the list stays as it
    // was.
    if (editRequirementTerm(page_, term.get(), context_))
        insertLine({std::move(term), 0});
}

void RequirementsPage::editSelected() {
    const int selected = selection();
    if (selected < 0 || !lines_[static_cast<std::size_t>(selected)].term)
        return;
    // The editor changes the term inside lines_, so the row only needs redrawing.
    if (editRequirementTerm(page_, lines_[static_cast<std::size_t>(selected)].term.get(), context_))
        showLines(selected);
}

INT_PTR RequirementsPage::onSetActive(HWND page) {
    page_ = page;
    list_ = GetDlgItem(page, kLines);
    lines_.clear();
    if (item_.requirement)
        readRequirementPageLines(context_.sheet, &item_, *item_.requirement, context_.values(),
                                 lines_);
    showLines(0);
    return 0;
}

// Refuses to leave the page while the lines cannot be written as a requirement, keeping lines_ for
// correction. An error with a line number selects that row before the message; one without text
// keeps the page silently.
INT_PTR RequirementsPage::onKillActive(HWND page) {
    std::optional<std::string> text;
    RequirementOrderError error;
    if (!writeRequirementPageLines(lines_, text, error)) {
        if (!error.text.empty()) {
            if (error.line >= 0)
                SendMessageA(list_, LB_SETCURSEL, error.line, 0);
            showMessageCaption(page, error.caption.c_str(), kMessageExclamation, "%s",
                               error.text.c_str());
        }
        return stayOnPage(page);
    }
    // An unset text leaves the item without a requirement. The lines can go, since onSetActive
    // rebuilds them from this text.
    item_.requirement = std::move(text);
    lines_.clear();
    return 0;
}

INT_PTR RequirementsPage::onCommand(HWND, UINT, WPARAM wParam, LPARAM) {
    const int selected = selection();
    switch (LOWORD(wParam)) {
    case kLines:
        if (HIWORD(wParam) == LBN_SELCHANGE)
            updateButtons();
        else if (HIWORD(wParam) == LBN_DBLCLK)
            editSelected();
        return TRUE;
    case kNew:
        newTerm();
        return TRUE;
    case kEdit:
        editSelected();
        return TRUE;
    case kDelete:
        deleteSelected();
        return TRUE;
    case kCut:
        copySelected();
        deleteSelected();
        return TRUE;
    case kCopy:
        copySelected();
        updateButtons();
        return TRUE;
    case kPaste:
        paste();
        return TRUE;
    case kNot:
        if (selected >= 0 && lines_[static_cast<std::size_t>(selected)].term) {
            // Exclusive or flips the flag, so a second Not restores the term.
            lines_[static_cast<std::size_t>(selected)].term->flags ^= kReqNegated;
            showLines(selected);
        }
        return TRUE;
    case kOr:
    case kThen:
        // A null term marks the line as a separator, and the second member says which kind.
        insertLine({nullptr, LOWORD(wParam) == kOr ? kReqOr : kReqThen});
        return TRUE;
    default:
        return FALSE;
    }
}
