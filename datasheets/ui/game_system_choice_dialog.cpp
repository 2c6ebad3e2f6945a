/*
 * Asks for a game system name in a modal dialog whose combo box offers the named entries of
 * gameSystemList but also takes free text. The dialog holds a reference to the caller's string and
 * writes it only when OK arrives with text in the box, so cancelling leaves the string unchanged.
 */
#include "datasheets/ui/game_system_choice_dialog.h"

#include "core/ui/dialog_base.h"
#include "sheet/game_systems.h"

namespace {

constexpr int kName = 101;
constexpr int kNoHelp = 0;

class GameSystemChoiceDialog : public DialogBase {
  public:
    GameSystemChoiceDialog(HWND owner, std::string& name)
        : DialogBase("setGameSystem", owner, kNoHelp), name_(name) {}

  protected:
    BOOL onInitDialog() override {
        HWND combo = getItem(kName);
        for (const auto& record : gameSystemList)
            if (!record->name.empty())
                SendMessageA(combo, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(record->name.c_str()));
        // The text is set directly, so a name missing from the list is still shown.
        SetWindowTextA(combo, name_.c_str());
        EnableWindow(getItem(IDOK), !name_.empty());
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id == kName) {
            // The selection is not yet the combo box's text while it changes.
            const int notification = HIWORD(wParam);
            // Typing is judged by the length of the text; a picked entry is enough by itself,
            // since onInitDialog adds no empty names.
            if (notification == CBN_EDITCHANGE || notification == CBN_SELCHANGE)
                EnableWindow(getItem(IDOK), notification == CBN_SELCHANGE ||
                                                GetWindowTextLengthA(getItem(kName)) > 0);
            return TRUE;
        }
        if (id == IDOK) {
            std::string typed;
            getItemText(kName, typed);
            if (typed.empty())
                return TRUE;
            name_ = typed;
        }
        return DialogBase::onCommand(id, wParam, lParam);
    }

  private:
    std::string& name_;
};

} // namespace

bool runGameSystemChoiceDialog(HWND owner, std::string& name) {
    GameSystemChoiceDialog dialog(owner, name);
    return dialog.doModal() == IDOK;
}
