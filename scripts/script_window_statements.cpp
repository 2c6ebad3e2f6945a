// The statements that talk to the user through the program's windows:
// getfilename, dieroller, openwindow, picturelibrary, menucommand and the
// progress statements. The windows themselves are behind ScriptWindows.

#include "core/file_paths.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/expr_errors.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "scripts/script_expand.h"
#include "scripts/script_statements.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_tokens.h"
#include "scripts/script_windows.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A longer variable name is cut to this length before it is looked up, so two names that share
// their first 63 characters reach the same variable.
constexpr std::size_t kMaxNameArgument = 63;
constexpr std::size_t kMaxTitleArgument = 255;
// The common-dialog error for a file name the dialog cannot take.
constexpr int kInvalidFileNameError = 0x3002;

// Raw text to the first delimiter, expanded, unquoted and trimmed.
const char* readExpandedArgument(ScriptContext& context, const char* position,
                                 const char* delimiters, std::string& text, char* found = nullptr) {
    // The delimiter that ended the scan goes to found, which is how callers tell "another argument
    // follows" from "statement ends here".
    position = scanToDelimiter(position, text, kScriptBufferSize, delimiters, found);
    if (position == nullptr)
        return nullptr;
    // Expansion comes before the quotes are removed, so quotes brought in by expanded text go as
    // well.
    if (!expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    // Every double quote is dropped, not just an outer pair. Trimming comes last, so blanks just
    // inside the quotes go too: " Main " in quotes becomes Main.
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    text = trimWhiteSpace(text);
    return position;
}

// The variable of that name, a local first, or a new one holding 0.
ExprSymbol* findOrDefineVariable(SymbolTable& table, const std::string& name) {
    // A symbol flagged as a placeholder counts as missing and is defined anew. The result can
    // still be null when the definition fails, so callers must check it.
    ExprSymbol* symbol = lookupScriptSymbol(table, name);
    if (symbol == nullptr || symbol->hasFlag(kSymbolPlaceholder))
        symbol = defineVariable(table, name, "0", nullptr, nullptr, nullptr);
    return symbol;
}

// True on success, turning round the zero-for-success result of setVariableValue. The symbol may
// be local or global, so its own table is looked up first rather than assuming the one passed in.
bool setScriptVariable(SymbolTable& table, ExprSymbol& symbol, const ExprValue& value) {
    return setVariableValue(scriptSymbolHome(table, &symbol), &symbol, value) == 0;
}

// The path relative to the source folder when it lies inside it.
std::string relativeToSourceFolder(std::string path) {
    // Both sides get backslashes so that the prefix comparison doesn't depend on the slash style.
    // A path outside the folder is therefore also returned with backslashes.
    std::replace(path.begin(), path.end(), '/', '\\');
    std::string folder = shellDirectories().source;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // The closing backslash makes the match end at a folder boundary. Without it, C:\Data would
    // also match C:\Database\a.txt and leave "base\a.txt".
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    // With the folder C:\Data, the path c:/data/maps/a.bmp becomes maps\a.bmp. The path must be
    // longer than the folder, so the result is never cut to nothing, and an empty folder or a lone
    // backslash strips nothing.
    if (folder.size() > 1 && path.size() > folder.size() &&
        equalTextNoCase(std::string_view(path).substr(0, folder.size()), folder))
        path.erase(0, folder.size());
    return path;
}

// The file the variable names already, offered again.
std::string proposedFileName(const ExprSymbol& symbol) {
    // Only a non-empty string counts as a name. A number, such as the 0 stored when no file was
    // chosen, gives an empty proposal.
    ExprValue value;
    if (getVariableValue(&symbol, value) != 0 || !value.isString() || value.string().empty())
        return {};
    const std::string name = value.string();
    // This reverses relativeToSourceFolder: a name stored relative to the source folder is made a
    // full path again before it is offered.
    return isRelativePath(name) ? joinPath(shellDirectories().source, name) : name;
}

// The file pattern, evaluated; false after a message.
bool evaluateFilePattern(ScriptContext& context, const std::string& text, std::string& pattern) {
    ExprValue value;
    if (evaluateScriptExpression(context, text, value) != 0) {
        char error[256] = "";
        getExprErrorText(error, sizeof error);
        scriptError("Error in file pattern for getfilename: %s. Error: %s", text.c_str(), error);
        return false;
    }
    if (!value.isString()) {
        scriptError("File pattern for getfilename must be string.");
        return false;
    }
    pattern = value.string();
    return true;
}

// The title and optional text of a progress statement, to ";".
const char* readProgressArguments(ScriptContext& context, const char* position,
                                  ScriptProgressRequest& request, const char* missing) {
    std::vector<std::string> arguments;
    position = readScriptArguments(context, position, arguments, missing);
    if (position == nullptr)
        return nullptr;
    request.title = arguments[0];
    // hasText keeps a text that was left out apart from one that was given but is empty.
    request.hasText = arguments.size() > 1;
    if (request.hasText)
        request.text = arguments[1];
    return position;
}

// Having no ScriptWindows counts as success, so scripts run on without a display, but
// progressShown is then false and closeScriptProgress has nothing to close. When the window
// refuses the update, the flag keeps its earlier value. The window name serves only the error
// message.
bool updateProgress(ScriptContext& context, const ScriptProgressRequest& request,
                    const std::string& windowName) {
    ScriptWindows* windows = scriptWindows();
    if (windows == nullptr || windows->updateProgress(*context.destination, request)) {
        scriptRunState().progressShown = windows != nullptr;
        return true;
    }
    scriptError("Unable to create progress window %s", windowName.c_str());
    return false;
}

// Gives the index of the first dialog with that name, ignoring case, or -1. The loop is bounded by
// the array's capacity as well as by the sheet's own count.
int findSheetDialog(const CharacterSheet& sheet, std::string_view name) {
    for (int i = 0; i < sheet.dialogCount && i < kMaxSheetDialogs; ++i)
        if (equalTextNoCase(sheet.dialogs[i].name, name))
            return i;
    return -1;
}

// Works like findSheetDialog, but the index refers to the lists, so it must go to openListWindow
// and not to openDialogWindow.
int findSheetList(const CharacterSheet& sheet, std::string_view name) {
    for (int i = 0; i < sheet.listCount && i < kMaxSheetLists; ++i)
        if (equalTextNoCase(sheet.lists[i].name, name))
            return i;
    return -1;
}

} // namespace

// The result is 1 when a file was chosen, 0 when none was, and a negated error code on failure.
// This default makes getfilename store 0 without a message.
int ScriptWindows::chooseFileName(const std::string&, const std::string&, const std::string&,
                                  const std::string&, std::string&) {
    return 0;
}

// False means there is no result to store, so dieroller leaves its variable untouched and carries
// on.
bool ScriptWindows::rollDice(const std::string&, std::string&) {
    return false;
}

void ScriptWindows::openDialogWindow(CharacterSheet&, int) {}

void ScriptWindows::openListWindow(CharacterSheet&, int) {}

// With this default menucommand fails with "Unknown menu command", whereas with no ScriptWindows
// at all the command is passed over silently.
bool ScriptWindows::sendMenuCommand(const std::string&) {
    return false;
}

void ScriptWindows::openPictureLibrary(CharacterSheet&, int, DialogItem*) {}

bool ScriptWindows::updateProgress(CharacterSheet&, const ScriptProgressRequest&) {
    return true;
}

void ScriptWindows::closeProgress() {}

bool ScriptWindows::pumpWhileRunning() {
    return false;
}

void ScriptWindows::runEnded() {}

int ScriptWindows::runScriptDialog(CharacterSheet&, ScriptDialog&) {
    return -1;
}

// The flag is cleared even when there is no ScriptWindows, so calling this again, or with no
// progress shown, does nothing.
void closeScriptProgress() {
    ScriptRunState& state = scriptRunState();
    if (state.progressShown && scriptWindows() != nullptr)
        scriptWindows()->closeProgress();
    state.progressShown = false;
}

// Reads variable, title and pattern, asks for a file and stores the answer in the variable. Null
// is returned for bad arguments or a variable that can't be set; a failed dialog only gives a
// message, and the position after the statement is still returned.
const char* executeGetfilename(ScriptContext& context, const char* position) {
    std::string variable;
    char found = 0;
    position = readExpandedArgument(context, position, ",;", variable, &found);
    if (position == nullptr)
        return nullptr;
    if (found != ',') {
        scriptError("Missing ',' for getfilename after variable name.");
        return nullptr;
    }
    variable.resize(std::min(variable.size(), kMaxNameArgument));
    std::string title;
    position = readExpandedArgument(context, position, ",;", title, &found);
    if (position == nullptr)
        return nullptr;
    if (found != ',') {
        scriptError("Missing ',' for getfilename after title.");
        return nullptr;
    }
    title.resize(std::min(title.size(), kMaxTitleArgument));
    std::string patternText;
    // The pattern is an expression that is evaluated later, so its quotes must survive; that rules
    // out readExpandedArgument here. Only ";" is passed as a delimiter, so a comma belongs to the
    // pattern.
    position = scanToDelimiter(position, patternText, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    if (!expandScriptExpression(context, patternText, kScriptBufferSize))
        return nullptr;
    SymbolTable& table = *context.table;
    // The variable is found or created before the pattern is evaluated, so after a pattern error a
    // new variable remains, holding 0.
    ExprSymbol* symbol = findOrDefineVariable(table, variable);
    if (symbol == nullptr) {
        scriptError("Unable define %s for getfilename", variable.c_str());
        return nullptr;
    }
    std::string pattern;
    if (!evaluateFilePattern(context, patternText, pattern))
        return nullptr;
    std::string path;
    ScriptWindows* windows = scriptWindows();
    // The proposed name is read from the variable here, before the answer overwrites it.
    const int answer = windows ? windows->chooseFileName(title, pattern, shellDirectories().source,
                                                         proposedFileName(*symbol), path)
                               : 0;
    // The path is used only for an answer of 1. Every other answer stores the integer 0, which
    // replaces any earlier name and lets a script test for it.
    const ExprValue value =
        answer == 1 ? ExprValue(relativeToSourceFolder(path)) : ExprValue(int32_t{0});
    if (!setScriptVariable(table, *symbol, value)) {
        scriptError("Unable define %s for getfilename", variable.c_str());
        return nullptr;
    }
    // Errors arrive negated, so the sign is turned back for the message: -5 is reported as 5. The
    // variable has already been set to 0 by now.
    if (answer == -kInvalidFileNameError)
        scriptError("Illegal file name specified.");
    else if (answer < 0)
        scriptError("Can't get file name: %d.", -answer);
    return position;
}

// The variable is optional: "dice;" just rolls, while "dice, variable;" also keeps the result.
const char* executeDieroller(ScriptContext& context, const char* position) {
    std::string dice;
    char found = 0;
    position = readExpandedArgument(context, position, ",;", dice, &found);
    if (position == nullptr)
        return nullptr;
    std::string variable;
    if (found == ',') {
        position = readExpandedArgument(context, position, ";", variable);
        if (position == nullptr)
            return nullptr;
    }
    std::string result;
    ScriptWindows* windows = scriptWindows();
    // The order matters: the roll takes place even when no variable was named, and only then is
    // the empty name a reason to stop. None of these three cases is an error.
    if (windows == nullptr || !windows->rollDice(dice, result) || variable.empty())
        return position;
    SymbolTable& table = *context.table;
    ExprSymbol* symbol = findOrDefineVariable(table, variable);
    if (symbol == nullptr) {
        scriptError("Error defining '%s'", variable.c_str());
        return nullptr;
    }
    // A numeric result such as "14" is stored as the integer 14, and other text is kept as a
    // string.
    const ExprValue value = isNumericString(result.c_str())
                                ? ExprValue(static_cast<int32_t>(std::atol(result.c_str())))
                                : ExprValue(result);
    if (!setScriptVariable(table, *symbol, value)) {
        scriptError("Error setting '%s' in dieroller.", variable.c_str());
        return nullptr;
    }
    return position;
}

const char* executeOpenwindow(ScriptContext& context, const char* position) {
    std::string name;
    position = readExpandedArgument(context, position, ";", name);
    if (position == nullptr)
        return nullptr;
    CharacterSheet& sheet = *context.destination;
    ScriptWindows* windows = scriptWindows();
    // Dialogs are searched before lists, so a list that shares its name with a dialog can't be
    // reached by this statement. The name is checked even without a ScriptWindows, so a wrong one
    // is always reported.
    if (const int dialog = findSheetDialog(sheet, name); dialog >= 0) {
        if (windows)
            windows->openDialogWindow(sheet, dialog);
    } else if (const int list = findSheetList(sheet, name); list >= 0) {
        if (windows)
            windows->openListWindow(sheet, list);
    } else {
        scriptError("No window named %s found for openwindow", name.c_str());
        return nullptr;
    }
    return position;
}

// Takes nothing, a dialog, or a dialog and picture field joined by a dot. What wasn't named is
// passed on as -1 for the dialog and null for the item.
const char* executePicturelibrary(ScriptContext& context, const char* position) {
    std::string text;
    position = readExpandedArgument(context, position, ";", text);
    if (position == nullptr)
        return nullptr;
    CharacterSheet& sheet = *context.destination;
    int dialog = -1;
    DialogItem* item = nullptr;
    if (!text.empty()) {
        // The first dot splits the text, so "Main.Face.Left" gives the dialog Main and the field
        // Face.Left. Without a dot, substr takes the whole text as the dialog name.
        const std::size_t dot = text.find('.');
        const std::string dialogName = trimWhiteSpace(std::string_view(text).substr(0, dot));
        dialog = findSheetDialog(sheet, dialogName);
        if (dialog < 0) {
            scriptError("No dialog named %s exists in this character sheet.", dialogName.c_str());
            return nullptr;
        }
        if (dot != std::string::npos) {
            const std::string field = trimWhiteSpace(std::string_view(text).substr(dot + 1));
            item = sheet.dialogs[dialog].firstItem.get();
            // An item of another kind with the same name is skipped. The dialog keeps ownership of
            // its items; item is only a borrowed pointer.
            while (item && !(item->kind == kDlgItemPicture &&
                             equalTextNoCase(textOrEmpty(item->name), field)))
                item = item->next.get();
            if (item == nullptr) {
                scriptError("No picture dialog item named %s in %s.", field.c_str(),
                            dialogName.c_str());
                return nullptr;
            }
        }
    }
    if (ScriptWindows* windows = scriptWindows())
        windows->openPictureLibrary(sheet, dialog, item);
    return position;
}

// The name is taken as written: it is trimmed, but neither expanded nor stripped of quotes, unlike
// the arguments of the other statements.
const char* executeMenucommand(ScriptContext&, const char* position) {
    std::string name;
    position = scanToDelimiter(position, name, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    name = trimWhiteSpace(name);
    ScriptWindows* windows = scriptWindows();
    if (windows != nullptr && !windows->sendMenuCommand(name)) {
        scriptError("Unknown menu command: %s.", name.c_str());
        return nullptr;
    }
    return position;
}

// Serves three statements, told apart by code; any code other than append or show is handled as a
// pause.
const char* executeProgressStatement(ScriptContext& context, const char* position, int code) {
    ScriptProgressRequest request;
    if (code == kScriptAppendprogress) {
        request.step = ScriptProgressStep::append;
        // Append takes a single text up to ";", so commas are part of it. It counts as given even
        // when empty.
        position = readExpandedArgument(context, position, ";", request.text);
        if (position == nullptr)
            return nullptr;
        request.hasText = true;
        return updateProgress(context, request, "Progess Dialog") ? position : nullptr;
    }
    const bool pause = code != kScriptShowprogress;
    position = readProgressArguments(context, position, request,
                                     pause ? "Missing ';' for pauseprogress"
                                           : "Missing ';' for showprogress");
    if (position == nullptr)
        return nullptr;
    // Showing leaves request.step at its default and, unlike pausing, doesn't cut the title.
    if (!pause)
        return updateProgress(context, request, "") ? position : nullptr;
    request.step = ScriptProgressStep::pause;
    request.title.resize(std::min(request.title.size(), kMaxTitleArgument));
    return updateProgress(context, request, request.title) ? position : nullptr;
}
