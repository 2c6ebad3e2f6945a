#pragma once
// The Edit Requirement dialog as plain data: which form of term it edits
// (its mode), which controls each form enables, when OK may be pressed, and
// how the fields become a term and back.

#include "rules/requirement_term.h"

#include <span>
#include <string>
#include <vector>

enum RequirementEditorMode : int {
    kEditExpression = 1,
    kEditItem = 2,
    kEditCount = 4,
    kEditCategoryCount = 8,
    kEditCategories = 16,
    kEditItemValue = 32,
    kEditCategoryCountValue = 64,
    kEditCountValue = 128,
    kEditCategoriesValue = 256,
    kEditItemOption = 512,
    kEditItemOptionValue = 1024,
};

enum RequirementEditorControl : int {
    kEditorExpression = 102,
    kEditorItem = 104,
    kEditorWindow = 105,
    kEditorMessage = 106,
    kEditorCount = 107,
    kEditorBrowse = 110,
    kEditorCategory = 111,
    kEditorCategoryNumber = 112,
    kEditorWindowLabel = 113,
    kEditorExpressionForm = 120,
    kEditorItemForm = 121,
    kEditorCountForm = 122,
    kEditorInList = 130,
    kEditorInCategory = 131,
    kEditorOfCategories = 132,
    kEditorOperator = 148,
    kEditorValue = 149,
    kEditorValueBox = 150,
    kEditorOptionBox = 151,
    kEditorOption = 152,
    kEditorSingleItem = 153,
};

// The controls a form enables; every other field control is greyed.
std::span<const int> requirementEditorControls(int mode);

// Every control that some form enables.
std::span<const int> allRequirementEditorControls();

// What the dialog's controls hold.
struct RequirementEditorFields {
    int form = kEditorItemForm;    // the ticked one of the three form buttons
    int countForm = kEditorInList; // the ticked one of the three count buttons
    bool option = false;           // "&Option:"
    bool value = false;            // "&Value"
    bool singleItem = false;
    int op = kReqNoOperator; // none selected
    std::string expression;
    std::string item;
    std::string optionName;
    std::string count;
    std::string category;
    std::string categories;
    std::string valueText;
    std::string window;
    std::string message;
};

// The mode the ticked buttons select.
int requirementEditorMode(const RequirementEditorFields& fields);

// Whether OK may be pressed. A count form needs a window; while a combo box
// is changing its selection its text is not there yet, so a selection just
// made counts as one.
bool requirementEditorComplete(const RequirementEditorFields& fields, bool comboJustSelected);

// The fields for a term. The window is the first of the names that begins
// with the term's list (without case), else the list itself; a term without
// a list proposes the current window, if any.
RequirementEditorFields requirementEditorFields(const RequirementTerm& term,
                                                const std::vector<std::string>& windows,
                                                int currentWindow);

struct RequirementEditorError {
    std::string caption; // empty: the message box's usual caption
    std::string text;
};

// Whether the fields make a term: false with the message when a number or
// the operator is missing.
bool checkRequirementEditorFields(const RequirementEditorFields& fields,
                                  RequirementEditorError& error);

// Whether the fields compare the item with a value.
bool requirementEditorHasValue(const RequirementEditorFields& fields);

// The comparison value for the item in the sheet's table; without a sheet
// (a data sheet's item) integer 0, the text being what counts. False with
// the expression language's error text when it does not evaluate.
bool evaluateRequirementEditorValue(CharacterSheet* sheet, ItemRecord* item,
                                    const std::string& text, ExprValue& value, std::string& error);

// Writes the fields into the term, with value as the comparison's value.
// False, the term unchanged, when checkRequirementEditorFields refuses
// them. The window "(Current)" stands for the item's own list and is stored
// as no list.
bool storeRequirementEditorFields(const RequirementEditorFields& fields, const ExprValue& value,
                                  RequirementTerm& term, RequirementEditorError& error);
