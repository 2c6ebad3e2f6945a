// The "dialog" statement: reads the description control by control and
// hands it to the window that shows it.

#include "core/host.h"
#include "core/text_trim.h"
#include "scripts/script_dialog.h"
#include "scripts/script_expand.h"
#include "scripts/script_statements.h"
#include "scripts/script_tokens.h"
#include "scripts/script_windows.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Longest result variable name kept by executeDialog; the rest is cut off.
constexpr std::size_t kMaxDialogName = 63;

// Quotes go first and the trim follows, so blanks just inside the quotes are lost too, and quotes
// within the text do not survive.
std::string unquoted(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return trimWhiteSpace(text);
}

// Raw text to one of the delimiters; expanded and unquoted when asked.
const char* readPiece(ScriptContext& context, const char* position, const char* delimiters,
                      bool expand, std::string& text, char& found) {
    // The delimiter that ended the piece is handed back in found, which lets callers tell ","
    // (more follows) from ";" (end of the arguments). Null means failure and is passed up
    // unchanged through every reader here.
    position = scanToDelimiter(position, text, kScriptBufferSize, delimiters, &found);
    if (position == nullptr)
        return nullptr;
    // Expansion has to come before the quotes are removed, since they separate literal text from
    // names in the expression.
    if (expand && !expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    text = unquoted(text);
    return position;
}

// "w,h;" after dialogsize or ctrlsize.
const char* readSize(ScriptContext& context, const char* position, const char* missing, int& width,
                     int& height) {
    std::string text;
    char found = 0;
    position = readPiece(context, position, ";", true, text, found);
    if (position == nullptr)
        return nullptr;
    int w = 0, h = 0;
    char rest = 0;
    // The final %c catches anything left over: "120, 40" converts two items and passes, "120, 40
    // x" converts three and "120" only one, and both are refused.
    if (std::sscanf(text.c_str(), "%d , %d %c", &w, &h, &rest) != 2) {
        scriptError("%s", missing);
        return nullptr;
    }
    // Out-of-range sizes are clamped, not refused: "5000,-3" gives 4000 and 0, and 0 means
    // automatic.
    width = std::clamp(w, 0, kMaxScriptDialogExtent);
    height = std::clamp(h, 0, kMaxScriptDialogExtent);
    return position;
}

// The entries after a list control's label, to ";": texts as written (a
// "$$name" is looked up when the dialog is built), for a combo box each
// followed by its value.
const char* readEntries(const char* position, ScriptControl& control, bool withValues) {
    // Starts as if a comma had just been read, because readControl calls this only after one. For
    // a combo box each turn takes two pieces, so "Low, 1, High, 2;" gives Low with 1 and High with
    // 2.
    for (char found = ','; found == ',';) {
        std::string text;
        position = scanToDelimiter(position, text, kScriptBufferSize, ",;", &found);
        if (position == nullptr)
            return nullptr;
        ScriptControlEntry entry{unquoted(text), 0};
        if (withValues) {
            // A combo box text closed by ";" has no value after it.
            if (found != ',') {
                showMessage("Value for combobox entry %s must be number", entry.text.c_str());
                return nullptr;
            }
            std::string value;
            position = scanToDelimiter(position, value, kScriptBufferSize, ",;", &found);
            if (position == nullptr)
                return nullptr;
            value = trimWhiteSpace(value);
            // The value is neither expanded nor unquoted, so a variable name or a number in quotes
            // is refused.
            if (value.empty() || value.find_first_not_of("0123456789-") != std::string::npos) {
                showMessage("Value for combobox entry %s must be number", entry.text.c_str());
                return nullptr;
            }
            entry.value = static_cast<int32_t>(std::atol(value.c_str()));
        }
        // Too many written entries end the statement with an error, whereas expandDialogEntries
        // quietly stops at the same limit when arrays make the list longer.
        if (control.entries.size() >= kMaxScriptControlEntries) {
            scriptError("Too many entries in a dialog control (more than %d)",
                        static_cast<int>(kMaxScriptControlEntries));
            return nullptr;
        }
        control.entries.push_back(std::move(entry));
    }
    return position;
}

// The variable of a control, as written, to ",".
const char* readVariable(const char* position, ScriptControl& control) {
    char found = 0;
    // Stopping at ";" as well lets a missing comma be reported at this control; with "," alone the
    // scan could run on into the next one.
    position = scanToDelimiter(position, control.variable, kScriptBufferSize, ",;", &found);
    if (position != nullptr && found != ',') {
        scriptError("Comma missing in command.");
        return nullptr;
    }
    control.variable = trimWhiteSpace(control.variable);
    return position;
}

// A button's or match box's "extra, label;": a match box's extra, the name
// of its values array, is kept as written.
const char* readExtraAndLabel(ScriptContext& context, const char* position,
                              ScriptControl& control) {
    char found = 0;
    // Skipping expansion for a match box keeps the array's name instead of replacing it by a
    // value; quotes are still removed.
    position =
        readPiece(context, position, ",;", control.kind != kScriptMatchbox, control.extra, found);
    if (position == nullptr)
        return nullptr;
    if (found != ',') {
        scriptError("Comma missing in command.");
        return nullptr;
    }
    // Only ";" ends the label, so it may contain commas.
    return readPiece(context, position, ";", true, control.label, found);
}

// One control's arguments after its keyword; false after a message.
const char* readControl(ScriptContext& context, const char* position, ScriptControl& control,
                        ScriptDialog& dialog) {
    char found = 0;
    switch (control.kind) {
    case kScriptButton:
    case kScriptDefbutton:
        // Both button keywords become one kind, with the flag as the only difference, so later
        // code such as storeScriptControlValue needs to know kScriptButton alone.
        if (control.kind == kScriptDefbutton) {
            control.kind = kScriptButton;
            control.flags |= kScriptControlDefault;
        }
        return readExtraAndLabel(context, position, control);
    case kScriptCheckbox:
    case kScriptEdittext:
    case kScriptNumber:
        position = readVariable(position, control);
        return position ? readPiece(context, position, ";", true, control.label, found) : nullptr;
    case kScriptCombobox:
    case kScriptDropdown:
    case kScriptEditcombo:
    case kScriptListbox:
    case kScriptTreelist:
        position = readVariable(position, control);
        if (position == nullptr)
            return nullptr;
        // A match list has no variable of its own; from the label on, it is read like the other
        // lists.
        [[fallthrough]];
    case kScriptMatchlist:
        position = readPiece(context, position, ",;", true, control.label, found);
        // A ";" right after the label means a list without entries, which is allowed. A null
        // position leaves by the same return.
        if (position == nullptr || found == ';')
            return position;
        return readEntries(position, control, control.kind == kScriptCombobox);
    case kScriptMatchbox:
        position = readVariable(position, control);
        return position ? readExtraAndLabel(context, position, control) : nullptr;
    case kScriptText:
    case kScriptKeyword:
        position = readPiece(context, position, ";", true, control.label, found);
        // The text is kept for the whole dialog as well, so with several keyword controls the last
        // one counts.
        if (position != nullptr && control.kind == kScriptKeyword)
            dialog.helpKeyword = control.label;
        return position;
    default:
        return nullptr;
    }
}

// Must accept the same codes as the switch in readControl. A code accepted here but not handled
// there would reach its default and end the statement without a message.
bool isControlKeyword(int code) {
    switch (code) {
    case kScriptButton:
    case kScriptDefbutton:
    case kScriptCheckbox:
    case kScriptEdittext:
    case kScriptNumber:
    case kScriptCombobox:
    case kScriptDropdown:
    case kScriptEditcombo:
    case kScriptListbox:
    case kScriptTreelist:
    case kScriptMatchlist:
    case kScriptMatchbox:
    case kScriptText:
    case kScriptKeyword:
        return true;
    default:
        return false;
    }
}

} // namespace

// Reads the whole description first and opens the window only when "end" has been reached, so a
// mistake anywhere means no dialog appears. Returns the position after the statement, or null when
// reading fails or the window reports failure.
const char* executeDialog(ScriptContext& context, const char* position) {
    // Happens before anything is read, so the progress window is closed and its cancel mark
    // cleared even if the description turns out to be wrong.
    closeScriptProgress();
    scriptRunState().progressCancelled = false;
    ScriptDialog dialog;
    // Borrowed from the context, not owned. The list box check after the loop dereferences it, so
    // a description with a list box needs a context with a table.
    dialog.table = context.table;
    char found = 0;
    position = scanToDelimiter(position, dialog.resultVariable, kScriptBufferSize, ",", &found);
    if (position == nullptr)
        return nullptr;
    dialog.resultVariable = trimWhiteSpace(dialog.resultVariable);
    dialog.resultVariable.resize(std::min(dialog.resultVariable.size(), kMaxDialogName));
    position = readPiece(context, position, ";", true, dialog.title, found);
    if (position == nullptr)
        return nullptr;
    // Settings collected for the next control only. After "ctrlsize 100,20; rdonly;" the control
    // that follows gets that size and the read-only flag, and the one after it starts again from
    // automatic size and no flags.
    unsigned pendingFlags = 0;
    int pendingWidth = 0, pendingHeight = 0;
    for (;;) {
        int code = 0;
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptEnd)
            break;
        // Stray semicolons between the parts of the description are harmless.
        if (code == kScriptSemicolon)
            continue;
        if (code == kScriptDialogsize || code == kScriptCtrlsize) {
            const bool whole = code == kScriptDialogsize;
            // A dialogsize goes straight to the dialog, and a later one replaces it; a ctrlsize
            // waits in the pending pair.
            position = whole ? readSize(context, position, "Missing argument for dialogsize.",
                                        dialog.width, dialog.height)
                             : readSize(context, position, "Missing argument for ctrlsize.",
                                        pendingWidth, pendingHeight);
            if (position == nullptr)
                return nullptr;
            continue;
        }
        if (code == kScriptKeepnext || code == kScriptRdonly) {
            // The flags are combined, so keepnext and rdonly may both precede one control, in
            // either order.
            pendingFlags |=
                code == kScriptKeepnext ? kScriptControlSameRow : kScriptControlReadOnly;
            position = skipOptionalSemicolon(position);
            continue;
        }
        if (!isControlKeyword(code)) {
            scriptError("Unknown token found in dialog: %s", context.token.c_str());
            return nullptr;
        }
        if (dialog.controls.size() >= kMaxScriptControls) {
            scriptError("Too many controls in dialog (more than %d)",
                        static_cast<int>(kMaxScriptControls));
            return nullptr;
        }
        ScriptControl control;
        control.kind = code;
        // Set before readControl, which adds the default-button flag to these instead of replacing
        // them.
        control.flags = pendingFlags;
        control.requestedWidth = pendingWidth;
        control.requestedHeight = pendingHeight;
        position = readControl(context, position, control, dialog);
        if (position == nullptr)
            return nullptr;
        dialog.controls.push_back(std::move(control));
        // Cleared only after a control has been added; semicolons and size statements in between
        // leave the pending settings alone.
        pendingFlags = 0;
        pendingWidth = pendingHeight = 0;
    }
    // A list box bound to an array lets the user choose several entries.
    for (ScriptControl& control : dialog.controls)
        if (control.kind == kScriptListbox && scriptArrayNamed(*dialog.table, control.variable))
            control.flags |= kScriptControlMultiSelect;
    // With no window provider or no destination sheet the dialog is skipped, not failed: the
    // script goes on after "end" and the result variable is not touched here.
    ScriptWindows* windows = scriptWindows();
    if (windows == nullptr || context.destination == nullptr)
        return position;
    dialog.helpFile = context.destination->helpFile;
    // A zero from the window becomes null, the same result as a mistake in the description.
    return windows->runScriptDialog(*context.destination, dialog) != 0 ? position : nullptr;
}
