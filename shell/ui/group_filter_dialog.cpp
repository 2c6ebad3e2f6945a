/*
 * Runs one dialog procedure behind several dialogs that put a list of sheets through a filter or a
 * print template, with the result going to a file, to one file per sheet, to the clipboard or to
 * the printer. The entry points at the end fill a GroupFilterDialog on their own stack, and the
 * handlers reach it through the window's DWLP_USER slot. onInit loads the remembered settings,
 * onCommand changes the list and starts runGroup, and enableGroupControls brings the controls into
 * line afterwards. A run works inside the command handler and pumps messages itself, so the busy
 * and cancelled flags guard against commands that arrive meanwhile.
 */
#include "shell/ui/group_filter_dialog.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "files/file_kinds.h"
#include "files/group_filter.h"
#include "files/sheet_file_set.h"
#include "files/ui/control_enabling.h"
#include "files/ui/file_type_list.h"
#include "files/ui/sheet_file_list.h"
#include "filters/filter_loader.h"
#include "filters/ui/filter_clipboard_output.h"
#include "resources/group_work_ids.h"
#include "resources/resource.h"
#include "shell/ui/group_print.h"
#include "shell/ui/shell_state.h"

#include <commdlg.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

constexpr DWORD kMultipleFilterHelpContext = 185;
constexpr DWORD kSelectFilesHelpContext = 186;
constexpr DWORD kSaveFilteredHelpContext = 187;
constexpr WORD kMaxFileNameOffset = 260;
// Stands in the template list for "no template chosen"; selectedFilter turns it into an empty
// name.
constexpr char kDefaultTemplates[] = "(Use Default Print Templates)";

struct GroupFilterDialog {
    // Set by runMultiplePrintDialog. Mode and preview then come from setup instead of the
    // controls, and the dialog closes after a single run.
    bool printMode = false;
    GroupFilterSetup setup;
    SheetFileSet files;
    bool includeAssociated = false;
    // The remembered value, used only to fill the control; a run reads the control again.
    std::string extension;
    // Narrows the filter list; when empty, the list is filled without a game system.
    std::string gameSystem;
    bool samePage = false;
    // True while runGroup works. Close then asks for a stop instead of ending the dialog.
    bool busy = false;
    // Set by Close during a run, read by the run's cancelled callback, and cleared when the next
    // run starts.
    bool cancelled = false;
};

// Valid only once onInit has stored the pointer; before that the slot is zero and this would
// dereference null.
GroupFilterDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<GroupFilterDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Text beyond 259 characters is cut, as the buffer also holds the terminating null.
std::string controlText(HWND dialog, int id) {
    char text[MAX_PATH] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The radio buttons' ids are themselves the modes, so they must stay consecutive from
// kGroupSingleFile to kGroupClipboard. With none checked, the answer is single file.
int checkedMode(HWND dialog) {
    for (int id = kGroupSingleFile; id <= kGroupClipboard; ++id)
        if (checked(dialog, id))
            return id;
    return kGroupSingleFile;
}

// Empty in three cases: nothing is selected, the text would not fit the buffer, or the
// default-templates line is selected. Callers that must tell that last case apart ask
// listsTemplates.
std::string selectedFilter(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_GROUP_FILTERS);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR)
        return {};
    char text[MAX_PATH] = "";
    // LB_GETTEXT takes no buffer size, so the length is checked first: 259 characters fit with
    // their null, 260 are refused.
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >=
        static_cast<LRESULT>(sizeof text))
        return {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    // The string_view makes this a comparison of characters; two plain char pointers would compare
    // addresses.
    return text == std::string_view(kDefaultTemplates) ? std::string() : text;
}

// The group's print templates are listed in place of filters.
bool listsTemplates(const GroupFilterDialog& state) {
    return state.printMode && state.setup.mode == kGroupPrintTemplate;
}

void showFilterDescription(HWND dialog) {
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_GROUP_FILTERS, LB_GETCURSEL, 0, 0);
    const std::string description =
        index == LB_ERR ? std::string()
                        : getFileTypeListItemName(GetDlgItem(dialog, IDC_GROUP_FILTERS), false,
                                                  static_cast<int>(index));
    SetDlgItemTextA(dialog, IDC_GROUP_DESCRIPTION, description.c_str());
}

// Refills the list and selects the remembered name, or the first line when the name is empty or no
// longer listed. LB_FINDSTRINGEXACT ignores case, and the start index -1 makes it search the whole
// list.
void fillFilterList(HWND dialog, const std::string& remembered) {
    GroupFilterDialog& state = stateOf(dialog);
    HWND list = GetDlgItem(dialog, IDC_GROUP_FILTERS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::optional<std::string_view> gameSystem;
    if (!state.gameSystem.empty())
        gameSystem = state.gameSystem;
    if (listsTemplates(state)) {
        fillFileTypeList(list, false, gameSystem, "*.prt", kFilePrintTemplate);
        // Inserted after the fill so that it comes first. It is therefore the line selected when
        // an empty name was remembered, which is just what selectedFilter gives for it.
        SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kDefaultTemplates));
    } else {
        fillFileTypeList(list, false, gameSystem, "*.flt", kFileFilter);
    }
    LRESULT index = remembered.empty()
                        ? LB_ERR
                        : SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(remembered.c_str()));
    SendMessageA(list, LB_SETCURSEL, index == LB_ERR ? 0 : static_cast<WPARAM>(index), 0);
    showFilterDescription(dialog);
}

// Works out every control's state afresh from the file list, the selection and the mode, so it can
// be called after any change. The general switch comes first and the later lines narrow it; in the
// other order it would undo them.
void enableGroupControls(HWND dialog) {
    GroupFilterDialog& state = stateOf(dialog);
    enableControlsExcept(dialog, !state.busy, GetDlgItem(dialog, IDCANCEL));
    // During a run only Close and the status line stay live, so the list and the options can't be
    // changed by commands handled between sheets.
    if (state.busy) {
        EnableWindow(GetDlgItem(dialog, IDC_GROUP_STATUS), TRUE);
        EnableWindow(GetDlgItem(dialog, IDC_GROUP_STATUS_LABEL), TRUE);
        return;
    }
    const bool hasFiles = state.files.getSheetFileCount() > 0;
    const bool hasFilter = !selectedFilter(dialog).empty();
    EnableWindow(GetDlgItem(dialog, IDC_GROUP_REMOVE), hasFiles);
    // Two sheets and a selected filter make this true, and so do two sheets and the
    // default-templates line, although its name is empty. Without sheets it is false in every
    // mode.
    bool runnable = hasFiles && (hasFilter || listsTemplates(state));
    if (!state.printMode) {
        const int mode = checkedMode(dialog);
        const auto show = [dialog](int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); };
        show(IDC_GROUP_OUTPUT_NAME, mode == kGroupSingleFile);
        show(IDC_GROUP_APPEND, mode == kGroupSingleFile);
        show(IDC_GROUP_BROWSE, mode == kGroupSingleFile);
        show(IDC_GROUP_EXTENSION, mode == kGroupMultipleFiles);
        show(IDC_GROUP_SAME_PAGE, mode == kGroupPrintFilter);
        // A preview is offered only for joined output; sheets printed one by one take the other
        // path in runGroup.
        show(IDC_GROUP_PREVIEW, mode == kGroupPrintFilter && checked(dialog, IDC_GROUP_SAME_PAGE));
        show(IDC_GROUP_ASK_TEMPLATE, mode == kGroupPrintTemplate);
        // Each sheet prints through its own template.
        show(IDC_GROUP_FILTERS, mode != kGroupPrintTemplate);
        // Replaces the earlier result, since no filter is needed here and an empty filter list
        // must not block the run.
        if (mode == kGroupPrintTemplate)
            runnable = hasFiles;
        if (mode == kGroupSingleFile)
            runnable = runnable && !controlText(dialog, IDC_GROUP_OUTPUT_NAME).empty();
        if (mode == kGroupMultipleFiles)
            runnable = runnable && !controlText(dialog, IDC_GROUP_EXTENSION).empty();
    }
    EnableWindow(GetDlgItem(dialog, IDC_GROUP_RUN), runnable);
    // A disabled control that keeps the focus would leave the keyboard without effect, so the
    // focus moves to the file selection button. Focus outside this dialog's direct children is
    // left alone.
    HWND focus = GetFocus();
    if (focus && GetParent(focus) == dialog && !IsWindowEnabled(focus))
        SetFocus(GetDlgItem(dialog, IDC_GROUP_SELECT_FILES));
}

// Called for print mode only. Printing through a filter without preview changes nothing, so the
// dialog template's own caption and button text remain.
void captionForMode(HWND dialog, int mode) {
    switch (mode) {
    case kGroupSingleFile:
        SetWindowTextA(dialog, "Group Filter Save");
        SetDlgItemTextA(dialog, IDC_GROUP_RUN, "Sa&ve");
        break;
    case kGroupClipboard:
        SetWindowTextA(dialog, "Group Filter Copy");
        SetDlgItemTextA(dialog, IDC_GROUP_RUN, "&Copy");
        break;
    case kGroupPrintTemplate:
        SetWindowTextA(dialog, "Group Print");
        SetDlgItemTextA(dialog, IDC_GROUP_RUN, "&Print");
        break;
    case kGroupPrintFilter:
        if (stateOf(dialog).setup.preview) {
            SetWindowTextA(dialog, "Group Print Preview");
            SetDlgItemTextA(dialog, IDC_GROUP_RUN, "&Preview");
        }
        break;
    default:
        break;
    }
}

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    auto* state = reinterpret_cast<GroupFilterDialog*>(parameter);
    // Must come before the controls are touched: the helpers below call stateOf, and setting the
    // extension text sends EN_CHANGE, which reaches onCommand while this function is still
    // running.
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    centerWindow(dialog);
    std::string filterName;
    {
        SettingsBatch settings;
        const std::string& section = shell.mainSectionName;
        state->includeAssociated = readSettingInt(settings, section, "IncludeAssociatedFiles",
                                                  preferences().printAssociatedFiles ? 1 : 0) != 0;
        state->extension = readSetting(settings, section, "MultiFilterExtension", "", MAX_PATH);
        state->gameSystem = readSetting(settings, section, "MultiFilterGameSystem", "", 24);
        filterName = readSetting(settings, section, "MultiFilterFilterName", "", MAX_PATH);
        if (!state->printMode) {
            state->setup.mode =
                static_cast<int>(readSettingInt(settings, section, "MultiFilterType", 200));
            // A stored mode outside the radio buttons' range would leave none of them checked, so
            // it falls back to single file.
            if (state->setup.mode < kGroupSingleFile || state->setup.mode > kGroupClipboard)
                state->setup.mode = kGroupSingleFile;
            state->setup.preview = readSettingInt(settings, section, "MultiFilterPreview", 0) != 0;
            state->samePage = readSettingInt(settings, section, "MultiFilterSamePage", 0) != 0;
            // A preset filter overrides the remembered mode: the dialog opens set to print all
            // sheets joined through that filter.
            if (!state->setup.filterName.empty()) {
                state->setup.mode = kGroupPrintFilter;
                state->samePage = true;
            }
        }
    }
    if (state->gameSystem.empty())
        state->gameSystem = preferences().gameSystem;
    // The game system is cleared so that the list is not narrowed by it, which could leave out the
    // preset filter. The preset also replaces the remembered filter name.
    if (!state->setup.filterName.empty()) {
        state->gameSystem.clear();
        filterName = state->setup.filterName;
    }
    if (state->printMode) {
        captionForMode(dialog, state->setup.mode);
    } else {
        CheckRadioButton(dialog, kGroupSingleFile, kGroupClipboard, state->setup.mode);
        CheckDlgButton(dialog, IDC_GROUP_APPEND, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_GROUP_SAME_PAGE, state->samePage ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_GROUP_PREVIEW,
                       state->setup.preview ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemTextA(dialog, IDC_GROUP_EXTENSION, state->extension.c_str());
    }
    CheckDlgButton(dialog, IDC_GROUP_ASSOCIATED,
                   state->includeAssociated ? BST_CHECKED : BST_UNCHECKED);
    fillFilterList(dialog, filterName);
    attachSheetFileList(state->files, GetDlgItem(dialog, IDC_GROUP_FILES));
    for (const std::string& path : state->setup.files)
        state->files.addSheetFile(path, state->includeAssociated);
    enableGroupControls(dialog);
    return TRUE;
}

// Reads the controls, so it runs before EndDialog on both ways out.
void saveSettings(HWND dialog) {
    GroupFilterDialog& state = stateOf(dialog);
    SettingsBatch settings;
    const std::string& section = shell.mainSectionName;
    writeSettingInt(settings, section, "IncludeAssociatedFiles",
                    checked(dialog, IDC_GROUP_ASSOCIATED) ? 1 : 0);
    writeSetting(settings, section, "MultiFilterFilterName", selectedFilter(dialog).c_str());
    // In print mode the caller's setup decided the mode and the preview, so the values remembered
    // for the other dialog are left untouched.
    if (state.printMode)
        return;
    writeSettingInt(settings, section, "MultiFilterType", checkedMode(dialog));
    writeSettingInt(settings, section, "MultiFilterPreview", checked(dialog, IDC_GROUP_PREVIEW));
    writeSettingInt(settings, section, "MultiFilterSamePage", checked(dialog, IDC_GROUP_SAME_PAGE));
    writeSetting(settings, section, "MultiFilterExtension",
                 controlText(dialog, IDC_GROUP_EXTENSION).c_str());
    writeSetting(settings, section, "MultiFilterGameSystem", state.gameSystem.c_str());
}

// The Save As dialog for filtered text; empty when none was chosen.
std::string askFilteredTextName(HWND owner, int filterIndex, const std::string& folder,
                                const std::string& proposed) {
    char path[MAX_PATH] = "";
    // Cuts a proposed name that is too long and still ends it with a null.
    lstrcpynA(path, proposed.c_str(), sizeof path);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    // Pairs of label and pattern, each ended by a null. The literal's own closing null supplies
    // the second one that ends the whole list.
    request.lpstrFilter = "Text Files\0*.txt;*.rtf;*.html;*.htm\0RTF Files\0*.rtf\0HTML "
                          "Files\0*.html;*.htm\0Data Sheets\0*.mds\0All Files\0*.*\0";
    request.nFilterIndex = static_cast<DWORD>(filterIndex);
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrTitle = "Save Filtered Text As";
    request.lpstrDefExt = filterIndex == 2   ? "html"
                          : filterIndex == 3 ? "rtf"
                          : filterIndex == 4 ? "mds"
                                             : "txt";
    request.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
    setCommonDialogHelpContext(kSaveFilteredHelpContext);
    DWORD error = 0;
    // A false return with the error still zero ends quietly; only a nonzero code brings up a
    // message.
    if (!askSaveFileName(request, error)) {
        if (error)
            showMessageCaption(owner, "Error", kMessageExclamation,
                               "Can't get file names (error %ld)", static_cast<long>(error));
        return {};
    }
    if (request.nFileOffset > kMaxFileNameOffset) {
        showMessageCaption(owner, "Error", kMessageExclamation, "%s", "Illegal file name.");
        return {};
    }
    return path;
}

// Entries that give no path are left out, so the result can be shorter than the file count and its
// positions need not match the list's.
std::vector<std::string> filePaths(GroupFilterDialog& state) {
    std::vector<std::string> paths;
    for (int i = 0, total = state.files.getSheetFileCount(); i < total; ++i)
        if (std::optional<std::string> path = state.files.getSheetFilePath(i))
            paths.push_back(*path);
    return paths;
}

// Empties the thread's message queue without waiting. The dialog's modal loop is held up while
// runGroup works, so without this neither Close nor repainting would get through. IsDialogMessageA
// goes first so that keys such as Esc and Tab keep their dialog meaning.
void pumpPendingMessages(HWND dialog) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// Waiting messages are handled before each sheet, so that Close can cancel.
template <class Run>
void followRun(HWND dialog, Run& run) {
    // Serves both kinds of run, which share these two callbacks; callers that sort add the sorting
    // callback themselves. The lambdas hold a reference to the dialog's state, so a run must not
    // outlive the dialog.
    GroupFilterDialog& state = stateOf(dialog);
    run.cancelled = [dialog, &state] {
        // Pumping comes before the flag is read: a Close waiting in the queue sets the flag here
        // and stops the run at once, not one sheet later.
        pumpPendingMessages(dialog);
        return state.cancelled;
    };
    run.processing = [dialog](const std::string& path) {
        const std::string text = "Processing " + std::string(fileNamePart(path)) + "...";
        SetDlgItemTextA(dialog, IDC_GROUP_STATUS, text.c_str());
    };
}

std::function<void()> sortingStatus(HWND dialog) {
    return [dialog] { SetDlgItemTextA(dialog, IDC_GROUP_STATUS, "Sorting..."); };
}

// Hands the joined text and the skipped paths back; runGroup then writes, prints or copies the
// text. An unset outputName means that the output does not go to a file.
GroupFilterOutcome runFilter(HWND dialog, const std::vector<std::string>& paths,
                             const std::string& filterPath, bool dropFormatting,
                             const std::optional<std::string>& outputName, bool printingQuestions) {
    GroupFilterRun run;
    run.printingQuestions = printingQuestions;
    run.sheetPaths = paths;
    run.filterPath = filterPath;
    run.dropFormatting = dropFormatting;
    run.outputFileName = outputName;
    followRun(dialog, run);
    run.sorting = sortingStatus(dialog);
    return filterGroup(run);
}

// Each sheet printed into one printed document; the paths printed.
std::vector<std::string> printEachSheet(HWND dialog, const std::vector<std::string>& paths,
                                        int command, const std::string& name, bool askTemplate) {
    GroupPrintRun run;
    run.paths = paths;
    run.command = command;
    run.name = name;
    run.documentName = stateOf(dialog).setup.groupTitle;
    followRun(dialog, run);
    // The print dialog is not a wait.
    showHourglass(false);
    // Asking for a template per sheet is the run's choice, not the preference's.
    const bool askForFilters = preferences().askForFilters;
    // The preference is shared by the whole program and is borrowed only for the call to
    // printSheetGroup. A return added between here and the line that puts it back would leave the
    // user's setting changed.
    preferences().askForFilters = askTemplate;
    std::vector<std::string> printed = printSheetGroup(dialog, run);
    preferences().askForFilters = askForFilters;
    return printed;
}

// Each sheet printed on its own still comes in the filter's order; false
// when cancelled meanwhile.
bool sortForPrinting(HWND dialog, std::vector<std::string>& paths, const std::string& filterPath) {
    // This run only carries the cancelled callback; its paths and filter stay unset, as both go to
    // sortGroupByFilter directly.
    GroupFilterRun run;
    followRun(dialog, run);
    return sortGroupByFilter(paths, filterPath, run.cancelled, sortingStatus(dialog));
}

// The paths, for lookups that stay linear over a long group.
std::unordered_set<std::string> pathSet(const std::vector<std::string>& paths) {
    return std::unordered_set<std::string>(paths.begin(), paths.end());
}

// The paths without the skipped ones.
std::vector<std::string> pathsWithout(std::vector<std::string> paths,
                                      const std::vector<std::string>& skipped) {
    const std::unordered_set<std::string> left = pathSet(skipped);
    std::erase_if(paths, [&](const std::string& path) { return left.count(path) > 0; });
    return paths;
}

void putOnClipboard(HWND dialog, const std::string& filterPath, const std::string& text) {
    FilterFile filter;
    // The filter is loaded again because the clipboard call needs the filter itself as well as the
    // text. Any result other than 1 leaves the clipboard alone, and only a loaded filter is freed.
    if (loadFilterFile(nullptr, filterPath, filter, true) != 1)
        return;
    putFilterOutputOnClipboard(dialog, filter, text);
    freeFilterFile(filter);
}

// One file per sheet, beside it.
void filterToOwnFiles(HWND dialog, const std::vector<std::string>& paths,
                      const std::string& filterPath, const std::string& extension) {
    GroupFilterRun run;
    run.sheetPaths = paths;
    run.filterPath = filterPath;
    followRun(dialog, run);
    run.sorting = sortingStatus(dialog);
    filterGroupToOwnFiles(run, extension);
}

// The joined output into the file; a data sheet written where the program
// loads data sheets from takes effect at once.
void writeOutput(const std::string& path, const std::string& text, bool append) {
    if (writeGroupOutputFile(path, text, append))
        reloadWrittenDataSheet(path);
}

// Asks for and checks the names first, while a plain return still leaves the dialog usable. It
// then marks the dialog busy, runs the branch for the mode, takes the finished sheets off the list
// and releases the dialog. A return added between setting and clearing busy would leave the
// controls disabled.
void runGroup(HWND dialog) {
    GroupFilterDialog& state = stateOf(dialog);
    const int mode = state.printMode ? state.setup.mode : checkedMode(dialog);
    const std::string filterName = selectedFilter(dialog);
    // With the default-templates line this is made from an empty name, but the template branch
    // doesn't use it.
    const std::string filterPath = joinPath(shellDirectories().source, filterName);
    std::string outputName;
    bool append = false;
    if (mode == kGroupSingleFile) {
        if (state.printMode) {
            // Print mode has the name asked for at the moment of the run; an empty answer ends the
            // run before anything starts.
            outputName =
                askFilteredTextName(dialog, state.setup.saveFilterIndex, state.setup.initialFolder,
                                    state.setup.defaultOutputName);
            if (outputName.empty())
                return;
        } else {
            outputName = controlText(dialog, IDC_GROUP_OUTPUT_NAME);
            if (outputName.empty()) {
                showMessage("You must specify the name of the output file.");
                return;
            }
            append = checked(dialog, IDC_GROUP_APPEND);
        }
    }
    const std::string extension = controlText(dialog, IDC_GROUP_EXTENSION);
    if (mode == kGroupMultipleFiles && extension.empty()) {
        showMessage("You must specify an extension.");
        return;
    }
    // The run works on this copy of the paths; the list itself is changed only after the run.
    const std::vector<std::string> paths = filePaths(state);
    state.busy = true;
    // Cleared here so that a Close from an earlier run doesn't stop this one at its first sheet.
    state.cancelled = false;
    enableGroupControls(dialog);
    showHourglass(true);
    // Print mode always joins the sheets, so the branch that sorts and prints them one by one
    // belongs to the other dialog alone.
    const bool samePage = state.printMode || checked(dialog, IDC_GROUP_SAME_PAGE);
    const bool preview = state.printMode ? state.setup.preview : checked(dialog, IDC_GROUP_PREVIEW);
    // Sheets that gave output leave the dialog's own list.
    std::optional<std::vector<std::string>> done;
    if (mode == kGroupMultipleFiles) {
        filterToOwnFiles(dialog, paths, filterPath, extension);
    } else if (mode == kGroupPrintTemplate) {
        // In print mode the selected template's name goes to every sheet, and is empty for the
        // default line. The other dialog passes no name and can ask for a template instead.
        done = printEachSheet(dialog, paths, IDM_PRINT, state.printMode ? filterName : "",
                              !state.printMode && checked(dialog, IDC_GROUP_ASK_TEMPLATE));
    } else if (mode == kGroupPrintFilter && !samePage) {
        std::vector<std::string> ordered = paths;
        // Sorts a copy, so paths keeps the order of the list.
        if (sortForPrinting(dialog, ordered, filterPath))
            done = printEachSheet(dialog, ordered, IDM_PRINT_THROUGH_FILTER, filterName,
                                  preferences().askForFilters);
    } else if (mode == kGroupPrintFilter) {
        const GroupFilterOutcome outcome =
            runFilter(dialog, paths, filterPath, false, std::nullopt, true);
        // The wait ends before the printing or preview that may follow.
        showHourglass(false);
        if (outcome.text && !state.cancelled)
            printJoinedFilterOutput(dialog, filterName, *outcome.text, preview);
        done = pathsWithout(paths, outcome.skipped);
    } else {
        const GroupFilterOutcome outcome = runFilter(
            dialog, paths, filterPath, mode == kGroupSingleFile,
            mode == kGroupSingleFile ? std::optional<std::string>(outputName) : std::nullopt,
            state.printMode);
        if (outcome.text) {
            if (mode == kGroupSingleFile)
                writeOutput(outputName, *outcome.text, append);
            else
                putOnClipboard(dialog, filterPath, *outcome.text);
        }
        done = pathsWithout(paths, outcome.skipped);
    }
    // Print mode closes after the run and needs no shorter list; a cancelled run leaves the list
    // whole.
    if (done && !state.printMode && !state.cancelled) {
        // What produced output leaves the list, so a second run takes the rest.
        const std::unordered_set<std::string> finished = pathSet(*done);
        // Goes from the last entry to the first, because a removal moves the later ones down. With
        // entries 0 and 1 both finished, counting up would remove 0, find the old 1 at position 0
        // and pass over it.
        for (int i = state.files.getSheetFileCount() - 1; i >= 0; --i) {
            const std::optional<std::string> path = state.files.getSheetFilePath(i);
            if (path && finished.count(*path))
                state.files.removeSheetFile(i);
        }
    }
    showHourglass(false);
    SetDlgItemTextA(dialog, IDC_GROUP_STATUS, "");
    state.busy = false;
    if (!state.printMode) {
        // Ticked after a run so that the next one to the same output file adds to it instead of
        // replacing it.
        CheckDlgButton(dialog, IDC_GROUP_APPEND, BST_CHECKED);
        enableGroupControls(dialog);
        // The Run button was disabled while it may have held the focus, and the busy branch of
        // enableGroupControls doesn't move the focus, so it is set here.
        SetFocus(GetDlgItem(dialog, IDC_GROUP_SELECT_FILES));
    }
}

// Cases that break end in enableGroupControls, since they may have changed what can be run. FALSE
// passes the command on to commonDlgProc.
INT_PTR onCommand(HWND dialog, int id, int code) {
    GroupFilterDialog& state = stateOf(dialog);
    switch (id) {
    case IDC_GROUP_SELECT_FILES: {
        const std::string gameSystem = state.files.fileSetGameSystem();
        addSheetFilesFromDialog(state.files, dialog, "Select Files for Filtering",
                                kSelectFilesHelpContext, checked(dialog, IDC_GROUP_ASSOCIATED));
        // Files of another game system bring their own filters.
        if (!equalTextNoCase(gameSystem, state.files.fileSetGameSystem())) {
            state.gameSystem = state.files.fileSetGameSystem();
            // selectedFilter gives a copy of the name before the list is emptied, so a filter that
            // is also in the new list stays selected.
            fillFilterList(dialog, selectedFilter(dialog));
        }
        break;
    }
    case IDC_GROUP_REMOVE:
        state.files.removeSelectedSheetFile();
        break;
    case IDC_GROUP_FILES:
        if (code == LBN_DBLCLK)
            state.files.removeSelectedSheetFile();
        break;
    case IDC_GROUP_FILTERS:
        if (code == LBN_SELCHANGE)
            showFilterDescription(dialog);
        break;
    case IDC_GROUP_BROWSE: {
        const std::string chosen = askFilteredTextName(dialog, 1, "", "");
        if (!chosen.empty())
            SetDlgItemTextA(dialog, IDC_GROUP_OUTPUT_NAME, chosen.c_str());
        break;
    }
    case IDC_GROUP_OUTPUT_NAME:
    case IDC_GROUP_EXTENSION:
        // Only a change of text matters: it can turn Run on or off with each character typed.
        // Focus notifications are not handled here.
        if (code != EN_CHANGE)
            return FALSE;
        break;
    case IDC_GROUP_RUN:
        runGroup(dialog);
        // Print mode gets one attempt: the dialog ends with IDOK also when the run was cancelled
        // or no output name was chosen.
        if (state.printMode) {
            saveSettings(dialog);
            state.files.detachLines();
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        // This arrives through pumpPendingMessages while runGroup is still on the stack using the
        // dialog, so only the flag is set. In the filter dialog a first Close stops the run and a
        // second one closes the window.
        if (state.busy) {
            state.cancelled = true;
            return TRUE;
        }
        saveSettings(dialog);
        state.files.detachLines();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_GROUP_HELP:
        showHelpContext(kMultipleFilterHelpContext);
        return TRUE;
    default:
        // A change of mode or of the same-page box decides which fields apply, so these go on to
        // enableGroupControls.
        if ((id >= kGroupSingleFile && id <= kGroupClipboard) || id == IDC_GROUP_SAME_PAGE)
            break;
        return FALSE;
    }
    enableGroupControls(dialog);
    return TRUE;
}

INT_PTR CALLBACK groupFilterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return onInit(dialog, lParam);
    // Controls can send WM_COMMAND before WM_INITDIALOG. The slot is still zero then, and the test
    // keeps onCommand from using it.
    if (message == WM_COMMAND && GetWindowLongPtrA(dialog, DWLP_USER) &&
        onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
        return TRUE;
    return commonDlgProc(dialog, message, wParam, lParam);
}

// The state lives on the caller's stack, which works only because the dialog is modal and this
// returns after it has closed.
INT_PTR runDialog(HWND owner, const char* templateName, GroupFilterDialog& state) {
    return runModalDialog(owner, templateName, groupFilterDlgProc,
                          reinterpret_cast<LPARAM>(&state));
}

} // namespace

// An empty preset opens the dialog in its remembered mode; any other makes onInit choose joined
// printing through that filter.
INT_PTR runMultipleFilterDialog(HWND owner, const std::string& presetFilter) {
    GroupFilterDialog state;
    state.setup.filterName = presetFilter;
    return runDialog(owner, "MultipleFilter", state);
}

// The setup's mode is used as given; onInit checks the range only of a mode read from the
// settings.
INT_PTR runMultiplePrintDialog(HWND owner, const GroupFilterSetup& setup) {
    GroupFilterDialog state;
    state.printMode = true;
    state.setup = setup;
    return runDialog(owner, "MultiplePrint", state);
}

// Uses the print dialog because its single-file mode already does what is needed: it asks for the
// name when run, writes once and closes. saveFilterIndex counts from 1, so 1 preselects "Text
// Files".
INT_PTR runGroupSaveDialog(HWND owner, const std::vector<std::string>& files,
                           const std::string& filterName, int saveFilterIndex,
                           const std::string& initialFolder, const std::string& defaultOutputName) {
    GroupFilterSetup setup;
    setup.mode = kGroupSingleFile;
    setup.files = files;
    setup.filterName = filterName;
    setup.saveFilterIndex = saveFilterIndex;
    setup.initialFolder = initialFolder;
    setup.defaultOutputName = defaultOutputName;
    return runMultiplePrintDialog(owner, setup);
}
