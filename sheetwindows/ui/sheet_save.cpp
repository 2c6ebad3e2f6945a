#include "sheetwindows/ui/sheet_save.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/recent_files.h"
#include "core/resource_strings.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/wait_cursor.h"
#include "dialogs/script_post_queue.h"
#include "filters/filter_choice.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/item_text.h"
#include "sheet/sheet_modified.h"
#include "sheetfile/sheet_cache.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/sheet_save_names.h"
#include "sheetwindows/ui/details_window.h"
#include "sheetwindows/ui/field_notifications.h"
#include "sheetwindows/ui/focus_items.h"
#include "sheetwindows/ui/sheet_family.h"
#include "textformat/text_style.h"

#include <commdlg.h>
#include <optional>

namespace {

constexpr DWORD kSaveAsHelpContext = 153;
// The file name must start within the first MAX_PATH characters of the path.
constexpr WORD kMaxFileNameOffset = 260;

// What is typed into the field last focused in each of the sheet's windows
// is saved with it. The commit is direct, not a round trip of the focus:
// that commits nothing while the program is in the background, and commits
// once more what a command has committed already.
void commitSheetEdits(HWND sheetWindow, const CharacterSheet& sheet) {
    commitLastFocusedEdit(sheetWindow);
    for (int i = 1; i < sheet.dialogCount; ++i) {
        HWND window = static_cast<HWND>(sheet.dialogs[i].window);
        if (window && IsWindow(window))
            commitLastFocusedEdit(window);
    }
}

std::string characterName(const CharacterSheet& sheet) {
    if (sheet.dialogCount == 0)
        return {};
    for (const DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
        if (textOrEmpty(item->name) == "Name")
            return textOrEmpty(item->text);
    return {};
}

struct SaveAsChoice {
    std::string title;
    std::string path;
    int filter = 0;
};

// The common dialog, once; its error code, 0 when chosen or cancelled.
DWORD runSaveDialog(HWND owner, const CharacterSheet& sheet, SaveAsChoice& choice, bool& chosen) {
    std::string filters;
    std::string caption;
    loadSeparatedStrings(IDS_SAVE_FILTERS, filters);
    loadStringToString(IDS_SAVE_TITLE, caption);
    // A new sheet starts in the source directory, where its template is.
    const std::string directory = saveDialogDirectory(choice.path, shellDirectories().source);
    char path[MAX_PATH] = "";
    choice.path.copy(path, sizeof path - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(initialSaveFilter(sheet.kind));
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrInitialDir = directory.c_str();
    dialog.lpstrTitle = caption.c_str();
    dialog.lpstrDefExt = defaultSaveExtension(sheet.kind);
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
    setCommonDialogHelpContext(kSaveAsHelpContext);
    DWORD error = 0;
    chosen = askSaveFileName(dialog, error) != 0;
    if (!chosen)
        return error;
    if (dialog.nFileOffset > kMaxFileNameOffset) {
        showMessage("Illegal file name.");
        chosen = false;
        return 0;
    }
    choice.path = path;
    choice.title = path + dialog.nFileOffset;
    choice.filter = static_cast<int>(dialog.nFilterIndex);
    return 0;
}

// Save As: fills the choice from the dialog; false when there is none.
bool askSaveName(HWND owner, const CharacterSheet& sheet, SaveAsChoice& choice) {
    if (sheet.flags & kSheetUntitled) {
        choice = {};
        const std::string proposed =
            proposedSheetFileName(characterName(sheet), defaultSaveExtension(sheet.kind));
        if (!proposed.empty()) {
            choice.title = proposed;
            choice.path = joinFilePath(shellDirectories().source, proposed);
        }
    }
    bool chosen = false;
    if (DWORD error = runSaveDialog(owner, sheet, choice, chosen); error != 0) {
        // The proposed name or directory may be what the dialog refused.
        SetCurrentDirectoryA(shellDirectories().source.c_str());
        choice = {};
        error = runSaveDialog(owner, sheet, choice, chosen);
        if (error != 0)
            showMessage("Illegal file name (error %ld)", static_cast<long>(error));
    }
    return chosen;
}

bool writeSheetFile(CharacterSheet& sheet) {
    return replaceFileSafely(sheet.path, [&sheet](FileWriter& writer) {
        MemoryFileTarget target;
        KeywordFileContext context;
        context.file = &target;
        context.fileName = sheet.title;
        context.binary = preferences().binary;
        if (!writeCharacterSheet(sheet, context))
            return false;
        return writer.write(target.bytes());
    });
}

// The sheet through a text filter into the chosen file, which is replaced
// safely; the sheet keeps its name, kind and modified state. False when the
// filter is cancelled or fails, or the file is not written (after the
// message).
bool saveFilteredOutput(CharacterSheet& sheet, const SaveAsChoice& choice) {
    FilterFile filter;
    const FilterRequest request{FilterUse::save, std::string(filteredSaveExtension(choice.filter))};
    std::optional<std::string> output = runCharsheetFilter(sheet, filter, true, nullptr, request);
    freeTextStyle(filter.style);
    if (!output)
        return false;
    setWaitCursor(true);
    const bool written = replaceFileSafely(
        choice.path, [&output](FileWriter& writer) { return writer.write(*output); });
    setWaitCursor(false);
    return written;
}

bool dialogWindowsRefuseToClose(const CharacterSheet& sheet) {
    for (int i = 1; i < sheet.dialogCount; ++i) {
        HWND window = static_cast<HWND>(sheet.dialogs[i].window);
        if (window && IsWindow(window) && !SendMessageA(window, WM_QUERYENDSESSION, 0, 0))
            return true;
    }
    return false;
}

// A field typed into but not yet committed counts as a change.
void noteUncommittedEdit(CharacterSheet& sheet) {
    SheetDialogRecord& dialog = sheet.dialogs[0];
    const DialogItem* item =
        dialog.focusControl ? findDlgItemByWindow(dialog, static_cast<HWND>(dialog.focusControl))
                            : nullptr;
    if (item && item->hasFlag(kDlgItemEdited))
        markSheetModified(&sheet, 1);
}

} // namespace

bool saveCharsheet(HWND sheetWindow, CharacterSheet& sheet, bool askName) {
    commitSheetEdits(sheetWindow, sheet);
    keepDetailsText(sheet);
    SaveAsChoice choice{sheet.title, sheet.path, 0};
    if ((askName || (sheet.flags & kSheetUntitled)) && !askSaveName(sheetWindow, sheet, choice))
        return false;
    if (isFilteredSaveFilter(choice.filter))
        return saveFilteredOutput(sheet, choice);
    // A Save As that fails leaves the sheet under its old name, so that the
    // next Save does not write where this one could not.
    const std::string oldPath = sheet.path;
    const std::string oldTitle = sheet.title;
    const int oldKind = sheet.kind;
    if (const int kind = sheetKindOfSaveFilter(choice.filter))
        sheet.kind = kind;
    sheet.path = choice.path;
    sheet.title = choice.title;
    refreshSheetTitles(sheet);
    setWaitCursor(true);
    const bool saved = writeSheetFile(sheet);
    setWaitCursor(false);
    if (!saved) {
        sheet.path = oldPath;
        sheet.title = oldTitle;
        sheet.kind = oldKind;
        refreshSheetTitles(sheet);
        return false;
    }
    markSheetModified(&sheet, 0);
    sheet.flags &= ~kSheetUntitled;
    // Values other sheets read from this file are taken anew from it.
    releaseCachedSheet(sheet.path, &sheet);
    addRecentFile(sheet.path);
    return true;
}

int askSaveChanges(HWND sheetWindow) {
    CharacterSheet* sheet = getWindowSheet(sheetWindow);
    if (!sheet || !(sheet->flags & kSheetModified))
        return 1;
    switch (showMessageId(kMessageYesNoCancel | kMessageQuestion, IDS_SAVE_CHANGES,
                          sheet->title.c_str())) {
    case kAnswerYes:
        // Filtered output written in place of the sheet leaves the sheet
        // unsaved: closing now would lose it.
        return saveCharsheet(sheetWindow, *sheet, (sheet->flags & kSheetUntitled) != 0) &&
                       !(sheet->flags & kSheetModified)
                   ? 1
                   : 2;
    case kAnswerNo:
        return 1;
    default:
        return 2;
    }
}

bool sheetWindowMayClose(HWND sheetWindow) {
    CharacterSheet* sheet = getWindowSheet(sheetWindow);
    if (!sheet)
        return true;
    // Asking first and refusing afterwards would save a sheet that stays open.
    if (scriptPostQueue().isProgramBusy() || dialogWindowsRefuseToClose(*sheet))
        return false;
    noteUncommittedEdit(*sheet);
    if (askSaveChanges(sheetWindow) != 1)
        return false;
    // The file closed last is the one most likely wanted again.
    if (!(sheet->flags & kSheetUntitled))
        addRecentFile(sheet->path);
    return true;
}
