/*
 * Opens a file in the window that suits its kind. The Open dialog, dropped files, the command line
 * and the recent list each reduce their input to a path and a display name and go on to
 * openFileByType, which tries the external converters first and then switches on the identified
 * kind. Text goes to the configured editor or a text window, and a file of unknown kind to the
 * program Windows associates with it, with text as the fallback. Success and the window are
 * reported separately, since a file handed to another program opens no window here.
 */
#include "shell/ui/open_files.h"

#include "core/file_filters.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/recent_files.h"
#include "core/resource_strings.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/unique_handle.h"
#include "datasheets/ui/data_sheet_window.h"
#include "files/file_kinds.h"
#include "files/file_type.h"
#include "files/ui/associated_sheets_print.h"
#include "filters/ui/text_file_window.h"
#include "mds/ui/mds_editor_window.h"
#include "printing/ui/designer_window.h"
#include "resources/resource.h"
#include "scripts/external_converters.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/command_line_file.h"
#include "shell/open_by_type.h"
#include "shell/ui/external_conversion.h"
#include "shell/ui/group_file_window.h"
#include "shell/ui/shell_state.h"

#include <commdlg.h>

#include <algorithm>

namespace {

using UniqueFile = UniqueHandle<HANDLE, CloseHandle>;

constexpr DWORD kOpenDialogHelpContext = 138;
constexpr std::size_t kMaxEditorSetting = 128;

// How many opens are inside a hand-over to an associated program: when that
// program is this one, a second level means the file came straight back.
int shellReentry = 0;

// CreateFileA reports failure as INVALID_HANDLE_VALUE, not null, so it is turned into null for the
// callers' plain "!file" test. Sharing for writing lets the open succeed while another program
// still has the file open to write.
UniqueFile openForReading(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

HWND openSheetFile(const std::string& path, const std::string& name, int kind) {
    UniqueFile file = openForReading(path);
    if (!file) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_SHEET, name.c_str());
        return nullptr;
    }
    HWND window = openCharacterSheet(file.get(), name, path, false, kind);
    if (!window)
        return nullptr;
    if (CharacterSheet* sheet = getWindowSheet(window)) {
        // The modified flag is cleared after the windows are reopened, so that whatever loading or
        // reopening marked as a change does not leave a freshly opened sheet counted as modified.
        reopenSheetWindows(*sheet);
        sheet->flags &= ~kSheetModified;
    }
    BringWindowToTop(window);
    addRecentFile(path);
    return window;
}

HWND openDataSheetFile(const std::string& path, const std::string& name) {
    UniqueFile file = openForReading(path);
    if (!file) {
        showMessageId(kMessageExclamation, IDS_CANNOT_OPEN_DATA_SHEET, name.c_str());
        return nullptr;
    }
    HWND window = createDataSheetWindow(file.get(), name, path);
    // Only a file that got its window enters the recent list. A null window is passed on without a
    // message from here.
    if (window)
        addRecentFile(path);
    return window;
}

// The "Editor" setting; "notepad.exe" as written means the program's own
// text window.
std::string externalEditor() {
    SettingsBatch settings;
    std::string editor = readSetting(settings, "Preferences", "Editor", "", kMaxEditorSetting);
    // The comparison is exact: "Notepad.exe" or a full path to it counts as an external editor. An
    // empty result covers both no setting and the program's own text window.
    return editor == "notepad.exe" ? std::string() : editor;
}

// The path goes to the editor as one quoted argument, so that blanks and
// quotes in it cannot make other arguments.
int openInEditor(const std::string& editor, const std::string& path) {
    std::string commandLine = quotedCommandArgument(editor) + " " + quotedCommandArgument(path);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // With no application name given, Windows takes the program from the first argument of the
    // command line, which is why the editor is quoted as well as the path.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        showMessage("Unable to start editor on file %s", path.c_str());
        return 0;
    }
    // Closing these handles does not end the editor, which runs on by itself. Without it each
    // start would leave two handles open.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    addRecentFile(path);
    return 1;
}

// In the external editor when one is set, else in a text window of ours.
int openAsText(const std::string& path, const std::string& name, HWND* opened = nullptr) {
    // When the editor takes the file, *opened is left alone. openFileByType has already set it to
    // null, so its caller sees a result of 1 without a window.
    std::string editor = externalEditor();
    if (!editor.empty())
        return openInEditor(editor, path);
    HWND window = openTextFileWindow(path, name);
    if (opened)
        *opened = window;
    return window ? 1 : 0;
}

bool hasAssociatedProgram(const std::string& path) {
    char program[MAX_PATH] = "";
    // FindExecutableA returns a value above 32 on success and an error code otherwise: 31, for
    // example, means that no program is associated with the type.
    return reinterpret_cast<INT_PTR>(FindExecutableA(path.c_str(), nullptr, program)) > 32;
}

// A file of no kind of ours goes to the program Windows associates with it;
// programs and scripts never do, as opening them would run them.
int openWithAssociatedProgram(HWND owner, const std::string& path, const std::string& name,
                              HWND& opened) {
    // This test comes before the one for executables, so a file whose extension counts as program
    // text is shown as text and not refused.
    if (isProgramTextExtension(fileExtension(name)))
        return openAsText(path, name, &opened);
    if (isExecutableFileType(name)) {
        showMessageCaption(nullptr, "File Not Opened", kMessageExclamation,
                           "The file '%s' is a program or script; it is not opened from here.",
                           name.c_str());
        return 0;
    }
    if (!hasAssociatedProgram(path))
        return openAsText(path, name, &opened);
    if (++shellReentry > 1) {
        shellReentry = 0;
        showMessageCaption(nullptr, "Error", kMessageExclamation,
                           "This application has been made the program to open this kind of "
                           "file, but the format is unknown.");
        return 0;
    }
    const bool handedOver =
        reinterpret_cast<INT_PTR>(
            ShellExecuteA(owner, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
    // The bound at 0 matters when the file came back. The outer call raised the count to 1, the
    // inner one raised it to 2, reset it to 0 and reported the error; a plain decrement would now
    // leave -1, and the next file to come back would reach only 1 and go unnoticed.
    shellReentry = std::max(0, shellReentry - 1);
    // A hand-over that fails still shows the file, as text. One that succeeds leaves opened null.
    return handedOver ? 1 : openAsText(path, name, &opened);
}

// The description of the filter entry the user chose (1-based).
std::string filterDescription(const std::string& filter, DWORD index) {
    // The dialog counts filter entries from 1 and filterPair from 0, so choice 1 asks for pair 0.
    // Without a pair the description is empty and matches no entry name.
    const std::optional<FilterPair> pair = filterPair(filter.c_str(), index - 1);
    return pair ? std::string(pair->description) : std::string();
}

} // namespace

int openFileByType(HWND owner, std::string& path, const std::string& name, HWND& opened,
                   bool forceText) {
    // Cleared before anything else, so that each path that makes no window leaves the caller with
    // null.
    opened = nullptr;
    // Both ways out of this function turn the wait cursor off again; a new return has to do the
    // same.
    showHourglass(true);
    // Done before the converter lookup and the identification, so that both see the same form:
    // "C:/a/b.txt" is looked up as "C:\a\b.txt". The caller's string changes too.
    std::replace(path.begin(), path.end(), '/', '\\');
    // A matching converter takes precedence over the built-in kinds, even for a file the switch
    // below would recognise. The conversion's result is returned as it is, and opened stays null.
    if (const ConversionEntry* entry = findConversionEntry(conversionEntries(), path);
        entry && !forceText) {
        const int converted = runExternalConversion(owner, path, *entry);
        showHourglass(false);
        return converted;
    }
    // Forcing text skips the identification, and with it the messages for missing and unrecognised
    // files.
    const int kind = forceText ? kFileText : identifyFileType(path);
    int result = 0;
    switch (kind) {
    case kFileCharacterSheet:
    case kFileTemplate:
        opened = openSheetFile(path, name, kind);
        result = opened ? 1 : 0;
        break;
    case kFileDataSheet:
        opened = openDataSheetFile(path, name);
        result = opened ? 1 : 0;
        break;
    case kFileGroup:
        opened = openGroupFileWindow(path, name);
        result = opened ? 1 : 0;
        break;
    case kFilePrintTemplate:
        opened = openPrintTemplate(path, name);
        // Print templates and macro data sheets join the recent list here, once their window
        // exists. openSheetFile and openDataSheetFile do this for themselves.
        if (opened)
            addRecentFile(path);
        result = opened ? 1 : 0;
        break;
    case kFileMacroDataSheet:
        opened = openMacroDataSheetWindow(name, path, false, {});
        if (opened)
            addRecentFile(path);
        result = opened ? 1 : 0;
        break;
    case kFileText:
    case kFileFilter:
    case kFileConversionScript:
    case kFileDlist:
        result = openAsText(path, name, &opened);
        break;
    case kFileUnknown:
        result = openWithAssociatedProgram(owner, path, name, opened);
        break;
    case kFileMissing:
        showMessageCaption(nullptr, "File Not Found", kMessageExclamation,
                           "The file '%s' does not exist.", name.c_str());
        break;
    case kFileUnrecognized:
        // The recogniser has told the user.
        break;
    default:
        showMessage("The file '%s' is not a recognized file type.", name.c_str());
        break;
    }
    showHourglass(false);
    return result;
}

int openFileWithDialog(HWND owner) {
    std::string filter;
    loadFilterList(filter, {IDS_OPEN_FILTER_FIRST, IDS_OPEN_FILTER_SECOND});
    // A converter copied into the source directory since start-up is offered
    // too.
    conversionEntries() = loadConversionDescriptions(shellDirectories().source);
    // The refreshed list serves twice: here for the filter entries, and in openFileByType, which
    // looks the chosen path up in it.
    filter = buildConversionFilter(filter, conversionEntries());
    std::string title;
    loadStringToString(IDS_OPEN_TITLE, title);
    // The dialog shows whatever this buffer holds as the first file name, so it has to start
    // empty.
    char path[MAX_PATH] = "";
    char name[MAX_PATH] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The filter is a run of descriptions and patterns parted by zero bytes, so its length cannot
    // be found with C string functions. It has to stay unchanged until filterDescription has read
    // it after the dialog.
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrFileTitle = name;
    dialog.nMaxFileTitle = sizeof name;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Set before the dialog runs, because the Help button that OFN_SHOWHELP adds can be pressed
    // only while it is open.
    setCommonDialogHelpContext(kOpenDialogHelpContext);
    DWORD error = 0;
    // A false result with error 0 is a plain cancel and passes silently; only a real error code is
    // shown.
    if (!askOpenFileName(dialog, error)) {
        if (error)
            showMessage("Can't get file name (error %ld)", static_cast<long>(error));
        return 0;
    }
    std::string chosen = path;
    // Under the "Text File" entry any file opens as text, even a character sheet or one that has a
    // converter. The comparison is exact, so the description in the filter resource and this
    // literal have to change together.
    const bool forceText = filterDescription(filter, dialog.nFilterIndex) == "Text File";
    HWND opened = nullptr;
    return openFileByType(owner, chosen, name, opened, forceText);
}

int openDroppedFiles(HWND owner, HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[MAX_PATH] = "";
        // A zero length means the name could not be read. That file is skipped and the rest still
        // open.
        if (DragQueryFileA(drop, i, path, sizeof path) == 0)
            continue;
        std::string file = path;
        HWND opened = nullptr;
        // The result is ignored, so one file that fails does not stop those after it.
        openFileByType(owner, file, std::string(fileNamePart(file)), opened);
    }
    // Releases the memory that holds the dropped names, so it must follow the last query.
    DragFinish(drop);
    return 0;
}

int openCommandLineFile(HWND owner, const char* commandLine, const std::string& startFolder) {
    const CommandLineFile request =
        readCommandLineFile(commandLine ? commandLine : "", startFolder);
    const bool print = request.print;
    std::string path = request.path;
    // The probe's handle lives only for this if statement and is closed before openFileByType
    // opens the file again.
    if (UniqueFile probe = openForReading(path); !probe) {
        showMessage("Character sheet %s does not exist", path.c_str());
        return 0;
    }
    std::string directory;
    // Zero from copyDirectoryPart means a folder was found. It becomes the current directory
    // before the file is opened, so that relative names used from then on start beside it.
    if (copyDirectoryPart(path, directory) == 0)
        SetCurrentDirectoryA(directory.c_str());
    HWND opened = nullptr;
    std::string name;
    copyFileNamePart(path, name);
    int result = openFileByType(owner, path, name, opened);
    // Printing needs a file that was opened. When opening failed, the owner is left running.
    if (print && result) {
        CharacterSheet* sheet = opened ? getWindowSheet(opened) : nullptr;
        // Data sheets print as listings, which this version cannot make yet.
        if (sheet && sheet->kind != kSheetDataSheet)
            printCharsheetGroup(owner, *sheet, IDM_PRINT);
        else
            showMessage("Cannot print file %s", name.c_str());
        // Posted, not sent, so that the owner closes after this function has returned. It is
        // posted even when the file could not be printed.
        PostMessageA(owner, WM_CLOSE, 0, 0);
    }
    return result;
}

int activateOrOpenFile(HWND owner, std::string& path, HWND& opened) {
    HWND client = programContext().mdiClient;
    // Walks the document windows from the topmost down; without a client window the loop does not
    // run. Only windows of the sheet class are compared, so a file of another kind goes on to
    // openFileByType even if it is already open.
    for (HWND child = client ? GetWindow(client, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = "";
        GetClassNameA(child, className, sizeof className);
        CharacterSheet* sheet = getWindowSheet(child);
        if (sheet && lstrcmpiA(className, kSheetWindowClass) == 0 &&
            equalTextNoCase(sheet->path, path)) {
            SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            opened = child;
            return 1;
        }
    }
    return openFileByType(owner, path, std::string(fileNamePart(path)), opened);
}

int openRecentFile(HWND owner, int index) {
    const auto& entries = recentFileList().entries();
    // Entries count from 0: with 4 of them, 3 is the last, and both 4 and -1 give 0 without a
    // message.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return 0;
    // A copy: opening the file reorders the list.
    std::string path = entries[index];
    HWND opened = nullptr;
    return activateOrOpenFile(owner, path, opened);
}
