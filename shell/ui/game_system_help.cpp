/*
 * Opens a game system's WinHelp file at its contents or its tutorial, and asks for a game system
 * where no sheet names one. The help commands load the list of descriptions: without any the user
 * picks a .hlp file, with one its file opens at once, with several GameSystemHelpDialog asks. The
 * plain dialog procedures get a pointer to the caller's variable as their init parameter, keep it
 * in DWLP_USER and write the answer through it. The dialogs report kChosen or kNothingChosen, and
 * callers act only on kChosen.
 */
#include "shell/ui/game_system_help.h"

#include "core/preferences.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/ui/dialog_base.h"
#include "core/ui/file_search.h"
#include "core/ui/help.h"
#include "core/ui/list_box.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"
#include "items/ui/selection_window.h"
#include "rules/ui/selection_rules_dialog.h"
#include "scripts/game_system_params.h"
#include "scripts/ui/game_system_preferences_dialog.h"
#include "sheet/game_systems.h"
#include "shell/game_system_help.h"

#include <memory>
#include <string>

namespace {

constexpr int kChoiceList = 100;
constexpr int kChosen = 1;
constexpr int kNothingChosen = 2;

enum class HelpPage { contents, tutorial };

// The same template serves the list of help files and the list of game systems, so both must find
// their list box in it under kChoiceList.
const char* templateFor(HelpPage page) {
    return page == HelpPage::contents ? "GameSystemContents" : "GameSystemTutorial";
}

void openHelpFile(const std::string& fileName, HelpPage page) {
    std::string path;
    if (!locateHelpFile(fileName, path, true))
        return;
    HWND frame = programContext().frameWindow;
    // The tutorial has no fixed topic number; WinHelp looks it up by the keyword "Tutorial", which
    // the help file has to define.
    if (page == HelpPage::contents)
        WinHelpA(frame, path.c_str(), HELP_CONTENTS, 0);
    else
        WinHelpA(frame, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("Tutorial"));
}

// The game systems of the descriptions, the current one selected at first.
class GameSystemHelpDialog : public DialogBase {
  public:
    GameSystemHelpDialog(const char* templateName, HWND owner, const GameSystemHelpList& list)
        : DialogBase(templateName, owner, 0), list_(list) {}

    const std::string& chosenHelpFile() const { return chosenHelpFile_; }

  protected:
    BOOL onInitDialog() override {
        systems_ = std::make_unique<ListBoxWrapper>(window_, kChoiceList, 0);
        // The item data holds the index into list_, so takeChoice finds the right description even
        // if the list box sorts its items into another order.
        for (std::size_t i = 0; i < list_.size(); ++i)
            systems_->addItem(list_[i]->gameSystem, static_cast<LPARAM>(i));
        const std::string& current = preferences().gameSystem;
        // LB_FINDSTRING searches from the top for an item that starts with the text, without
        // regard to case. No match or no current game system selects the first item.
        LRESULT found =
            SendMessageA(systems_->getWindowHandle(), LB_FINDSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(current.c_str()));
        systems_->setCurSel(found == LB_ERR || current.empty() ? 0 : static_cast<int>(found));
        centerWindow(window_);
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        // The double click is posted as OK rather than handled here, so the list box finishes its
        // own notification before the dialog ends.
        if (id == kChoiceList && HIWORD(wParam) == LBN_DBLCLK)
            PostMessageA(window_, WM_COMMAND, IDOK, 0);
        else if (id == IDOK)
            takeChoice();
        else if (id == IDCANCEL)
            end(kNothingChosen);
        else
            return DialogBase::onCommand(id, wParam, lParam);
        return TRUE;
    }

    void onDestroy() override { systems_.reset(); }

  private:
    void takeChoice() {
        const int selected = systems_->getCurSel();
        if (selected < 0) {
            end(kNothingChosen);
            return;
        }
        // Should the item data fall outside list_, the dialog still ends with kChosen but the help
        // file stays empty. That is why showGameSystemHelp tests both.
        const LPARAM index = systems_->getItemData(selected);
        if (index >= 0 && static_cast<std::size_t>(index) < list_.size())
            chosenHelpFile_ = list_[static_cast<std::size_t>(index)]->helpFile;
        end(kChosen);
    }

    // Only referred to, so the list must outlive the dialog; showGameSystemHelp keeps it on its
    // stack for the whole modal run.
    const GameSystemHelpList& list_;
    std::string chosenHelpFile_;
    std::unique_ptr<ListBoxWrapper> systems_;
};

void showGameSystemHelp(HWND owner, HelpPage page) {
    GameSystemHelpList list;
    const bool anyFile = loadGameSystemHelpList(list) != 0;
    if (!anyFile || list.empty()) {
        // The buffer has the MAX_PATH characters that chooseHelpFileDlg expects;
        // onHelpFileChoiceCommand refuses names that would not fit.
        char fileName[MAX_PATH] = {};
        if (runModalDialog(owner, templateFor(page), chooseHelpFileDlg,
                           reinterpret_cast<LPARAM>(fileName)) == kChosen)
            openHelpFile(fileName, page);
        return;
    }
    if (list.size() == 1) {
        openHelpFile(list.front()->helpFile, page);
        return;
    }
    GameSystemHelpDialog dialog(templateFor(page), owner, list);
    if (dialog.doModal() == kChosen && !dialog.chosenHelpFile().empty())
        openHelpFile(dialog.chosenHelpFile(), page);
}

void postOkOnDoubleClick(HWND dialog, int id, int notification) {
    if (id == kChoiceList && notification == LBN_DBLCLK)
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Keeps the caller's buffer in DWLP_USER, because only the init message carries it and OK needs it
// later.
INT_PTR initHelpFileChoice(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    HWND list = GetDlgItem(dialog, kChoiceList);
    fillListWithFiles(list, LB_DIR, joinPath(shellDirectories().source, "*.hlp"), 0);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onHelpFileChoiceCommand(HWND dialog, int id, int notification) {
    postOkOnDoubleClick(dialog, id, notification);
    if (id == IDOK) {
        auto* fileName = reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
        HWND list = GetDlgItem(dialog, kChoiceList);
        const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // The length leaves out the terminating null: a name of 259 characters just fits a buffer
        // of 260, one of 260 is refused as if nothing were chosen.
        if (selected == LB_ERR || SendMessageA(list, LB_GETTEXTLEN, selected, 0) >= MAX_PATH) {
            EndDialog(dialog, kNothingChosen);
            return TRUE;
        }
        SendMessageA(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(fileName));
        EndDialog(dialog, kChosen);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, kNothingChosen);
        return TRUE;
    }
    return FALSE;
}

// Valid only once initGameSystemChoice has stored the pointer.
GameSystemChoice& choiceOf(HWND dialog) {
    return *reinterpret_cast<GameSystemChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Offers the game systems the choice allows. If exactly one qualifies, it is taken and the dialog
// ends before it is shown. If none does, the list stays empty, and OK then finds no selection and
// ends with kNothingChosen.
INT_PTR initGameSystemChoice(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    GameSystemChoice& choice = choiceOf(dialog);
    choice.chosen = nullptr;
    HWND list = GetDlgItem(dialog, kChoiceList);
    GameSystemRecord* only = nullptr;
    int listed = 0;
    for (const auto& gameSystem : gameSystemList) {
        if (choice.onlyWithPreferences && gameSystemParams(gameSystem->name).empty())
            continue;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(gameSystem->name.c_str()));
        // Overwritten on each pass, so it means something only when the count ends at one.
        only = gameSystem.get();
        ++listed;
    }
    if (listed == 1) {
        choice.chosen = only;
        EndDialog(dialog, kChosen);
        return TRUE;
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onGameSystemChoiceCommand(HWND dialog, int id, int notification) {
    postOkOnDoubleClick(dialog, id, notification);
    if (id == IDOK) {
        HWND list = GetDlgItem(dialog, kChoiceList);
        const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (selected == LB_ERR) {
            EndDialog(dialog, kNothingChosen);
            return TRUE;
        }
        // LB_GETTEXT writes the characters and a null; the null lands on the string's own
        // terminator, so the length needs no extra place.
        std::string name(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, selected, 0)),
                         '\0');
        SendMessageA(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(name.data()));
        // The list box holds only names, so the record is found again by name without case.
        // Without a match the choice stays null, which the callers check besides the dialog's
        // result.
        for (const auto& gameSystem : gameSystemList)
            if (equalTextNoCase(gameSystem->name, name.c_str())) {
                choiceOf(dialog).chosen = gameSystem.get();
                break;
            }
        EndDialog(dialog, kChosen);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, kNothingChosen);
        return TRUE;
    }
    return FALSE;
}

// Loads the descriptions anew on each call and looks up the preferences help file of the given
// game system in them.
std::string preferencesHelpFile(const std::string& gameSystem) {
    GameSystemHelpList list;
    loadGameSystemHelpList(list);
    return gameSystemPreferencesHelpFile(list, gameSystem);
}

} // namespace

void showGameSystemContents(HWND owner) {
    showGameSystemHelp(owner, HelpPage::contents);
}

void showGameSystemTutorial(HWND owner) {
    showGameSystemHelp(owner, HelpPage::tutorial);
}

INT_PTR CALLBACK chooseHelpFileDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<initHelpFileChoice, onHelpFileChoiceCommand>(dialog, message, wParam,
                                                                      lParam);
}

INT_PTR CALLBACK chooseGameSystemDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<initGameSystemChoice, onGameSystemChoiceCommand>(dialog, message, wParam,
                                                                          lParam);
}

void editGameSystemSelectionRules(HWND owner) {
    closeSelectionWindow();
    GameSystemChoice choice;
    // Selection rules do not depend on preferences, so game systems without any are offered too.
    choice.onlyWithPreferences = false;
    if (runModalDialog(owner, "SelectRulesSystem", chooseGameSystemDlg,
                       reinterpret_cast<LPARAM>(&choice)) == kChosen &&
        choice.chosen)
        showSelectionRulesDialog(owner, *choice.chosen, {}, nullptr);
}

void editChosenGameSystemPreferences(HWND owner) {
    // Keeps the default of onlyWithPreferences, so a game system without parameters is not
    // offered.
    GameSystemChoice choice;
    if (runModalDialog(owner, "GameSystemPreferences", chooseGameSystemDlg,
                       reinterpret_cast<LPARAM>(&choice)) == kChosen &&
        choice.chosen)
        editGameSystemPreferences(owner, choice.chosen->name,
                                  preferencesHelpFile(choice.chosen->name));
}
