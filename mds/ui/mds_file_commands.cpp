// The file and search commands of the macro data sheet editor: the checks
// before a save, Save and Save As, the close prompt, Find, Search Again and
// Go to Line.

#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/file_name_question.h"
#include "core/ui/go_to_line_dialog.h"
#include "core/ui/modal_dialog.h"
#include "mds/mds_document.h"
#include "mds/mds_file.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Shared by every editor window.
std::string lastFindText;

// The node a search starts after: the tree's folder when the tree has the
// focus, else the grid's selected row.
MdsNode* nodeInFocus(MdsEditor& editor) {
    // With the focus here, a row selected in the grid is ignored and the search starts from the
    // folder itself.
    if (editor.focusWindow == editor.tree)
        return selectedFolder(editor);
    // A grid row counts only while the tree has a selected folder. Without one the result is null,
    // which findNext treats as nothing found.
    return selectedFolder(editor) ? selectedNode(editor) : nullptr;
}

// Takes one search step from the node in focus and shows the match. The message box belongs to
// owner, the Find dialog or the editor window, and the result tells the dialog whether it may
// close.
bool findNext(MdsEditor& editor, HWND owner) {
    MdsNode* start = nodeInFocus(editor);
    MdsNode* found = start ? findNextMatch(editor.document, *start, lastFindText) : nullptr;
    if (found) {
        showNode(editor, *found);
        return true;
    }
    showMessageCaption(owner, "Not Found", kMessageInformation, "Could not find the text \"%s\".",
                       lastFindText.c_str());
    return false;
}

INT_PTR onFindInit(HWND dialog, LPARAM lParam) {
    // The editor's address is kept in the dialog's user slot, from which onFindCommand reads it
    // back.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    SetDlgItemTextA(dialog, IDC_FIND_TEXT, lastFindText.c_str());
    return TRUE;
}

INT_PTR onFindCommand(HWND dialog, int id, int) {
    auto* editor = reinterpret_cast<MdsEditor*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (id != IDOK)
        return FALSE;
    // Holds 255 characters and the terminator; longer input is cut to fit.
    char text[256] = "";
    GetDlgItemTextA(dialog, IDC_FIND_TEXT, text, sizeof text);
    // Stored before the search because findNext reads the text from here. It also stays for
    // findAgain and for the next opening of the dialog, even if nothing is found.
    lastFindText = text;
    // Without a match the dialog stays open with its text selected, so that typing replaces it.
    if (findNext(*editor, dialog))
        EndDialog(dialog, IDOK);
    else
        SendDlgItemMessageA(dialog, IDC_FIND_TEXT, EM_SETSEL, 0, -1);
    return TRUE;
}

// The node of the line, or else the one of the closest line, is shown; only
// the line's own closes the dialog.
bool goToLine(MdsEditor& editor, HWND dialog, int line) {
    int closest = 0;
    // When the line has no node, closest receives the line that is used for the second lookup and
    // named in the message.
    if (MdsNode* found = findNodeByLine(editor.document, line, closest)) {
        showNode(editor, *found);
        return true;
    }
    int ignored = 0;
    if (MdsNode* nearest = findNodeByLine(editor.document, closest, ignored))
        showNode(editor, *nearest);
    showMessageCaption(dialog, "Not Found", kMessageInformation,
                       "Could not find line %d. The closest line found is %d.", line, closest);
    return false;
}

} // namespace

// True means the save is to be held back: validateDocument returned true and the user left the
// findings dialog without choosing to save anyway. The dialog opens only after validateDocument
// returns true. A caller therefore goes on to save when this returns false.
bool validateBeforeSaving(MdsEditor& editor) {
    std::vector<MdsError> errors;
    return validateDocument(editor.document, errors) && reviewFindings(editor, errors);
}

bool saveDocument(MdsEditor& editor) {
    // Dragged column widths live in the editor until they are copied to the folder, so this comes
    // before either way of saving.
    if (MdsFolderNode* folder = selectedFolder(editor))
        saveColumnWidths(editor, *folder);
    // Save As asks for the path and clears this flag once a name is chosen, so later saves go
    // straight to the file.
    if (editor.document.neverSaved)
        return saveDocumentAs(editor);
    return saveMacroDataSheetDocument(editor.document);
}

bool saveDocumentAs(MdsEditor& editor) {
    MacroDataSheet& document = editor.document;
    // A new document starts in the source directory, any other beside its current file. An empty
    // directory is passed as null, which leaves the choice to the system dialog.
    const std::string directory =
        document.neverSaved ? shellDirectories().source : getDirectoryPart(document.path);
    const FileNameAnswer answer =
        askFileNameToSave({.owner = editor.window,
                           .filter = "Data Sheet\0*.mds\0Data Sheet Template\0*.mdt\0",
                           .caption = "Save Data Sheet",
                           .defaultExtension = "mds",
                           .initialDirectory = directory.empty() ? nullptr : directory.c_str(),
                           .flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP},
                          document.neverSaved ? std::string() : document.path);
    // A cancel and a failed dialog both return before the document is touched; only a nonzero
    // error brings a message.
    if (!answer.chosen) {
        if (answer.error)
            showMessage("Can't get save file name (error %ld)", static_cast<long>(answer.error));
        return false;
    }
    // The name has to be in the document before the save, since saveMacroDataSheetDocument is
    // given nothing but the document.
    document.path = answer.path;
    document.fileName = answer.title;
    document.neverSaved = false;
    const bool saved = saveMacroDataSheetDocument(document);
    SendMessageA(editor.window, kMsgRefreshTitle, 0, 0);
    return saved;
}

// True when there is nothing to save, the user answers No, or the save succeeds; false in the
// remaining cases, so the window's changes are not lost.
bool askToSaveOnClose(MdsEditor& editor) {
    if (!editor.document.modified)
        return true;
    const int answer = showMessageId(kMessageYesNoCancel | kMessageQuestion, IDS_SAVE_CHANGES,
                                     editor.document.fileName.c_str());
    if (answer == kAnswerNo)
        return true;
    // The checks run only after a Yes. Their true result means the user did not choose to save
    // anyway, so it ends here just like Cancel.
    if (answer != kAnswerYes || validateBeforeSaving(editor))
        return false;
    return saveDocument(editor);
}

void runFindDialog(MdsEditor& editor) {
    runModalDialog(editor.window, "Find", routedDlgProc<onFindInit, onFindCommand>,
                   reinterpret_cast<LPARAM>(&editor));
}

// The text is shared, so a search made in one editor window can be continued in another. The
// dialog opens only while no text has been searched for yet.
void findAgain(MdsEditor& editor) {
    if (lastFindText.empty())
        runFindDialog(editor);
    else
        findNext(editor, editor.window);
}

void runGoToLineDialog(MdsEditor& editor) {
    runGoToLineDialog(editor.window, std::nullopt, [&editor](HWND dialog, UINT line) {
        return goToLine(editor, dialog, static_cast<int>(line));
    });
}

bool mergeDocument(MdsEditor& editor) {
    // The document's include files are still found from where they were.
    const FileNameAnswer answer =
        askFileNameToOpen({.owner = editor.window,
                           .filter = "Data Sheet\0*.mds\0",
                           .caption = "Data Sheet",
                           .defaultExtension = "mds",
                           .flags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_NOCHANGEDIR});
    if (!answer.chosen) {
        if (answer.error)
            showMessageCaption(nullptr, "Error", kMessageExclamation,
                               "Can't get merge file name (error %ld)",
                               static_cast<long>(answer.error));
        return false;
    }
    std::ifstream in(answer.path, std::ios::binary);
    if (!in) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_SHEET, answer.path.c_str());
        return false;
    }
    // Binary mode and stream buffer iterators bring in the file's bytes unchanged, without newline
    // translation or skipped white space.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Marked before the read, because a read that fails part way may already have added nodes.
    markModified(editor);
    const std::string mergedName(fileNamePart(answer.path));
    const MessageCaptionScope damagedFile(mergedName);
    const bool read = readMacroDataSheetBytes(editor.document, bytes, true);
    // What was read before a failure is in the document too.
    rebuildChildWindows(editor);
    InvalidateRect(editor.window, nullptr, TRUE);
    return read;
}
