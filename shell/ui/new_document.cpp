/*
 * Turns the arguments of a New command into an open document window. newDocument builds a request
 * from them, lets the New File dialog complete it when the command asks for that, and hands it to
 * the maker that the table lists for its kind. The same table tells the dialog which kinds to
 * offer. Makers return null when the user cancels a question or a needed template can't be opened,
 * and a character sheet also goes through script generation once its window exists.
 */
#include "shell/ui/new_document.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/unique_handle.h"
#include "datasheets/ui/data_sheet_window.h"
#include "datasheets/ui/game_system_choice_dialog.h"
#include "files/file_kinds.h"
#include "filters/ui/text_file_window.h"
#include "items/ui/selection_window.h"
#include "mds/ui/mds_editor_window.h"
#include "printing/ui/designer_window.h"
#include "scripts/sheet_conversion.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/new_file_request.h"
#include "shell/ui/group_file_window.h"
#include "shell/ui/new_file_dialog.h"
#include "shell/ui/shell_state.h"

namespace {

using UniqueFile = UniqueHandle<HANDLE, CloseHandle>;

// The character-generation script named by a new sheet, run on it in place
// while the other windows wait.
void runChargenScript(CharacterSheet& sheet) {
    EnableWindow(shell.mdiClient, FALSE);
    runSheetScript(sheet, sheet.chargenScript, true);
    EnableWindow(shell.mdiClient, TRUE);
    // The focus comes last because a disabled window can't take it.
    SetFocus(shell.mdiClient);
}

UniqueFile openForReading(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, not null; turning it into null lets
    // callers test the result with a plain !file.
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// Serves both character sheets and templates. The checks that can fail early come before
// closeSelectionWindow, so a missing or unreadable template leaves the open windows as they were.
HWND newSheetFromTemplate(HWND frame, const NewFileRequest& request) {
    if (request.templateName.empty()) {
        showMessageCaption(frame, "New", kMessageExclamation, "%s",
                           "Choose the template the new document starts from.");
        return nullptr;
    }
    const std::string path = joinPath(shellDirectories().source, request.templateName);
    UniqueFile file = openForReading(path);
    if (!file) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_SHEET, request.templateName.c_str());
        return nullptr;
    }
    // Remembered only once the file has opened; the New File dialog reads this setting back to
    // preselect a template.
    if (request.ask) {
        SettingsBatch settings;
        writeSetting(settings, shell.mainSectionName, "defTemplate", request.templateName.c_str());
    }
    closeSelectionWindow();
    HWND window = openCharacterSheet(file.get(), nextUntitledName(), path, true, request.kind);
    CharacterSheet* sheet = window ? getWindowSheet(window) : nullptr;
    // A template opened for editing skips this, so its generation script doesn't run on it.
    if (sheet && request.kind == kFileCharacterSheet) {
        // Before the list windows open, so that they show what the script added.
        runNewSheetGeneration(*sheet);
        reopenSheetWindows(*sheet);
    }
    return window;
}

// The game system of a new data sheet, asked with the current one offered;
// false when the user cancels.
bool chooseGameSystem(HWND frame, std::string& name) {
    // The name is filled in before the question, so it holds the preferred system even after a
    // cancel; callers must go by the result.
    name = preferences().gameSystem;
    return runGameSystemChoiceDialog(frame, name);
}

HWND newDataSheet(HWND frame, const NewFileRequest&) {
    std::string gameSystem;
    if (!chooseGameSystem(frame, gameSystem))
        return nullptr;
    return createNewDataSheetWindow(gameSystem, nextUntitledName());
}

HWND newMacroDataSheet(HWND frame, const NewFileRequest& request) {
    std::string gameSystem = request.gameSystem;
    // Asks only when the request names neither a game system nor a template. With a template
    // alone, the game system is passed on empty.
    if (gameSystem.empty() && request.templateName.empty() && !chooseGameSystem(frame, gameSystem))
        return nullptr;
    const std::string templatePath =
        request.templateName.empty() ? std::string()
                                     : joinPath(shellDirectories().source, request.templateName);
    return openMacroDataSheetWindow(nextUntitledName(), {}, true, gameSystem, templatePath);
}

HWND newTextFile(HWND, const NewFileRequest&) {
    return newTextFileWindow(nextUntitledName());
}

HWND newPrintTemplateDocument(HWND, const NewFileRequest& request) {
    return newPrintTemplateWindow(request.gameSystem, nextUntitledName());
}

HWND newGroupFile(HWND, const NewFileRequest& request) {
    return newGroupFileWindow(nextUntitledName(), request.gameSystem, request.templateName);
}

// Each kind of document File | New can make; a kind joins the dialog when
// its window can start a new document.
struct DocumentMaker {
    int kind;
    HWND (*make)(HWND frame, const NewFileRequest& request);
};

// The order matters at one point: the New File dialog falls back to the first kind when the one
// asked for isn't offered. A kind added to the table also needs a type button in that dialog to be
// chosen there.
constexpr DocumentMaker kDocumentMakers[] = {
    {kFileCharacterSheet, newSheetFromTemplate},
    {kFileTemplate, newSheetFromTemplate},
    {kFileText, newTextFile},
    {kFileDataSheet, newDataSheet},
    {kFilePrintTemplate, newPrintTemplateDocument},
    {kFileMacroDataSheet, newMacroDataSheet},
    {kFileGroup, newGroupFile},
};

const DocumentMaker* makerOfKind(int kind) {
    for (const DocumentMaker& maker : kDocumentMakers)
        if (maker.kind == kind)
            return &maker;
    return nullptr;
}

std::vector<int> makeableKinds() {
    std::vector<int> kinds;
    for (const DocumentMaker& maker : kDocumentMakers)
        kinds.push_back(maker.kind);
    return kinds;
}

} // namespace

// Needs both a script name and the sheet's kSheetRunChargen flag; with either missing the sheet is
// left unchanged.
void runNewSheetGeneration(CharacterSheet& sheet) {
    if (!sheet.chargenScript.empty() && (sheet.flags & kSheetRunChargen))
        runChargenScript(sheet);
}

HWND newDocument(HWND frame, const std::vector<std::string>& arguments) {
    NewCommand command = newCommandFromArguments(arguments);
    NewFileRequest& request = command.request;
    if (command.showDialog && runNewFileDialog(frame, request, makeableKinds()) != IDOK)
        return nullptr;
    // A negative kind means that none was named, and the command ends without a message. A kind
    // that is named but has no maker gets one.
    if (request.kind < 0)
        return nullptr;
    const DocumentMaker* maker = makerOfKind(request.kind);
    if (!maker) {
        showMessage("File type not implemented");
        return nullptr;
    }
    return maker->make(frame, request);
}
