/*
 * Lets the user edit a copy of the roller's options. The controls are filled from the copy at the
 * start and read back on OK, once the font size has been accepted; the values then go to the
 * settings. The caller's options are replaced only after OK, so cancelling changes nothing.
 */
#include "shell/ui/die_roller_options.h"

#include "core/host.h"
#include "core/ui/dialog_base.h"
#include "core/ui/modal_dialog.h"
#include "resources/shell_tools_ids.h"

namespace {

constexpr int kHelpContext = 231;

class DieRollerOptionsDialog : public DialogBase {
  public:
    DieRollerOptionsDialog(HWND owner, DieRollerOptions& options)
        : DialogBase("DieRollerOptions", owner, kHelpContext), options_(options) {}

  protected:
    BOOL onInitDialog() override {
        centerDialog();
        setCheck(IDC_DIE_SHOW_ROLLS, options_.showRolls);
        setCheck(IDC_DIE_SHOW_BODY, options_.showBody);
        setCheck(IDC_DIE_DRAW_PIPS, options_.drawPips);
        setCheck(IDC_DIE_USE_BITMAPS, options_.useBitmaps);
        setCheck(IDC_DIE_DRAW_DICE, options_.drawDice);
        setCheck(IDC_DIE_ON_TOP, options_.alwaysOnTop);
        setCheck(IDC_DIE_SOUNDS, options_.playSounds);
        setItemText(IDC_DIE_FONT_SIZE, std::to_string(options_.fontSize));
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id == IDC_TOOL_HELP) {
            showHelpContext(kHelpContext);
            return TRUE;
        }
        // Other commands, Cancel among them, are left to the base class.
        if (id != IDOK)
            return DialogBase::onCommand(id, wParam, lParam);
        std::string text;
        getItemText(IDC_DIE_FONT_SIZE, text);
        // Parsed before any option is assigned: a bad size shows a message and leaves the dialog
        // open with the options unchanged.
        std::optional<int> size = parseDieFontSize(text);
        if (!size) {
            showMessageCaption(
                window_, "Incorrect Die Size", kMessageExclamation, "%s",
                "The font size for the die is incorrectly formatted, too small or too large.");
            return TRUE;
        }
        options_.showRolls = getCheck(IDC_DIE_SHOW_ROLLS) == BST_CHECKED;
        options_.showBody = getCheck(IDC_DIE_SHOW_BODY) == BST_CHECKED;
        options_.drawPips = getCheck(IDC_DIE_DRAW_PIPS) == BST_CHECKED;
        options_.useBitmaps = getCheck(IDC_DIE_USE_BITMAPS) == BST_CHECKED;
        options_.drawDice = getCheck(IDC_DIE_DRAW_DICE) == BST_CHECKED;
        options_.alwaysOnTop = getCheck(IDC_DIE_ON_TOP) == BST_CHECKED;
        options_.playSounds = getCheck(IDC_DIE_SOUNDS) == BST_CHECKED;
        options_.fontSize = *size;
        SettingsBatch settings;
        writeDieRollerOptions(settings, options_);
        end(IDOK);
        return TRUE;
    }

  private:
    // Refers to the copy in runDieRollerOptions, which outlives the dialog because doModal returns
    // before the copy goes out of scope.
    DieRollerOptions& options_;
};

} // namespace

bool runDieRollerOptions(HWND owner, DieRollerOptions& options) {
    DieRollerOptions edited = options;
    // The dialog writes into the copy, and the caller sees it only through the assignment after
    // OK.
    DieRollerOptionsDialog dialog(owner, edited);
    if (dialog.doModal() != IDOK)
        return false;
    options = edited;
    return true;
}
