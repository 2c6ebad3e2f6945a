/*
 * Runs an MDI child window that edits one data sheet as a list of nested sublists and items. The
 * create functions fill a DataSheetWindow and send it along with WM_MDICREATE; onCreate ties it to
 * the window and onDestroy deletes it. datasheetWndProc passes menu commands to onCommand, whose
 * edits use takeDataSheetItemOut and insertDataSheetItem to change tree and list lines together.
 * document.modified governs the questions about saving, while the record's kSheetModified flag
 * carries signals for undo and search and has to be kept in step with it.
 */
#include "datasheets/ui/data_sheet_window.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/recent_files.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/file_name_question.h"
#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "datasheets/data_sheet_clipboard.h"
#include "datasheets/data_sheet_document.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_merge.h"
#include "datasheets/data_sheet_registry.h"
#include "datasheets/data_sheet_tree.h"
#include "datasheets/ui/data_sheet_info_dialog.h"
#include "datasheets/ui/data_sheet_options_dialog.h"
#include "datasheets/ui/data_sheet_printing_seam.h"
#include "datasheets/ui/game_system_choice_dialog.h"
#include "datasheets/ui/item_property_sheet.h"
#include "datasheets/ui/sublist_name_dialog.h"
#include "dialogs/ui/dialog_fonts.h"
#include "items/item_clipboard.h"
#include "items/item_sort.h"
#include "items/list_type_ahead.h"
#include "items/open_parent_sublists.h"
#include "items/ui/item_list_box_window.h"
#include "items/ui/list_line_drawing.h"
#include "items/ui/search_dialog.h"
#include "items/ui/selection_window.h"
#include "itemtree/item_compare.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/undo_history.h"
#include "valuation/item_list_lines.h"

#include <commdlg.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kListBoxId = 99;
constexpr int kMergeConflictText = 107;

constexpr std::size_t kTypeAheadSize = 16;

struct DataSheetWindow {
    DataSheetDocument document;
    // Null until onCreate has made the list box. Its lines refer to records of the document, which
    // is declared first and so is destroyed after it.
    std::unique_ptr<ItemListBoxWindow> lines;
    // The start of a name typed into the list; it starts over when the
    // selection moves or the list gains the focus.
    std::string typeAhead;
};

void toggleSublist(DataSheetWindow& data, ItemRecord& sublist);

// Null before WM_CREATE has stored the pointer and again once onDestroy has begun.
DataSheetWindow* windowData(HWND window) {
    return reinterpret_cast<DataSheetWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The high bit of GetKeyState is set while the key is down, as of the message being handled.
bool shiftAndCtrlHeld() {
    return (GetKeyState(VK_SHIFT) & 0x8000) && (GetKeyState(VK_CONTROL) & 0x8000);
}

// Reads blocks of 64 KB until ReadFile fails or delivers nothing. The handle stays open; closing
// it is the caller's part.
std::string readWholeFile(HANDLE file) {
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

void markModified(DataSheetWindow& data) {
    data.document.modified = true;
}

// Null when no line is selected, as in an empty list; callers must test it.
ItemRecord* selectedRecord(const DataSheetWindow& data) {
    const int line = data.lines->currentLine();
    return line >= 0 ? data.lines->itemData(line) : nullptr;
}

void fillList(DataSheetWindow& data) {
    SendMessageA(data.lines->window(), LB_RESETCONTENT, 0, 0);
    fillItemListBox(*data.lines, data.document.topLevel.get(), {}, {});
    // Selects the first line, or -1 for none when the list is empty.
    data.lines->select(data.lines->count() > 0 ? 0 : -1);
}

// Writes the document; a loaded data sheet of its name loads again, so that
// the master lists follow the file.
bool writeDocument(HWND window, DataSheetWindow& data, bool binary) {
    DataSheetDocument& document = data.document;
    if (!saveDataSheetDocument(document, binary))
        return false;
    // The title is set after the save because saveAs may have given the document a new one.
    SetWindowTextA(window, document.fileTitle.c_str());
    if (findLoadedDataSheet(document.fileTitle, nullptr))
        loadDataSheetFile(document.record.path, document.fileTitle);
    return true;
}

// A label and a pattern, each ended by a null; the literal's own closing null makes the double one
// that ends the list.
constexpr const char* kDataSheetFilter = "Data Sheet\0*.cds\0";

bool saveAs(HWND window, DataSheetWindow& data, bool binary) {
    DataSheetDocument& document = data.document;
    const FileNameAnswer answer =
        askFileNameToSave({.owner = window,
                           .filter = kDataSheetFilter,
                           .caption = "Save Data Sheet",
                           .defaultExtension = "cds",
                           .flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY},
                          document.untitled ? std::string() : document.record.path);
    // Without an error code the user has cancelled, which needs no message. The false result also
    // stops a close that was waiting for the save.
    if (!answer.chosen) {
        if (answer.error)
            showMessage("Can't get save file name (error %ld)", static_cast<long>(answer.error));
        return false;
    }
    // Path and title change before the write, because writeDocument saves under the names in the
    // document.
    document.record.path = answer.path;
    document.fileTitle = answer.title;
    return writeDocument(window, data, binary);
}

bool save(HWND window, DataSheetWindow& data) {
    // The comparison works as an exclusive or: holding Shift and Ctrl turns the preference round,
    // so a binary preference of true with both keys down gives false.
    const bool binary = preferences().binary != shiftAndCtrlHeld();
    // A document without a file needs a name first; the file question brings its own prompt about
    // overwriting.
    if (data.document.untitled)
        return saveAs(window, data, binary);
    // Anything but Yes gives up the save, and the false result keeps a closing window open.
    if (savingOverwritesTextForm(data.document, binary) &&
        showMessageCaption(window, "Overwriting Text Data Sheet",
                           kMessageQuestion | kMessageYesNoCancel, "%s",
                           "You are about to overwrite a text data sheet. You will be unable to "
                           "update this data sheet if you overwrite it.\r\n\r\nAre you sure you "
                           "want to overwrite the data sheet?") != kAnswerYes)
        return false;
    return writeDocument(window, data, binary);
}

// The ids from kMergeKeepOriginal to kMergeKeepAll are answers as they stand: the dialog ends with
// the id of the button pressed, or with IDCANCEL. lParam points to the name in conflict, which
// lives as long as the modal call.
INT_PTR CALLBACK mergeConflictProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const std::string text = "'" + *reinterpret_cast<const std::string*>(lParam) +
                                 "' exists in both the original data sheet and the one being "
                                 "merged.";
        SetDlgItemTextA(dialog, kMergeConflictText, text.c_str());
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL || (id >= kMergeKeepOriginal && id <= kMergeKeepAll)) {
            EndDialog(dialog, id);
            return TRUE;
        }
    }
    return FALSE;
}

// Reads the other file into a document of its own and checks it before the open one is touched,
// then merges the item tree and the option list.
void mergeDataSheet(HWND window, DataSheetWindow& data) {
    const FileNameAnswer answer =
        askFileNameToOpen({.owner = window,
                           .filter = kDataSheetFilter,
                           .caption = "Merge Data Sheet",
                           .defaultExtension = "cds",
                           .flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY});
    if (!answer.chosen) {
        if (answer.error)
            showMessage("Can't get file name (error %ld)", static_cast<long>(answer.error));
        return;
    }
    // The sharing flags let the file be read while another program has it open for reading or
    // writing.
    HANDLE file = CreateFileA(answer.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        showMessageId(kMessageExclamation, IDS_CANNOT_OPEN_DATA_SHEET, answer.title.c_str());
        return;
    }
    const std::string bytes = readWholeFile(file);
    CloseHandle(file);
    DataSheetDocument source;
    source.fileTitle = answer.title;
    if (!readDataSheetForEditing(source, bytes))
        return;
    // Names are compared without regard to case, and a different game system ends the merge before
    // anything has changed.
    if (lstrcmpiA(source.record.gameSystemName.c_str(),
                  data.document.record.gameSystemName.c_str()) != 0) {
        showMessage("The selected data sheet uses the '%s' game system. The current data sheet "
                    "uses '%s.'",
                    source.record.gameSystemName.c_str(),
                    data.document.record.gameSystemName.c_str());
        return;
    }
    // The answer comes back as the result of the modal dialog, so the merge waits inside this
    // call.
    const MergeConflictQuestion ask = [window](const std::string& name) {
        return static_cast<int>(DialogBoxParamA(programContext().instance, "MERGECONFLICT", window,
                                                mergeConflictProc,
                                                reinterpret_cast<LPARAM>(&name)));
    };
    // One state serves both merges, so a change in either the items or the options marks the
    // document modified.
    MergeState state;
    MergeTarget target{data.document.topLevel, data.lines.get()};
    // Redrawing is off while lines come and go and must be on again before the list is used; the
    // InvalidateRect at the end paints the result.
    data.lines->setRedraw(false);
    mergeItemLists(target, nullptr, source.topLevel.get(), state, ask);
    data.lines->setRedraw(true);
    data.lines->select(0);
    // A source without a game system record hands over null in place of its option list.
    mergeOptionLists(data.document.record.gameSystem->optionDefinitions,
                     source.record.gameSystem ? source.record.gameSystem->optionDefinitions.get()
                                              : nullptr,
                     state, ask);
    if (state.modified)
        markModified(data);
    InvalidateRect(data.lines->window(), nullptr, TRUE);
}

// Puts a deleted entry back under the sublist it was taken from, found again
// by the names leading to it: the records on the way may have been replaced
// by edits since.
class DeletedEntryUndo : public UndoAction {
  public:
    DeletedEntryUndo(DataSheetWindow& data, std::unique_ptr<ItemRecord> entry,
                     const ItemRecord* parent)
        : data_(data), entry_(std::move(entry)) {
        // Walks from the parent up to the category and puts each name in front, so the path reads
        // from the top: an entry in Blades under Weapons gives Weapons, Blades. The parent pointer
        // itself is not kept.
        for (; parent; parent = parent->parent)
            path_.insert(path_.begin(), parent->name.value_or(""));
    }

    // Returns 1 when the entry is back in the tree, and 0 when a sublist on the path is gone or
    // the insertion fails.
    int undo(CharacterSheet&) override {
        ItemRecord* parent = nullptr;
        ItemRecord* chain = data_.document.topLevel.get();
        for (const std::string& name : path_) {
            parent = chain;
            // Sublists alone can match, so an item of the same name is passed over.
            while (parent && (!parent->isSublist() ||
                              lstrcmpiA(parent->name.value_or("").c_str(), name.c_str()) != 0))
                parent = parent->next.get();
            if (!parent)
                return 0;
            // The next name is looked for among the children of the sublist just found. An empty
            // path skips the loop, and the entry goes back to the top level.
            chain = parent->firstChild.get();
        }
        // A closed parent that has a line is opened so that the returned entry shows. One hidden
        // in a closed sublist has no line to open and stays closed.
        if (parent && !parent->hasFlag(kItemOpen) && parent->line >= 0)
            toggleSublist(data_, *parent);
        // The entry moves out of the action here, so one action can restore it once.
        return insertDataSheetItem(data_.document.topLevel, data_.lines.get(), parent,
                                   std::move(entry_))
                   ? 1
                   : 0;
    }

  private:
    DataSheetWindow& data_;
    std::unique_ptr<ItemRecord> entry_;
    std::vector<std::string> path_;
};

void deleteSelected(DataSheetWindow& data) {
    ItemRecord* record = selectedRecord(data);
    if (!record)
        return;
    // Read before the record is taken out of the tree, where it still has its parent.
    const ItemRecord* parent = record->parent;
    std::unique_ptr<ItemRecord> taken =
        takeDataSheetItemOut(data.document.topLevel, data.lines.get(), *record);
    CharacterSheet& sheet = data.document.record;
    // The flag must show the state before this deletion when recordUndo runs, because undo later
    // copies it back into document.modified. That is why markModified comes after the recording.
    sheet.flags =
        data.document.modified ? sheet.flags | kSheetModified : sheet.flags & ~kSheetModified;
    recordUndo(sheet, 0, std::make_unique<DeletedEntryUndo>(data, std::move(taken), parent));
    markModified(data);
}

void undo(DataSheetWindow& data) {
    CharacterSheet& sheet = data.document.record;
    if (!sheet.undoStack)
        return;
    performUndo(*sheet.undoStack, sheet);
    // Undoing the one deletion made since a save can therefore leave the document unmodified
    // again.
    data.document.modified = (sheet.flags & kSheetModified) != 0;
}

// The sublist's own line is drawn again too: its marker shows the new state.
void toggleSublist(DataSheetWindow& data, ItemRecord& sublist) {
    toggleSublistOpen(*data.lines, sublist.line, sublist, {}, {});
    RECT line{};
    HWND list = data.lines->window();
    // A line without a rectangle gives LB_ERR and nothing is redrawn.
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(sublist.line),
                     reinterpret_cast<LPARAM>(&line)) != LB_ERR)
        InvalidateRect(list, &line, TRUE);
}

// Closing takes the lines of the children out of the list before the sublist is edited or the tree
// sorted.
void closeIfOpen(DataSheetWindow& data, ItemRecord& record) {
    if (record.isSublist() && record.hasFlag(kItemOpen))
        toggleSublist(data, record);
}

// Where a new entry goes: into the selected sublist when it is open, else
// beside the selected entry; none at the top level or without a selection.
ItemRecord* insertionParent(const DataSheetWindow& data) {
    ItemRecord* selected = selectedRecord(data);
    if (!selected)
        return nullptr;
    if (selected->isSublist() && selected->hasFlag(kItemOpen))
        return selected;
    return selected->parent;
}

// The requirement editor offers the data sheet's categories as windows,
// proposes the one the item is in, and browses the items of the game system
// as loaded.
RequirementEditorContext requirementContext(const DataSheetWindow& data, const ItemRecord* at) {
    RequirementEditorContext context;
    // Climbs to the top-level record, the category that holds the entry.
    while (at && at->parent)
        at = at->parent;
    for (const ItemRecord* category = data.document.topLevel.get(); category;
         category = category->next.get()) {
        // The index is the count before the name is added: a match on the third category finds two
        // names there and gives 2.
        if (category == at)
            context.currentWindow = static_cast<int>(context.windows.size());
        context.windows.push_back(textOrEmpty(category->name));
    }
    context.gameSystem = gameSystemList.find(data.document.record.gameSystemName);
    return context;
}

void newItem(HWND window, DataSheetWindow& data) {
    ItemRecord* parent = insertionParent(data);
    // Items do not stand at the top level, so without a sublist to go into there is nothing to do.
    if (!parent)
        return;
    // Serves as a template on the stack. The property sheet returns a record of its own, or null
    // when it is cancelled.
    ItemRecord untitled;
    untitled.name = "Untitled";
    untitled.category = categoriesOfNewItemIn(*parent);
    untitled.depth = parent->depth + 1;
    std::unique_ptr<ItemRecord> item =
        runItemPropertySheet(window, untitled, true, requirementContext(data, parent));
    if (!item)
        return;
    insertDataSheetItem(data.document.topLevel, data.lines.get(), parent, std::move(item));
    markModified(data);
}

// Works without a selection too: a sublist may start a category.
void newSublist(HWND window, DataSheetWindow& data) {
    ItemRecord* parent = insertionParent(data);
    std::string name = "Untitled";
    SublistNameDialog dialog(window, name);
    if (dialog.doModal() != IDOK)
        return;
    auto sublist = std::make_unique<ItemRecord>();
    sublist->kind = kItemKindSublist;
    sublist->name = name;
    // A sublist without a parent becomes a category at depth 0; inside a parent of depth 1 it gets
    // 2.
    sublist->depth = parent ? parent->depth + 1 : 0;
    insertDataSheetItem(data.document.topLevel, data.lines.get(), parent, std::move(sublist));
    markModified(data);
}

// The edited entry takes the place of the old one, sorted anew so that a
// renamed entry moves; a sublist keeps its children, which sit out the edit.
void modifySelected(HWND window, DataSheetWindow& data) {
    ItemRecord* record = selectedRecord(data);
    if (!record)
        return;
    // The children's lines must leave the list before the children leave the tree.
    closeIfOpen(data, *record);
    // With the children out, the property sheet and the comparison below deal with the entry
    // alone. Each path from here on has to put them back.
    std::unique_ptr<ItemRecord> children = std::move(record->firstChild);
    record->editExtras().sourceName = std::nullopt;
    std::unique_ptr<ItemRecord> edited =
        runItemPropertySheet(window, *record, true, requirementContext(data, record));
    // OK without a change counts as a cancel: the old record stays in place and the document is
    // not marked.
    if (!edited || itemsEqual(*edited, *record)) {
        record->firstChild = std::move(children);
        return;
    }
    markModified(data);
    // Read first, because the taken record is not kept: it is freed at the end of the next
    // statement and must not be used after it.
    ItemRecord* parent = record->parent;
    takeDataSheetItemOut(data.document.topLevel, data.lines.get(), *record);
    ItemRecord* placed =
        insertDataSheetItem(data.document.topLevel, data.lines.get(), parent, std::move(edited));
    if (placed && placed->isSublist()) {
        // A merged sublist already has children of its own: these go last.
        std::unique_ptr<ItemRecord>* end = &placed->firstChild;
        // Finds the link that ends the chain; for a sublist without children that is firstChild
        // itself.
        while (*end)
            end = &(*end)->next;
        *end = std::move(children);
        // The children were linked in by hand, not through insertDataSheetItem, so the subtree is
        // numbered here.
        renumberSubtree(*placed);
    }
}

// Copy and Cut: the selected entry goes to the clipboard with its category.
bool copySelected(DataSheetWindow& data) {
    const ItemRecord* record = selectedRecord(data);
    if (!record)
        return false;
    const ItemRecord* category = record;
    // The category is the record itself when that stands at the top level.
    while (category->parent)
        category = category->parent;
    return copyDataSheetItemToClipboard(data.document.record.gameSystemName,
                                        category->name.value_or(""), *record) != 0;
}

// A cut entry lives on in the clipboard, so it leaves no undo entry.
void cutSelected(DataSheetWindow& data) {
    if (!copySelected(data))
        return;
    // The returned record is dropped and so freed; this comes after the copy has succeeded.
    takeDataSheetItemOut(data.document.topLevel, data.lines.get(), *selectedRecord(data));
    markModified(data);
}

// An item needs a sublist to go into; a sublist may also start a category.
void paste(DataSheetWindow& data) {
    ItemRecord* parent = insertionParent(data);
    const ItemRecord* held = heldClipboardItem();
    // The clipboard is only looked at here. The copy is made once it is certain that there is a
    // place for it.
    if (!held || (!held->isSublist() && !parent))
        return;
    std::unique_ptr<ItemRecord> copy = getClipboardItemCopy();
    if (!copy)
        return;
    copy->editExtras().sourceName = std::nullopt;
    copy->value = ExprValue();
    insertDataSheetItem(data.document.topLevel, data.lines.get(), parent, std::move(copy));
    markModified(data);
}

// Search and Change may rename items: a tree out of order is sorted again,
// shown anew, and the selected item shown where it went.
void sortAfterSearch(DataSheetWindow& data) {
    // A search that renamed nothing out of order ends here, without the cost of sorting and
    // refilling the list.
    if (isDataSheetTreeSorted(data.document.topLevel.get()))
        return;
    showHourglass(true);
    ItemRecord* selected = selectedRecord(data);
    // The categories are closed while their lines still match the tree; fillList then builds the
    // list anew from the sorted records.
    for (ItemRecord* category = data.document.topLevel.get(); category;
         category = category->next.get())
        closeIfOpen(data, *category);
    sortSublistRemovingDuplicates(data.document.topLevel, kCatalogueByName, false, nullptr);
    fillList(data);
    if (selected) {
        // The selected record may lie in a sublist that is closed now, so the ones above it are
        // opened first. It can be selected only if it then has a line.
        openParentSublists(*data.lines, *selected, {}, {});
        if (selected->line >= 0)
            selectListBoxLine(*data.lines, selected->line);
    }
    showHourglass(false);
}

// The search marks the record modified when it changed something; only
// then can it have renamed an item, which takes its place at once, while
// the dialog is still open.
void search(HWND window, DataSheetWindow& data, bool openDialog) {
    CharacterSheet& sheet = data.document.record;
    // Cleared so that the flag, when found set later, speaks of this search. Changes made earlier
    // are remembered in document.modified.
    sheet.flags &= ~kSheetModified;
    // May run several times for one search: marking twice does no harm, and a tree that is sorted
    // already is left alone.
    const auto afterChange = [&data, &sheet] {
        if (!(sheet.flags & kSheetModified))
            return;
        markModified(data);
        sortAfterSearch(data);
    };
    runDataSheetSearchDialog(window, *data.lines, sheet, data.document.topLevel.get(), openDialog,
                             afterChange);
    // Runs once more after the call, for a change that the callback was not told about.
    afterChange();
}

void editOptions(HWND window, DataSheetWindow& data) {
    // The target refers to the option list itself and lives on the stack, which suffices because
    // the dialog is modal. Its edits mark the document through the callback as they are made.
    DataSheetOptionsTarget target{data.document.record.gameSystem->optionDefinitions,
                                  &data.document.record, [&data] { markModified(data); }};
    runDataSheetOptionsDialog(window, target);
}

void openOrCloseSelected(HWND window, DataSheetWindow& data) {
    ItemRecord* record = selectedRecord(data);
    if (record && record->isSublist())
        toggleSublist(data, *record);
    else if (record)
        modifySelected(window, data);
}

// A double click on a line: left of a sublist's name it opens or closes the
// sublist, on the name it modifies it, as it does an item. One on the blank
// space below the lines does nothing.
void onDoubleClick(HWND window, DataSheetWindow& data) {
    HWND list = data.lines->window();
    // The position is in screen coordinates packed into two words. The casts to short keep the
    // sign, which a monitor to the left of the main one needs: 0xFFF6 is -10, not 65526.
    const DWORD position = GetMessagePos();
    POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ScreenToClient(list, &point);
    const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // The low word names the nearest line even for a point outside; the high word is not zero in
    // that case.
    if (HIWORD(hit) != 0)
        return;
    ItemRecord* record = data.lines->itemData(LOWORD(hit));
    if (!record)
        return;
    // The name starts after the indentation, the marker and a gap. At depth 2 with a marker 12
    // wide that is 2 * 16 + 12 + 8 = 52, so a click at 40 opens the sublist and one at 60 modifies
    // it.
    const int nameLeft = record->depth * 16 + listLineMarkerWidth() + 8;
    if (record->isSublist() && point.x < nameLeft)
        toggleSublist(data, *record);
    else
        modifySelected(window, data);
}

// True means that the caller may go on: nothing to save, saved, or changes given up. After Yes the
// answer is that of save, so a failed or cancelled save holds the window open.
bool askToSave(HWND window, DataSheetWindow& data) {
    if (!data.document.modified)
        return true;
    switch (showMessageId(kMessageQuestion | kMessageYesNoCancel, IDS_SAVE_CHANGES,
                          data.document.fileTitle.c_str())) {
    case kAnswerYes:
        return save(window, data);
    case kAnswerNo:
        return true;
    default:
        return false;
    }
}

// True when the window may close; a file that closes goes to the recent
// files.
bool mayClose(HWND window, DataSheetWindow& data) {
    if (!askToSave(window, data))
        return false;
    if (!data.document.untitled && !data.document.record.path.empty())
        addRecentFile(data.document.record.path);
    return true;
}

// A page format without a font is set up before the first print.
void printListing(HWND window, DataSheetWindow& data) {
    const DataSheetPrinting& printing = dataSheetPrinting();
    if (!printing.pageSetup || !printing.print)
        return;
    if (data.document.pageFormat.faceName.empty()) {
        // Declining the page format gives up the print. Confirming it has changed the document,
        // which is therefore marked modified.
        if (!printing.pageSetup(window, data.document))
            return;
        markModified(data);
    }
    printing.print(window, data.document);
}

// Runs on WM_INITMENU, so the commands show the state at the moment the menu opens.
void enableMenu(HMENU menu, const DataSheetWindow& data) {
    const bool hasItems = data.document.topLevel != nullptr;
    auto enable = [menu](int id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_SAVE, true);
    enable(IDM_SAVE_AS, true);
    enable(IDM_MERGE_DATA_SHEET, true);
    // Loading reads the file, not the window, so the document must have a file and no unsaved
    // changes.
    enable(IDM_LOAD_THIS_DATA_SHEET, !data.document.modified && !data.document.untitled);
    enable(IDM_UNLOAD_THIS_DATA_SHEET, true);
    enable(IDM_DATA_SHEET_OPTIONS, true);
    enable(IDM_DATA_SHEET_INFO, true);
    enable(IDM_DATA_SHEET_GAME_SYSTEM, true);
    enable(IDM_PAGE_SETUP, bool(dataSheetPrinting().pageSetup));
    // Printing needs both functions, since printListing may have to ask for the page format first.
    enable(IDM_PRINT, dataSheetPrinting().pageSetup && dataSheetPrinting().print);
    enable(IDM_CLEAR, hasItems);
    enable(IDM_SEARCH, hasItems);
    enable(IDM_SEARCH_AGAIN, hasItems);
    enable(IDM_UNDO, !isUndoStackEmpty(data.document.record.undoStack.get()));
    enable(IDM_DELETE_ITEM, hasItems);
    enable(IDM_OPEN_CLOSE_SUBLIST, hasItems);
    enable(IDM_MODIFY_ITEM, hasItems);
    const ItemRecord* selected = selectedRecord(data);
    // Agrees with insertionParent: an entry below the top level has a parent, and an open sublist
    // takes the item itself. A closed category offers neither, so New Item is greyed.
    const bool itemsFit = selected && (selected->depth > 0 || selected->hasFlag(kItemOpen));
    enable(IDM_NEW_ITEM, itemsFit);
    enable(IDM_NEW_SUBLIST, true);
    enable(IDM_CUT, hasItems);
    enable(IDM_COPY, hasItems);
    const ItemRecord* held = heldClipboardItem();
    // The same rule as in paste: a sublist fits anywhere, an item needs a sublist to go into.
    enable(IDM_PASTE, held && (itemsFit || held->isSublist()));
}

// Answers 0 for a command it knows and kCommandNotAnswered for others, so the sender can tell the
// two apart.
LRESULT onCommand(HWND window, DataSheetWindow& data, WPARAM wParam) {
    const int id = LOWORD(wParam);
    // Notifications of the list box arrive as commands too, with their code in the high word.
    if (id == kListBoxId) {
        if (HIWORD(wParam) == LBN_DBLCLK)
            onDoubleClick(window, data);
        else if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_SETFOCUS)
            data.typeAhead.clear();
        return 0;
    }
    switch (id) {
    case IDM_SAVE:
        save(window, data);
        return 0;
    case IDM_SAVE_AS:
        saveAs(window, data, preferences().binary != shiftAndCtrlHeld());
        return 0;
    case IDM_MERGE_DATA_SHEET:
        mergeDataSheet(window, data);
        return 0;
    case IDM_UNDO:
        undo(data);
        return 0;
    case IDM_CLEAR:
    case IDM_DELETE_ITEM:
        deleteSelected(data);
        return 0;
    case IDM_OPEN_CLOSE_SUBLIST:
        openOrCloseSelected(window, data);
        return 0;
    case IDM_CUT:
        cutSelected(data);
        return 0;
    case IDM_COPY:
        copySelected(data);
        return 0;
    case IDM_PASTE:
        paste(data);
        return 0;
    case IDM_SEARCH:
    case IDM_SEARCH_AGAIN:
        // Both commands share one path; Search Again passes false for opening the dialog.
        search(window, data, id == IDM_SEARCH);
        return 0;
    case IDM_NEW_ITEM:
        newItem(window, data);
        return 0;
    case IDM_NEW_SUBLIST:
        newSublist(window, data);
        return 0;
    case IDM_MODIFY_ITEM:
        modifySelected(window, data);
        return 0;
    case IDM_LOAD_THIS_DATA_SHEET:
        loadDataSheetFile(data.document.record.path, data.document.fileTitle);
        return 0;
    case IDM_UNLOAD_THIS_DATA_SHEET:
        unloadDataSheet(data.document.record.gameSystemName, data.document.fileTitle);
        return 0;
    case IDM_DATA_SHEET_OPTIONS:
        editOptions(window, data);
        return 0;
    case IDM_DATA_SHEET_GAME_SYSTEM:
        // The dialog changes the name in the record itself, so what remains here is the mark.
        if (runGameSystemChoiceDialog(window, data.document.record.gameSystemName))
            markModified(data);
        return 0;
    case IDM_DATA_SHEET_INFO:
        if (runDataSheetInfoDialog(window, data.document.record))
            markModified(data);
        return 0;
    case IDM_PAGE_SETUP:
        if (dataSheetPrinting().pageSetup && dataSheetPrinting().pageSetup(window, data.document))
            markModified(data);
        return 0;
    case IDM_PRINT:
        printListing(window, data);
        return 0;
    default:
        return kCommandNotAnswered;
    }
}

LRESULT onCreate(HWND window, LPARAM lParam) {
    // For an MDI child the creation parameter is the MDICREATESTRUCTA, and its lParam holds the
    // pointer from showDataSheetWindow.
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
    auto* data = reinterpret_cast<DataSheetWindow*>(mdi->lParam);
    // Stored before the list box is made: an owner-drawn list box asks its parent for the line
    // height while it is being created, and datasheetWndProc answers that only with the data in
    // place.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    // Created without a size, which the WM_SIZE after creation supplies. LBS_WANTKEYBOARDINPUT
    // lets this window see the keys before the list box acts on them.
    HWND list = CreateWindowExA(0, "LISTBOX", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                                    LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT |
                                    LBS_DISABLENOSCROLL | LBS_WANTKEYBOARDINPUT,
                                0, 0, 0, 0, window, reinterpret_cast<HMENU>(kListBoxId),
                                programContext().instance, nullptr);
    if (!list)
        return -1;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // As high as the font's letters with their descenders, not only as the
    // sublist markers.
    SendMessageA(list, LB_SETITEMHEIGHT, 0,
                 std::max<int>(getFontMetrics(font, list).cy, listLineBitmapHeight()) + 2);
    data->lines = std::make_unique<ItemListBoxWindow>(list);
    fillList(*data);
    SetFocus(list);
    return 0;
}

void onMdiActivate(HWND window, LPARAM lParam) {
    // The message goes to the window losing the activation as well as to the one gaining it;
    // lParam names the latter.
    const bool activated = reinterpret_cast<HWND>(lParam) == window;
    useAccelerators(activated ? AcceleratorKind::list : AcceleratorKind::frame);
    if (activated) {
        closeSelectionWindowIfOverlapping(window);
        showDataSheetMenu();
        constexpr int kDataSheetTip = 7;
        constexpr int kDataSheetHelpContext = 141;
        selectTip(kDataSheetTip, kDataSheetHelpContext);
    } else {
        showDocumentMenu(false);
    }
    showStatusText(IDS_DEFAULT_STATUS);
}

void onDestroy(HWND window, DataSheetWindow* data) {
    // The pointer is cleared first, so messages that arrive during the rest of the destruction get
    // the default handling instead of freed data.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    // The records must drop their ties to the list box before the delete frees them.
    if (data)
        forgetItemListBox(data->document.topLevel.get());
    delete data;
}

} // namespace

// Must have succeeded before a data sheet window is created, as WM_MDICREATE looks the class up by
// name.
bool registerDataSheetWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = datasheetWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows takes a system colour plus one in place of a brush; the one keeps colour 0 apart
    // from no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kDataSheetWindowClass;
    return RegisterClassA(&windowClass) != 0;
}

namespace {

HWND showDataSheetWindow(std::unique_ptr<DataSheetWindow> data) {
    MDICREATESTRUCTA create{};
    create.szClass = kDataSheetWindowClass;
    create.szTitle = data->document.fileTitle.c_str();
    create.hOwner = programContext().instance;
    create.x = create.y = CW_USEDEFAULT;
    create.cx = 320;
    create.cy = 240;
    create.style = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                   WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    create.lParam = reinterpret_cast<LPARAM>(data.get());
    // onCreate runs inside this call and uses the data while the unique_ptr still holds it.
    HWND window = reinterpret_cast<HWND>(SendMessageA(programContext().mdiClient, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&create)));
    if (!window)
        return nullptr;
    data.release(); // the window owns it now and frees it when destroyed
    return window;
}

} // namespace

HWND createDataSheetWindow(HANDLE file, const std::string& title, const std::string& path) {
    // MAX_PATH counts the closing null, so 259 characters are the most that pass.
    if (title.size() >= MAX_PATH || path.size() >= MAX_PATH) {
        showMessage("Names too long");
        return nullptr;
    }
    auto data = std::make_unique<DataSheetWindow>();
    data->document.fileTitle = title;
    data->document.record.path = path;
    // The file handle is read but not closed here; it stays the caller's.
    if (!readDataSheetForEditing(data->document, readWholeFile(file)))
        return nullptr;
    return showDataSheetWindow(std::move(data));
}

HWND createNewDataSheetWindow(const std::string& gameSystem, const std::string& title) {
    auto data = std::make_unique<DataSheetWindow>();
    startNewDataSheet(data->document, gameSystem, title);
    // A name that brings no game system record gives no window, since merging and the options
    // dialog use that record without a test.
    if (!data->document.record.gameSystem)
        return nullptr;
    return showDataSheetWindow(std::move(data));
}

LRESULT CALLBACK datasheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the data is fetched, because onCreate is what stores it.
    if (message == WM_CREATE)
        return onCreate(window, lParam);
    DataSheetWindow* data = windowData(window);
    // Messages from before creation and after the destruction has begun have no data and get the
    // default handling.
    if (!data)
        return DefMDIChildProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        // The list fills the client area. The message must still reach DefMDIChildProcA, which
        // keeps track of maximised children.
        MoveWindow(data->lines->window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        closeSelectionWindowIfOverlapping(window);
        // The window itself takes no typing; the focus goes on to the list.
        SetFocus(data->lines->window());
        return 0;
    case WM_DRAWITEM:
        drawListLine(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam), data->document.record.gameSystem,
                     false, true, 0);
        return TRUE;
    case WM_MEASUREITEM:
        // A fixed-height list asks this once, during its creation; onCreate then sets the final
        // height with the font taken into account.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = listLineBitmapHeight() + 2;
        return TRUE;
    case WM_VKEYTOITEM:
        if (LOWORD(wParam) == VK_RETURN) {
            openOrCloseSelected(window, *data);
            // -2 tells the list box that the key is dealt with, while -1 leaves its usual action
            // to it.
            return -2;
        }
        return -1;
    case WM_CHARTOITEM:
        // Enter opened or closed the sublist as a key already.
        if (const char typed = static_cast<char>(LOWORD(wParam)); typed != '\r')
            listTypeAheadSearch(*data->lines, typed, data->typeAhead, kTypeAheadSize);
        // -2 here keeps the list box from making its own search for the typed letter.
        return -2;
    case WM_INITMENU:
        enableMenu(reinterpret_cast<HMENU>(wParam), *data);
        return 0;
    case WM_MDIACTIVATE:
        onMdiActivate(window, lParam);
        return 0;
    case WM_COMMAND:
        return onCommand(window, *data, wParam);
    case kMsgRefreshTitle:
        SetWindowTextA(window, data->document.fileTitle.c_str());
        return 0;
    case kMsgSaveIfModified:
        // save may still ask its questions, and its result does not go back to the sender.
        if (data->document.modified)
            save(window, *data);
        return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        // 0 refuses both messages: the window stays open, or the session does not end.
        if (!mayClose(window, *data))
            return 0;
        // Agreeing to the end of the session closes nothing yet. WM_CLOSE goes on to the default
        // procedure, which destroys the window.
        if (message == WM_QUERYENDSESSION)
            return 1;
        break;
    case WM_DESTROY:
        onDestroy(window, data);
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}
