#pragma once
// Script dialogs: the description a "dialog" statement (or the game-system
// preferences) builds, control by control, and what the dialog window asks
// of it: the values to show, the entries of its lists, and the storing of
// what the user entered back into the script's variables. The window itself
// is above this library (ScriptWindows::runScriptDialog).

#include "expr/expr_value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ExprSymbol;
struct ScriptContext;
struct SymbolTable;

enum ScriptControlFlag : unsigned {
    kScriptControlDefault = 1,     // the default push button
    kScriptControlMultiSelect = 2, // a list box bound to an array
    kScriptControlSameRow = 4,     // keepnext: the next control continues the row
    kScriptControlReadOnly = 8,
};

// A script describes its dialog: these bounds keep a hostile one from
// building a window the system cannot make.
constexpr std::size_t kMaxScriptControls = 200;
constexpr std::size_t kMaxScriptControlEntries = 5000;
constexpr int kMaxScriptDialogExtent = 4000;

struct ScriptControlEntry {
    std::string text;
    int32_t value = 0; // combo boxes only
};

struct ScriptControl {
    void* window = nullptr; // the created control, owned by the dialog window
    int kind = 0;           // the script keyword code of the control
    unsigned flags = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int requestedWidth = 0, requestedHeight = 0; // 0: automatic
    // The bound variable; a match box's names array.
    std::string variable;
    // A check box's or button's label, a prompt, a text control's text.
    std::string label;
    // The initial value without a symbol table, a button's value expression,
    // a match box's values array.
    std::string extra;
    std::vector<ScriptControlEntry> entries;

    bool hasFlag(unsigned flag) const { return (flags & flag) != 0; }
};

struct ScriptDialog {
    std::string title;
    SymbolTable* table = nullptr; // not owned; none: values stay in extra
    std::string resultVariable;
    std::string helpFile;
    std::vector<ScriptControl> controls;
    bool cancelled = false;
    std::string helpKeyword;
    int width = 0, height = 0; // requested; 0 for automatic
};

// Variables by name: a running call's locals first, then the table.
// getScriptVariableValue is false when there is no such variable.
bool getScriptVariableValue(SymbolTable& table, const std::string& name, ExprValue& value);
// Defines the variable (empty) when missing; 1, or 0 after a script error.
int setScriptVariable(SymbolTable& table, const std::string& name, const ExprValue& value);
int setScriptVariableInt(SymbolTable& table, const std::string& name, int32_t value);

// The array a name stands for: an array symbol, or a variable holding an
// array reference; none otherwise.
ExprSymbol* scriptArrayNamed(SymbolTable& table, const std::string& name);

// The entry texts of a list control, with each "$$name" replaced by that
// variable's value or by every element of the array it names. False after
// a script error (a name not defined).
bool expandDialogEntries(const ScriptDialog& dialog, const ScriptControl& control,
                         std::vector<std::string>& texts);

// What a control shows at first: its variable's value as text (empty when
// undefined), or its extra text without a symbol table.
std::string initialControlText(const ScriptDialog& dialog, const ScriptControl& control);
// Whether a check box starts checked.
bool initialControlChecked(const ScriptDialog& dialog, const ScriptControl& control);
// The texts a multiple-selection list box starts with selected.
std::vector<std::string> initialSelectedTexts(const ScriptDialog& dialog,
                                              const ScriptControl& control);

// The kinds whose entries are listed: combo boxes, list boxes, trees.
bool isScriptListControl(int kind);

// What a button's value expression asks for.
enum class ScriptButtonRole { ok, cancel, help, value };
ScriptButtonRole scriptButtonRole(const ScriptDialog& dialog, const ScriptControl& control);

// What the window read from one control.
struct ScriptControlReading {
    bool checked = false;
    int selected = -1;                      // the selected entry, -1 for none
    int32_t value = 0;                      // a combo box's selected entry's value
    std::string text;                       // a field's or the selected entry's text
    std::vector<std::string> selectedTexts; // a multiple-selection list box
};

// Stores one control's reading in its variable (or its extra text without a
// table). 1, or 0 after a message: a number field whose expression fails
// shows "Illegal numerical value: %s".
int storeScriptControlValue(ScriptDialog& dialog, ScriptControl& control,
                            const ScriptControlReading& reading);

// OK: the result variable becomes 1. Cancel: the mark is set and the result
// variable becomes 0. A script button: its expression's value, or 0 when it
// does not evaluate. 1, or 0 after a script error.
int setDialogResult(ScriptDialog& dialog, const ExprValue& value);
// The value a script button gives the result variable; false when its
// expression does not evaluate.
bool scriptButtonValue(const ScriptDialog& dialog, const ScriptControl& control, ExprValue& value);

// x positions of a run of buttons across the width: all get the widest
// width when they fit; several spread from 8 with equal gaps, one centred.
void layoutButtonRun(std::vector<int>& widths, int width, std::vector<int>& xs);

// The statement: "dialog name, title; controls end" (after the keyword).
const char* executeDialog(ScriptContext& context, const char* position);
