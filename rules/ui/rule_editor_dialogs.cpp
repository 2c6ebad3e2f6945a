/*
 * Runs the small modal editors that change one rule, choose what a new one is, and name a
 * category. The base class turns OK into a call of accept() and ends the dialog with 1 only when
 * that returns true, so refused input stays on screen to be corrected. Each editor prepares its
 * controls in onInitDialog and reads them back in accept(). EditRule hands the values on to the
 * rule it holds by reference, while the other two keep their result in the dialog object for the
 * caller to fetch after doModal.
 */
#include "rules/ui/rule_editor_dialogs.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/ui/file_name_question.h"
#include "resources/resource.h"
#include "rules/rule_editing.h"
#include "rules/rule_set_choice.h"
#include "rules/selection_rule.h"
#include "sheet/game_systems.h"

#include <commdlg.h>

#include <algorithm>

namespace {

constexpr int kEditRuleHelp = 209;
constexpr int kNewRuleHelp = 210;
constexpr int kNewCategoryHelp = 212;
constexpr int kMaxCategoryField = 32;
// Not a rule type: NewRuleDialog::accept compares the chosen text with it to send the caller on to
// the category dialog.
constexpr const char* kCategoryTypeName = "Category";

// Reads the selected entry by its text, so callers don't depend on the order of the box. Empty
// when nothing is selected.
std::string comboText(HWND box) {
    const LRESULT index = SendMessageA(box, CB_GETCURSEL, 0, 0);
    const LRESULT length = index < 0 ? -1 : SendMessageA(box, CB_GETLBTEXTLEN, index, 0);
    if (length < 0)
        return {};
    // CB_GETLBTEXT also writes a terminating null that the length leaves out: "Category" has
    // length 8, needs 9 bytes and is cut back to 8.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The types a new rule can have, and "Category" for a new category.
const char* const kNewRuleTypes[] = {
    kSuppressCategoryRuleType,    kExpressionRuleType,
    kSuppressItemRuleType,        kSuppressItemPrefixRuleType,
    kSuppressDatasheetIdRuleType, kSuppressSublistRuleType,
    kRulesListRuleType,           kCategoryTypeName,
    kRequirementRuleType,
};

} // namespace

// A refused OK still returns TRUE, because the command was handled. Only ids other than OK and
// Cancel are reported as unhandled.
BOOL RuleEditorDialog::onCommand(int id, WPARAM, LPARAM) {
    if (id == IDCANCEL)
        end(2);
    else if (id != IDOK)
        return FALSE;
    else if (accept())
        end(1);
    return TRUE;
}

// The game system and the rule are kept by reference and must outlive the dialog.
EditRuleDialog::EditRuleDialog(GameSystemRecord& gameSystem, std::string ruleSet,
                               SelectionRule& rule, HWND owner)
    : RuleEditorDialog("EditRule", owner, kEditRuleHelp), gameSystem_(gameSystem),
      ruleSet_(std::move(ruleSet)), rule_(rule) {}

BOOL EditRuleDialog::onInitDialog() {
    // The fields are those of the rule under this rule set, and accept() stores them under the
    // same one. Type and file are only shown, never read back.
    const RuleFields fields = ruleFieldsOf(rule_, ruleSet_);
    setItemText(IDC_EDITRULE_TYPE, std::string(rule_.typeName()));
    setItemText(IDC_EDITRULE_FILE, ruleLocationText(rule_));
    setItemText(IDC_EDITRULE_NAME, fields.name);
    setItemText(IDC_EDITRULE_VALUE, fields.value);
    setItemText(IDC_EDITRULE_DESCRIPTION, fields.description);
    setCheck(IDC_EDITRULE_NOT, fields.negated ? BST_CHECKED : BST_UNCHECKED);
    setCheck(IDC_EDITRULE_DUPLICATES, fields.duplicatesOnly ? BST_CHECKED : BST_UNCHECKED);
    setCheck(IDC_EDITRULE_ACTIVE, fields.activeByDefault ? BST_CHECKED : BST_UNCHECKED);
    setItemText(IDC_EDITRULE_RULE_SET, ruleSet_.empty() ? kNoRuleSetEntry : ruleSet_);
    centerDialog();
    return TRUE;
}

bool EditRuleDialog::accept() {
    RuleFields fields;
    getItemText(IDC_EDITRULE_NAME, fields.name);
    getItemText(IDC_EDITRULE_VALUE, fields.value);
    getItemText(IDC_EDITRULE_DESCRIPTION, fields.description);
    fields.negated = getCheck(IDC_EDITRULE_NOT) == BST_CHECKED;
    fields.duplicatesOnly = getCheck(IDC_EDITRULE_DUPLICATES) == BST_CHECKED;
    fields.activeByDefault = getCheck(IDC_EDITRULE_ACTIVE) == BST_CHECKED;
    return applyRuleFields(gameSystem_, rule_, ruleSet_, fields);
}

NewRuleDialog::NewRuleDialog(HWND owner, GameSystemRecord& gameSystem)
    : RuleEditorDialog("NewRule", owner, kNewRuleHelp), gameSystem_(gameSystem) {}

// Defined here because the header only forward-declares SelectionRule, and destroying the
// unique_ptr needs the complete type.
NewRuleDialog::~NewRuleDialog() = default;

// Hands over ownership, so a second call gives null, as does a call when a category was wanted.
std::unique_ptr<SelectionRule> NewRuleDialog::takeRule() {
    return std::move(rule_);
}

BOOL NewRuleDialog::onInitDialog() {
    HWND categories = getItem(IDC_NEWRULE_CATEGORY);
    SendMessageA(categories, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNoCategoryText));
    for (const DataSheetCategory& category : gameSystem_.categories)
        SendMessageA(categories, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.name.c_str()));
    // "(None)" is found by its text: the box is sorted.
    SendMessageA(categories, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(kNoCategoryText));
    HWND types = getItem(IDC_NEWRULE_TYPE);
    for (const char* type : kNewRuleTypes)
        SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    // Selects whichever type the box lists first.
    SendMessageA(types, CB_SETCURSEL, 0, 0);
    setItemText(IDC_NEWRULE_FILE, defaultRuleFileName(gameSystem_));
    centerDialog();
    return TRUE;
}

bool NewRuleDialog::accept() {
    const std::string type = comboText(getItem(IDC_NEWRULE_TYPE));
    // A category needs neither file nor category from this dialog, so those controls are not read.
    if (equalTextNoCase(type, kCategoryTypeName)) {
        kind_ = kCategoryWanted;
        return true;
    }
    std::string category = comboText(getItem(IDC_NEWRULE_CATEGORY));
    // The rule code gets an empty name for "no category", not the text shown in the box.
    if (category == kNoCategoryText)
        category.clear();
    std::string file;
    getItemText(IDC_NEWRULE_FILE, file);
    rule_ = createNewRule(gameSystem_, type, category, trimWhiteSpace(file));
    if (!rule_)
        return false;
    // Set only after the rule exists, so kRuleCreated means that takeRule() has one to give.
    kind_ = kRuleCreated;
    return true;
}

BOOL NewRuleDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    // Browse is taken before the base class, which would report it as unhandled.
    if (id != IDC_NEWRULE_BROWSE)
        return RuleEditorDialog::onCommand(id, wParam, lParam);
    std::string file;
    getItemText(IDC_NEWRULE_FILE, file);
    if (browseRuleFile(window_, file))
        setItemText(IDC_NEWRULE_FILE, file);
    return TRUE;
}

NewCategoryDialog::NewCategoryDialog(HWND owner)
    : RuleEditorDialog("NewCategory", owner, kNewCategoryHelp) {}

BOOL NewCategoryDialog::onInitDialog() {
    SendMessageA(getItem(IDC_NEWCATEGORY_NAME), EM_LIMITTEXT, kMaxCategoryField, 0);
    centerDialog();
    return TRUE;
}

bool NewCategoryDialog::accept() {
    std::string name;
    getItemText(IDC_NEWCATEGORY_NAME, name);
    // Trimmed before the check, so the name checked is the one stored: "  Armor " becomes "Armor",
    // and blanks alone count as empty.
    name = trimWhiteSpace(name);
    if (name.empty() || !checkNewCategoryName(name))
        return false;
    name_ = std::move(name);
    return true;
}

bool browseRuleFile(HWND owner, std::string& fileName) {
    const std::string& directory = shellDirectories().source;
    // The filter is a label and a pattern, each ended by a null; the literal's own terminator adds
    // the second null that closes the list.
    const FileNameAnswer answer = askFileNameToOpen({.owner = owner,
                                                     .filter = "Rule File\0*.rules\0",
                                                     .caption = "Select Rule File",
                                                     .defaultExtension = "rules",
                                                     .initialDirectory = directory.c_str(),
                                                     .flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR},
                                                    fileName);
    // No choice with error 0 is a plain cancel and stays silent; only a real error is reported.
    // Either way fileName is not replaced here.
    if (!answer.chosen) {
        if (answer.error)
            showMessage("Can't get file names (error %ld)", static_cast<long>(answer.error));
        return false;
    }
    if (answer.fileOffset >= MAX_PATH) {
        showMessage("Illegal file name.");
        return false;
    }
    // fileOffset is where the name starts: for "C:\src\my.rules" it is 7, which leaves "my.rules".
    // The minimum keeps substr from throwing when the offset lies beyond the path; the name is
    // then empty.
    fileName = answer.path.substr(std::min<std::size_t>(answer.fileOffset, answer.path.size()));
    return true;
}
