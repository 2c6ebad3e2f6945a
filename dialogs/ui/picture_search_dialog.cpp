/*
 * Drives the search window from a keyword index: a query or "find all" yields entries, each
 * becomes a line of the match list with its entry pointer as item data, and selecting a line loads
 * the preview and description. The current entry and its line are shared by nearly all of this. An
 * edited description is not stored while typing; commitDescription() writes it to the index, and
 * it has to run before the current entry changes, the index is reloaded or the dialog closes.
 * Closing also offers to save changes and remembers the window's position.
 */
#include "dialogs/ui/picture_search_dialog.h"

#include "core/dialog_layout_rules.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "dialogs/dialog_picture_file.h"
#include "dialogs/picture_library_files.h"
#include "dialogs/picture_library_settings.h"
#include "dialogs/picture_search_texts.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/pic_search_options_dialog.h"
#include "dialogs/ui/picture_preview.h"
#include "resources/picture_library_ids.h"
#include "resources/resource.h"
#include "sheet/dialog_records.h"
#include "sheet/sheet_modified.h"

#include <optional>

namespace {

constexpr int kHelpContext = 232;

// Each entry is a control id with its layout flags or'ed in, so an id must not share bits with the
// flags.
constexpr unsigned kPictureSearchLayout[] = {
    IDC_PICSEARCH_MATCHES | kLayoutGrowHeight,
    IDC_PICSEARCH_PREVIEW | kLayoutGrowWidth | kLayoutGrowHeight,
    IDOK | kLayoutMoveDown | kLayoutMoveRight,
    IDCANCEL | kLayoutMoveDown | kLayoutMoveRight,
    IDC_PICSEARCH_BROWSE | kLayoutMoveDown | kLayoutMoveRight,
    IDC_HELP_BUTTON | kLayoutMoveDown | kLayoutMoveRight,
    IDC_PICSEARCH_FILE_NAME | kLayoutGrowWidth | kLayoutMoveDown,
    IDC_PICSEARCH_DESCRIPTION | kLayoutGrowWidth | kLayoutMoveDown,
    0,
};

LRESULT sendTo(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(control, message, wParam, lParam);
}

std::string listText(HWND list, int line) {
    const LRESULT length = sendTo(list, LB_GETTEXTLEN, static_cast<WPARAM>(line));
    if (length == LB_ERR)
        return {};
    // The reported length leaves out the terminator that LB_GETTEXT writes: "cat" gives 3, needs a
    // buffer of 4 and is cut back to 3 afterwards.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    sendTo(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void putCaretAtEnd(HWND edit) {
    const LRESULT length = sendTo(edit, WM_GETTEXTLENGTH);
    sendTo(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
}

// The picture's file, when its name stays inside the library directory.
std::optional<std::string> pictureFilePath(const PictureFileEntry& entry) {
    const std::string& directory = pictureLibraryDirectory();
    return resolveDialogPictureFile(entry.name, directory, directory);
}

} // namespace

// Keys handled here return 0 without reaching the edit control's previous procedure. Escape is
// taken only while there is typing to undo; otherwise it passes through.
LRESULT PictureSearchEdit::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            owner_.keepDescriptionAndMoveOn();
            return 0;
        }
        if (wParam == VK_ESCAPE && editing) {
            owner_.restoreDescription();
            return 0;
        }
        break;
    case WM_CHAR:
        // A line break has no place in a description.
        if (wParam == '\r' || wParam == '\n' || (wParam == VK_ESCAPE && editing))
            return 0;
        break;
    default:
        break;
    }
    return callPrevious(window, message, wParam, lParam);
}

// The index starts empty and is filled in onInitDialog(), because loading it also fills list boxes
// that exist only with the window.
PictureSearchDialog::PictureSearchDialog(CharacterSheet* targetSheet, HWND parent,
                                         DialogItem* targetItem)
    : DialogBase("PictureSearch", parent, kHelpContext), targetSheet_(targetSheet),
      targetItem_(targetItem), index_(std::make_unique<KeywordIndex>()),
      defaultButton_(kNoDefaultButton) {}

BOOL PictureSearchDialog::onInitDialog() {
    // Both controls are subclassed before the descriptions load: an empty library leads to
    // clearSelection(), which uses both pointers.
    preview_ = &subclassWindow<PicturePreview>(getItem(IDC_PICSEARCH_PREVIEW));
    descriptionEdit_ =
        &subclassWindow<PictureSearchEdit>(getItem(IDC_PICSEARCH_DESCRIPTION), *this);
    // Descriptions start out read-only. allowChanges() hands this flag out by reference, so
    // updateControls() must run after a change for the edit control to follow.
    allowChanges_ = false;
    readPictureLibraryDirectory();
    loadDescriptions();
    CheckRadioButton(window_, IDC_PICSEARCH_AND, IDC_PICSEARCH_FIND_ALL, IDC_PICSEARCH_OR);
    enableLayout(kPictureSearchLayout);
    placeDialog();
    updateControls();
    setDefaultButton(defaultButton_, IDC_PICSEARCH_SEARCH);
    return TRUE;
}

// Where the dialog stood when it was last closed, kept on the screen; else
// over the frame.
void PictureSearchDialog::placeDialog() {
    const std::optional<PixelRect> saved = readPictureSearchLocation();
    if (!saved || saved->width() <= 0) {
        centerDialog();
        return;
    }
    // The work area is that of the primary monitor without its taskbar. If it cannot be read, the
    // saved rectangle is used as it is.
    PixelRect placed = *saved;
    RECT workArea;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0))
        placed = keepInsideWorkArea(placed, toPixelRect(workArea));
    SetWindowPos(window_, nullptr, placed.left, placed.top, placed.width(), placed.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void PictureSearchDialog::loadDescriptions() {
    sendTo(getItem(IDC_PICSEARCH_KEYWORDS), LB_RESETCONTENT);
    // The match lines hold pointers to index entries, so the old lines must go before new
    // descriptions are loaded.
    sendTo(getItem(IDC_PICSEARCH_MATCHES), LB_RESETCONTENT);
    keywordCount_ = 0;
    showHourglass(true);
    loadPictureDescriptions(*index_, pictureLibraryDirectory());
    fillKeywordList();
    showHourglass(false);
    if (keywordCount_ == 0) {
        showMessageCaption(nullptr, "Error", kMessageExclamation, "%s",
                           "No picture descriptions found.\r\n\r\nClick the Browse... button to "
                           "search for picture files or click Options... to set the picture "
                           "library directory.");
        clearSelection();
    }
}

void PictureSearchDialog::reloadDescriptions() {
    // Comes before the index is cleared: it commits through currentEntry_ and then drops that
    // pointer, which must not outlive the entries. The second call below finds nothing to commit
    // and brings the controls in line with the emptied match list.
    clearSelection();
    index_->clear();
    loadDescriptions();
    clearSelection();
}

void PictureSearchDialog::fillKeywordList() {
    HWND list = getItem(IDC_PICSEARCH_KEYWORDS);
    const std::vector<std::string> words = index_->sortedKeywordWords();
    // Redrawing is off while the list fills, so it does not repaint for each word. Turning it back
    // on does not paint what changed, hence the InvalidateRect.
    sendTo(list, WM_SETREDRAW, FALSE);
    sendTo(list, LB_RESETCONTENT);
    // Eight bytes a word is only an estimate to reserve memory at once: 1000 words reserve 8000
    // bytes, and longer words still fit.
    sendTo(list, LB_INITSTORAGE, words.size(), static_cast<LPARAM>(words.size() * 8));
    for (const std::string& word : words)
        sendTo(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
    sendTo(list, WM_SETREDRAW, TRUE);
    InvalidateRect(list, nullptr, TRUE);
    // The count comes from the list itself; commitDescription() later compares it with the index
    // to see whether the list is out of date.
    keywordCount_ = static_cast<int>(sendTo(list, LB_GETCOUNT));
}

int PictureSearchDialog::matchCount() const {
    return static_cast<int>(sendTo(getItem(IDC_PICSEARCH_MATCHES), LB_GETCOUNT));
}

void PictureSearchDialog::updateControls() {
    // Editing needs both a current entry and permission to change descriptions.
    EnableWindow(getItem(IDC_PICSEARCH_DESCRIPTION), currentEntry_ && allowChanges_);
    EnableWindow(getItem(IDOK), currentEntry_ != nullptr);
    const bool listed = matchCount() > 0;
    EnableWindow(getItem(IDC_PICSEARCH_NEXT), listed);
    EnableWindow(getItem(IDC_PICSEARCH_PREVIOUS), listed);
    const bool findAll = getCheck(IDC_PICSEARCH_FIND_ALL) == BST_CHECKED;
    EnableWindow(getItem(IDC_PICSEARCH_QUERY), !findAll);
    EnableWindow(getItem(IDC_PICSEARCH_KEYWORDS), !findAll);
}

// The keyword list follows the query: the first keyword from the selected
// one on that begins with what was typed.
void PictureSearchDialog::onQueryChanged() {
    // Set while the code itself writes the query, since that raises EN_CHANGE just as typing does.
    if (changeGuard_ > 0)
        return;
    HWND list = getItem(IDC_PICSEARCH_KEYWORDS);
    std::string query;
    getItemText(IDC_PICSEARCH_QUERY, query);
    if (query.empty() || keywordCount_ == 0) {
        sendTo(list, LB_SETCURSEL, static_cast<WPARAM>(-1));
    } else {
        const LRESULT selected = sendTo(list, LB_GETCURSEL);
        const LRESULT from = selected > 0 ? selected - 1 : -1;
        const LRESULT found = sendTo(list, LB_FINDSTRING, static_cast<WPARAM>(from),
                                     reinterpret_cast<LPARAM>(query.c_str()));
        sendTo(list, LB_SETCURSEL, static_cast<WPARAM>(found == LB_ERR ? -1 : found));
    }
    setDefaultButton(defaultButton_, IDC_PICSEARCH_SEARCH);
}

void PictureSearchDialog::onKeywordSelected() {
    HWND list = getItem(IDC_PICSEARCH_KEYWORDS);
    const LRESULT selected = sendTo(list, LB_GETCURSEL);
    if (keywordCount_ == 0 || selected == LB_ERR)
        return;
    // Without the guard the text set here would send onQueryChanged() looking for the keyword that
    // was just taken from the list.
    ++changeGuard_;
    setItemText(IDC_PICSEARCH_QUERY, listText(list, static_cast<int>(selected)));
    --changeGuard_;
}

void PictureSearchDialog::search() {
    // Runs before the search so that a description just typed already counts for the results.
    commitDescription();
    HWND matches = getItem(IDC_PICSEARCH_MATCHES);
    sendTo(matches, LB_RESETCONTENT);
    // The old lines are gone. With -1 here, a later commit cannot rewrite a line of the new list
    // on behalf of the old entry.
    currentMatch_ = -1;
    std::vector<PictureFileEntry*> results;
    if (getCheck(IDC_PICSEARCH_FIND_ALL) == BST_CHECKED) {
        for (PictureFileEntry& entry : index_->pictures())
            results.push_back(&entry);
    } else {
        allWords_ = getCheck(IDC_PICSEARCH_AND) == BST_CHECKED;
        std::string query;
        getItemText(IDC_PICSEARCH_QUERY, query);
        if (!index_->search(query, allWords_, results)) {
            // What was typed may be the start of the keyword it selected.
            HWND keywords = getItem(IDC_PICSEARCH_KEYWORDS);
            const LRESULT selected = sendTo(keywords, LB_GETCURSEL);
            const std::string keyword =
                selected == LB_ERR ? std::string() : listText(keywords, static_cast<int>(selected));
            // The keyword must begin with the query, ignoring case: "drag" with "Dragon" selected
            // compares the first 4 letters, puts "Dragon" into the query and searches again. The
            // size test keeps a shorter keyword from being considered.
            if (!keyword.empty() && keyword.size() >= query.size() &&
                equalTextNoCase(std::string_view(keyword).substr(0, query.size()), query)) {
                ++changeGuard_;
                setItemText(IDC_PICSEARCH_QUERY, keyword);
                --changeGuard_;
                // Setting the text leaves the caret at the start, which would be in the way of
                // further typing.
                putCaretAtEnd(getItem(IDC_PICSEARCH_QUERY));
                index_->search(keyword, allWords_, results);
            }
        }
    }
    sendTo(matches, WM_SETREDRAW, FALSE);
    sendTo(matches, LB_INITSTORAGE, results.size(), static_cast<LPARAM>(results.size() * 32));
    for (PictureFileEntry* entry : results) {
        const std::string line = matchLineText(*index_, *entry);
        // A sorted list may put the line anywhere, so the entry is attached at the returned
        // position, not at a running count. A negative result means the line was not added.
        const LRESULT at = sendTo(matches, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (at >= 0)
            sendTo(matches, LB_SETITEMDATA, static_cast<WPARAM>(at),
                   reinterpret_cast<LPARAM>(entry));
    }
    sendTo(matches, WM_SETREDRAW, TRUE);
    InvalidateRect(matches, nullptr, TRUE);
    setItemText(IDC_PICSEARCH_STATUS, matchCountText(static_cast<int>(results.size())));
    if (!results.empty()) {
        // Selecting a line by message sends no LBN_SELCHANGE, so the match has to be shown
        // explicitly.
        sendTo(matches, LB_SETCURSEL, 0);
        showMatch(0);
    } else {
        clearSelection();
    }
    updateControls();
}

void PictureSearchDialog::showMatch(int line) {
    // Must precede the change of currentEntry_, or the typed text would be written to the newly
    // selected picture.
    commitDescription();
    const LRESULT data =
        sendTo(getItem(IDC_PICSEARCH_MATCHES), LB_GETITEMDATA, static_cast<WPARAM>(line));
    // LB_GETCURSEL gives -1 without a selection, and LB_GETITEMDATA gives LB_ERR for a bad line;
    // neither may be taken for a pointer.
    auto* entry = data == LB_ERR || line < 0 ? nullptr : reinterpret_cast<PictureFileEntry*>(data);
    if (!entry) {
        currentEntry_ = nullptr;
        currentMatch_ = -1;
        return;
    }
    currentEntry_ = entry;
    currentMatch_ = line;
    if (const std::optional<std::string> path = pictureFilePath(*entry))
        preview_->load(path->c_str());
    else
        preview_->refuse(entry->name);
    setItemText(IDC_PICSEARCH_FILE_NAME, std::string(fileNamePart(entry->name)));
    showDescription(false);
    updateControls();
}

// Needs a current entry. The text is read back from the index and kept in description_, the
// baseline against which commitDescription() detects an edit.
void PictureSearchDialog::showDescription(bool selectAll) {
    currentEntry_->keywordText(*index_, description_);
    HWND edit = getItem(IDC_PICSEARCH_DESCRIPTION);
    SetWindowTextA(edit, description_.c_str());
    if (selectAll)
        sendTo(edit, EM_SETSEL, 0, -1);
    else
        putCaretAtEnd(edit);
    // Comes last, because setting the text can raise EN_CHANGE, which onCommand() takes for
    // typing.
    descriptionEdit_->editing = false;
}

// Stores the edit's text in the current entry and returns true only if it differs from what was
// last shown. Both sides are compared in normalized form and without regard to case, so a change
// of capitals alone is not stored.
bool PictureSearchDialog::commitDescription() {
    if (!currentEntry_)
        return false;
    std::string typed;
    getItemText(IDC_PICSEARCH_DESCRIPTION, typed);
    const std::string text = normalizeDescription(typed);
    if (equalTextNoCase(text, description_))
        return false;
    currentEntry_->setKeywords(*index_, text);
    currentEntry_->setChanged(true);
    // A different number of keywords means the list no longer matches the index. Refilling loses
    // the selection, so the selected word is remembered and looked up again by its exact text; if
    // it is gone, LB_ERR as the line clears the selection.
    if (static_cast<int>(index_->keywords().size()) != keywordCount_) {
        HWND keywords = getItem(IDC_PICSEARCH_KEYWORDS);
        const LRESULT selected = sendTo(keywords, LB_GETCURSEL);
        const std::string keyword =
            selected == LB_ERR ? std::string() : listText(keywords, static_cast<int>(selected));
        fillKeywordList();
        if (!keyword.empty())
            sendTo(keywords, LB_SETCURSEL,
                   static_cast<WPARAM>(sendTo(keywords, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(keyword.c_str()))));
    }
    // Shows the stored form and renews the baseline, so that a second commit right after this one
    // finds no change.
    showDescription(false);
    rewriteCurrentMatchLine();
    return true;
}

// A list box cannot change a line's text, so the line is deleted and inserted again. A
// currentMatch_ of 0 or more implies a current entry, as showMatch() sets the two together.
void PictureSearchDialog::rewriteCurrentMatchLine() {
    if (currentMatch_ < 0)
        return;
    HWND matches = getItem(IDC_PICSEARCH_MATCHES);
    // Checked before the deletion. When the user has just clicked another line, that selection
    // must not be pulled back to the old one.
    const bool selected = sendTo(matches, LB_GETCURSEL) == currentMatch_;
    const auto line = static_cast<WPARAM>(currentMatch_);
    const std::string text = matchLineText(*index_, *currentEntry_);
    sendTo(matches, LB_DELETESTRING, line);
    // LB_INSERTSTRING does not sort, so the line returns to the same place and currentMatch_ stays
    // valid. Its item data went with the old line and is set again.
    sendTo(matches, LB_INSERTSTRING, line, reinterpret_cast<LPARAM>(text.c_str()));
    sendTo(matches, LB_SETITEMDATA, line, reinterpret_cast<LPARAM>(currentEntry_));
    if (selected)
        sendTo(matches, LB_SETCURSEL, line);
}

void PictureSearchDialog::keepDescriptionAndMoveOn() {
    commitDescription();
    descriptionEdit_->editing = false;
    setDefaultButton(defaultButton_, IDC_PICSEARCH_NEXT);
    step(1);
}

// Nothing typed has reached the index yet, so showing the entry again is enough to undo it; the
// whole text is selected, ready to be replaced.
void PictureSearchDialog::restoreDescription() {
    if (currentEntry_)
        showDescription(true);
    descriptionEdit_->editing = false;
}

void PictureSearchDialog::step(int delta) {
    commitDescription();
    HWND matches = getItem(IDC_PICSEARCH_MATCHES);
    const int count = matchCount();
    const int selected = static_cast<int>(sendTo(matches, LB_GETCURSEL));
    if (selected < 0 || count < 2)
        return;
    const int next = (selected + delta + count) % count;
    sendTo(matches, LB_SETCURSEL, static_cast<WPARAM>(next));
    showMatch(next);
}

void PictureSearchDialog::clearSelection() {
    // Has to come first, while the entry and its text are still there. Once currentEntry_ is null,
    // the emptied edit cannot be taken for a description the user erased.
    commitDescription();
    description_.clear();
    currentEntry_ = nullptr;
    currentMatch_ = -1;
    preview_->load(nullptr);
    setItemText(IDC_PICSEARCH_FILE_NAME, "");
    setItemText(IDC_PICSEARCH_DESCRIPTION, "");
    descriptionEdit_->editing = false;
    updateControls();
}

void PictureSearchDialog::acceptPicture() {
    if (!currentEntry_)
        return;
    if (targetItem_) {
        const std::optional<std::string> path = pictureFilePath(*currentEntry_);
        // Loading goes into a local record, so the item keeps its present picture when the file
        // cannot be read, and the dialog stays open. Without a target item this step is skipped
        // and OK simply closes.
        PictureRecord loaded;
        if (!path || !loadPictureFile(*path, loaded)) {
            const std::string shown = joinPath(pictureLibraryDirectory(), currentEntry_->name);
            showMessageCaption(window_, "Error", kMessageExclamation, "Cannot read image file '%s'",
                               shown.c_str());
            return;
        }
        targetItem_->picture = std::move(loaded);
        if (targetItem_->window)
            InvalidateRect(static_cast<HWND>(targetItem_->window), nullptr, TRUE);
        markSheetModified(targetSheet_, 1);
    }
    close(IDOK);
}

// OK, Cancel and Browse all leave through here, with the id becoming the result of doModal(). The
// pending description is committed first so that the question about saving covers it; a false
// answer keeps the dialog open.
void PictureSearchDialog::close(int id) {
    commitDescription();
    if (!index_->askSaveChanges())
        return;
    RECT rect;
    // Read before end(), while the window still has its rectangle.
    GetWindowRect(window_, &rect);
    writePictureSearchLocation(toPixelRect(rect));
    end(id);
}

void PictureSearchDialog::runOptions() {
    // The options dialog works on this object and can reach the index through it, so the typed
    // text is stored beforehand; the controls are refreshed afterwards, as permission to edit may
    // have changed.
    commitDescription();
    PicSearchOptionsDialog options(window_, *this);
    options.doModal();
    updateControls();
}

BOOL PictureSearchDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    const int notification = HIWORD(wParam);
    switch (id) {
    case IDC_PICSEARCH_QUERY:
        if (notification == EN_SETFOCUS)
            setDefaultButton(defaultButton_, IDC_PICSEARCH_SEARCH);
        else if (notification == EN_CHANGE)
            onQueryChanged();
        return TRUE;
    case IDC_PICSEARCH_KEYWORDS:
        if (notification == LBN_SELCHANGE)
            onKeywordSelected();
        else if (notification == LBN_DBLCLK)
            search();
        return TRUE;
    case IDC_PICSEARCH_MATCHES:
        if (notification == LBN_SELCHANGE)
            showMatch(static_cast<int>(sendTo(getItem(id), LB_GETCURSEL)));
        return TRUE;
    case IDC_PICSEARCH_DESCRIPTION:
        if (notification == EN_CHANGE)
            descriptionEdit_->editing = true;
        return TRUE;
    case IDC_PICSEARCH_SEARCH:
    case IDC_PICSEARCH_OR:
    case IDC_PICSEARCH_AND:
    case IDC_PICSEARCH_FIND_ALL:
        // The three mode buttons search at once when clicked, just like the Search button.
        if (notification == BN_CLICKED)
            search();
        return TRUE;
    case IDC_PICSEARCH_NEXT:
    case IDC_PICSEARCH_PREVIOUS:
        step(id == IDC_PICSEARCH_NEXT ? 1 : -1);
        return TRUE;
    case IDC_PICSEARCH_OPTIONS:
        runOptions();
        return TRUE;
    case IDOK:
        acceptPicture();
        return TRUE;
    case IDCANCEL:
    case IDC_PICSEARCH_BROWSE:
        close(id);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kHelpContext);
        return TRUE;
    default:
        return DialogBase::onCommand(id, wParam, lParam);
    }
}
