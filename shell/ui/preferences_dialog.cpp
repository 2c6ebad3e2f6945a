/*
 * Lets the user edit a copy of the preferences and, after OK, stores them and puts them into
 * effect. showPreferencesDialog fills a PreferencesDialogValues, the dialog works on it, and an
 * accepted dialog has it written back to the live preferences and the source directory; Cancel
 * drops it. The controls are read back on OK, though the background check box and the colour
 * picker also change the copy at once. The old background is noted before the dialog runs, so that
 * document windows are told only of a real change.
 */
#include "shell/ui/preferences_dialog.h"

#include "core/host.h"
#include "core/preferences_dialog_values.h"
#include "core/source_files.h"
#include "core/ui/color_chooser.h"
#include "core/ui/dialog_background.h"
#include "core/ui/dialog_base.h"
#include "core/ui/document_messages.h"
#include "core/ui/file_name_question.h"
#include "core/ui/folder_browser.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shutdown.h"

#include <commdlg.h>

namespace {

constexpr int kPreferencesHelpContext = 112;
constexpr int kMaxDelayText = 10;
// The same default goes by two names; the build stops if just one of them is changed.
static_assert(kDefaultDialogColour == kDefaultDialogBackground);

// The check boxes that stand for one preference each.
struct CheckBoxPreference {
    int id;
    // A pointer to a member, not to a value, so that one constant table serves whatever
    // Preferences object is at hand: showValues reads through it and takeValues writes through it.
    bool Preferences::*member;
};

// A line here is all a yes/no preference needs to be both shown and taken back. showNamesOnly is
// absent because a pair of radio buttons stands for it.
constexpr CheckBoxPreference kCheckBoxes[] = {
    {IDC_PREFS_CHECK_REQ, &Preferences::checkReq},
    {IDC_PREFS_DISALLOW, &Preferences::disallowIfNotSatisfied},
    {IDC_PREFS_NO_BAD_VALUE, &Preferences::noBadValueDlg},
    {IDC_PREFS_USE_BG_COLOR, &Preferences::setDlgBGColor},
    {IDC_PREFS_MAKE_BACKUPS, &Preferences::makeBackups},
    {IDC_PREFS_BUTTON_BAR, &Preferences::showButtonBar},
    {IDC_PREFS_STATUS_BAR, &Preferences::showStatusBar},
    {IDC_PREFS_ASK_FOR_FILTERS, &Preferences::askForFilters},
    {IDC_PREFS_HOURGLASS, &Preferences::showHourGlass},
    {IDC_PREFS_BINARY, &Preferences::binary},
    {IDC_PREFS_EDIT_ADDED_OPTIONS, &Preferences::editAddedOptions},
    {IDC_PREFS_FRACTIONS, &Preferences::useFractions},
    {IDC_PREFS_SHOW_RULES, &Preferences::showRules},
    {IDC_PREFS_CONFIRM_DELETIONS, &Preferences::confirmMultipleDeletions},
};

// In the order of the "Measure" values.
constexpr const char* kMeasureNames[] = {"Metric", "English"};

UINT checkState(bool on) {
    return on ? BST_CHECKED : BST_UNCHECKED;
}

// A view over the values: the controls show them on opening and give them
// back on OK.
class PreferencesDialog : public DialogBase {
  public:
    PreferencesDialog(HWND owner, PreferencesDialogValues& values)
        : DialogBase("PreferencesDlg", owner, kPreferencesHelpContext), values_(values) {}

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    void showValues();
    void takeValues();
    bool accept();
    void useBackgroundColourClicked();
    void pickWorkingColour();
    void browseEditor();
    void browseSourceDirectory();
    // Goes by the copy, not by the check box, so the copy has to be updated before this is called.
    void enableSetColour() {
        EnableWindow(getItem(IDC_PREFS_SET_COLOR), values_.prefs.setDlgBGColor);
    }

    // The caller's object, changed in place, so it has to outlive the dialog.
    PreferencesDialogValues& values_;
};

BOOL PreferencesDialog::onInitDialog() {
    centerDialog();
    HWND measure = getItem(IDC_PREFS_MEASURE);
    // The names go in before showValues selects one, because an index not yet in the list cannot
    // be selected. The index is the stored value, 0 for "Metric" and 1 for "English", which holds
    // only while the box does not sort its entries.
    for (const char* name : kMeasureNames)
        SendMessageA(measure, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // This limits what the user can type, not what setItemText puts in: a longer stored delay is
    // still shown whole.
    SendMessageA(getItem(IDC_PREFS_DELAY), EM_LIMITTEXT, kMaxDelayText, 0);
    showValues();
    return TRUE;
}

void PreferencesDialog::showValues() {
    const Preferences& prefs = values_.prefs;
    // Clears every button whose id lies between the two given and checks one, so the two ids must
    // have no other button's id between them.
    CheckRadioButton(window_, IDC_PREFS_SHOW_CATEGORIES, IDC_PREFS_SHOW_NAMES_ONLY,
                     prefs.showNamesOnly ? IDC_PREFS_SHOW_NAMES_ONLY : IDC_PREFS_SHOW_CATEGORIES);
    for (const CheckBoxPreference& box : kCheckBoxes)
        setCheck(box.id, checkState(prefs.*box.member));
    SendMessageA(getItem(IDC_PREFS_MEASURE), CB_SETCURSEL, static_cast<WPARAM>(prefs.measure), 0);
    enableSetColour();
    setItemText(IDC_PREFS_SOURCE, values_.sourceDirectory);
    setItemText(IDC_PREFS_EDITOR, values_.editor);
    setItemText(IDC_PREFS_DELAY, values_.delaySeconds);
}

void PreferencesDialog::takeValues() {
    Preferences& prefs = values_.prefs;
    prefs.showNamesOnly = getCheck(IDC_PREFS_SHOW_NAMES_ONLY) == BST_CHECKED;
    for (const CheckBoxPreference& box : kCheckBoxes)
        prefs.*box.member = getCheck(box.id) == BST_CHECKED;
    LRESULT measure = SendMessageA(getItem(IDC_PREFS_MEASURE), CB_GETCURSEL, 0, 0);
    // With nothing selected the old value stays. That also covers a stored value outside the list:
    // 5 selects nothing in showValues, CB_GETCURSEL then gives CB_ERR, and 5 is kept.
    if (measure != CB_ERR)
        prefs.measure = static_cast<long>(measure);
    getItemText(IDC_PREFS_SOURCE, values_.sourceDirectory);
    getItemText(IDC_PREFS_EDITOR, values_.editor);
    getItemText(IDC_PREFS_DELAY, values_.delaySeconds);
}

bool PreferencesDialog::accept() {
    std::string directory;
    getItemText(IDC_PREFS_SOURCE, directory);
    // The directory is checked in a local string before takeValues runs, so a refused OK leaves
    // the texts in the copy as they were and the dialog open for correction.
    if (auto problem = checkSourceDirectory(directory)) {
        // The problem goes in as an argument, so that a percent sign in it is not read as a
        // format.
        showMessage("%s", problem->c_str());
        return false;
    }
    takeValues();
    return true;
}

void PreferencesDialog::useBackgroundColourClicked() {
    // The copy is updated first because enableSetColour reads it. Turning the option on leads
    // straight to the colour picker; cancelling that keeps the box checked and the colour as it
    // was.
    values_.prefs.setDlgBGColor = getCheck(IDC_PREFS_USE_BG_COLOR) == BST_CHECKED;
    enableSetColour();
    if (values_.prefs.setDlgBGColor)
        pickWorkingColour();
}

void PreferencesDialog::pickWorkingColour() {
    COLORREF colour = static_cast<COLORREF>(values_.dialogColour);
    if (pickColor(window_, colour))
        values_.dialogColour = static_cast<long>(colour);
}

void PreferencesDialog::browseEditor() {
    std::string path;
    // Starts from the text in the control, which may be newer than the copy, and writes back to
    // the control alone. The copy receives it on OK.
    getItemText(IDC_PREFS_EDITOR, path);
    if (browseForEditor(window_, "Select Editor", path))
        setItemText(IDC_PREFS_EDITOR, path);
}

void PreferencesDialog::browseSourceDirectory() {
    std::string directory;
    getItemText(IDC_PREFS_SOURCE, directory);
    if (chooseFolder(window_, "Select the Source Directory.", directory))
        setItemText(IDC_PREFS_SOURCE, directory);
}

BOOL PreferencesDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    switch (id) {
    case IDOK:
        if (accept())
            end(IDOK);
        return TRUE;
    case IDC_PREFS_USE_BG_COLOR:
        useBackgroundColourClicked();
        return TRUE;
    case IDC_PREFS_SET_COLOR:
        pickWorkingColour();
        return TRUE;
    case IDC_PREFS_BROWSE_EDITOR:
        browseEditor();
        return TRUE;
    case IDC_PREFS_BROWSE_SOURCE:
        browseSourceDirectory();
        return TRUE;
    default:
        // Cancel comes this way too, with no value taken from the controls.
        return DialogBase::onCommand(id, wParam, lParam);
    }
}

// Every document window drops the old brush before it goes and takes the new
// one after.
void remakeDialogBackground(bool on, long colour) {
    freeDialogBackground();
    sendToDocumentWindows(kMsgDialogBackgroundChanged);
    setDialogBackground(on, static_cast<COLORREF>(dialogBackgroundFor(on, colour)));
    sendToDocumentWindows(kMsgDialogBackgroundChanged);
}

} // namespace

int showPreferencesDialog(HWND owner) {
    Preferences& prefs = preferences();
    std::string& sourceDirectory = shellDirectories().source;
    // The old state has to be saved now: accepting the values overwrites prefs, and the comparison
    // at the end needs both sides.
    const bool wasOn = prefs.setDlgBGColor;
    const long wasColour = static_cast<long>(dialogBackgroundColour());
    PreferencesDialogValues values;
    {
        // The inner block ends this batch before the dialog opens, so no settings batch is held
        // while the user decides. A second one is opened for writing.
        SettingsBatch settings;
        values = readPreferencesDialogValues(settings, shell.mainSectionName, prefs,
                                             sourceDirectory, wasColour);
    }
    PreferencesDialog dialog(owner, values);
    if (dialog.doModal() != IDOK)
        return 0;

    SettingsBatch settings;
    acceptPreferencesDialogValues(settings, shell.mainSectionName, values, prefs, sourceDirectory);
    // Follows the acceptance, as it works from the live preferences, which hold the new values
    // only from there on.
    applyCorePreferences(prefs);
    // An open selection window's box shows what its next add will do.
    setCheckRequirementsFlag(prefs.checkReq);
    const bool on = values.prefs.setDlgBGColor;
    // An OK that leaves the background as it was skips both the repainting messages and the write.
    if (dialogBackgroundChanged(wasOn, wasColour, on, values.dialogColour)) {
        remakeDialogBackground(on, values.dialogColour);
        writeDialogBackground(settings, prefs, on, values.dialogColour);
    }
    return 1;
}

int browseForEditor(HWND owner, const char* title, std::string& path) {
    // The filter literal ends in a written zero byte and the compiler adds another; the two
    // together mark the end of the list. path is both the starting point and the result, and a
    // cancel leaves it unchanged.
    const FileNameAnswer answer =
        askFileNameToOpen({.owner = owner,
                           .filter = "Application\0*.exe\0All Files\0*.*\0",
                           .caption = title,
                           .defaultExtension = "exe",
                           .flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY},
                          path);
    if (!answer.chosen)
        return 0;
    path = answer.path;
    return 1;
}
