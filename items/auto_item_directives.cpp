// The directives of an automatic-items text, one handler each.

#include "core/confined_paths.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "items/auto_item_run.h"
#include "items/auto_items.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_list_lines.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Null until setAutoItemDataSheetLoader is called; ?datasheet then reports an internal error
// instead of loading.
AutoItemDataSheetLoader dataSheetLoader = nullptr;

// Depth of nested ?open, not the number of ?open directives in a text, since ?close frees a place.
constexpr std::size_t kMaxOpenSublists = 10;

void failedOpen() {
    showMessage("Error with ?open/close in autoitems");
}

// Puts the last added or reused item on the stack of open sublists. addAutomaticItem links new
// items under the top of that stack, so what gets there must be a sublist.
int openLastAdded(AutoItemRun& run) {
    if (!run.lastAdded) {
        showMessage("?open error: No item added.");
        failedOpen();
        return 0;
    }
    const std::string name = textOrEmpty(run.lastAdded->name);
    if (!run.lastAdded->isSublist()) {
        showMessage("?open error: Last item added was not sublist: %s.", name.c_str());
        failedOpen();
        return 0;
    }
    // Tested before the push, so ten sublists can be open at once and the eleventh ?open fails.
    if (run.openSublists.size() >= kMaxOpenSublists) {
        showMessage("?open overflow on %s.", name.c_str());
        failedOpen();
        return 0;
    }
    run.openSublists.push_back(run.lastAdded);
    return 1;
}

// ?if and ?elseif: the section is active when the expression is true.
int decide(AutoItemRun& run, const std::string& expression) {
    ExprValue value;
    // Evaluated against the sheet's symbols with no current item. On an error the decision state
    // stays as it was and the directive returns 0.
    if (evaluateForItem(run.sheet.symbols.get(), nullptr, nullptr, expression, value) < 0) {
        showExprError(expression.c_str());
        return 0;
    }
    forceInteger(value);
    run.insideIf = true;
    run.active = value.integer() != 0;
    // Remembered for the sections that follow. With ?if false, ?elseif true and ?else, the second
    // sets this to true, and ?else then turns inactive.
    run.branchTaken = run.active;
    return 1;
}

// ?else and ?endif need an ?if before them.
bool outsideDecision(const AutoItemRun& run, const char* keyword) {
    if (run.insideIf)
        return false;
    showMessageCaption(nullptr, "Error", kMessageStop,
                       "?%s found without ?if in automatic item: %s", keyword,
                       textOrEmpty(run.parent.name).c_str());
    return true;
}

int switchToElse(AutoItemRun& run) {
    if (outsideDecision(run, "else"))
        return 0;
    // Read before it is set on the next line. Setting it afterwards keeps a further ?else or
    // ?elseif of the same decision inactive.
    run.active = !run.branchTaken;
    run.branchTaken = true;
    return 1;
}

int endDecision(AutoItemRun& run) {
    if (outsideDecision(run, "endif"))
        return 0;
    run.insideIf = false;
    // What follows ?endif runs whichever section was taken. branchTaken keeps its old value until
    // the next ?if decides anew.
    run.active = true;
    return 1;
}

// Takes back what earlier directives have set up. The open sublists, the ?if state, the count of
// inserted items and the cancelled mark are not touched, so an ?open from before still holds.
void clearRun(AutoItemRun& run) {
    run.random = false;
    run.randomCount = 0;
    run.adjustments.clear();
    run.categories.clear();
    run.selectionExpression.clear();
    run.defaultItem.clear();
    run.sourceCategory.clear();
    run.targetList = nullptr;
    run.targetListBox = nullptr;
    run.options.clear();
    run.itemRefOptions.clear();
    run.lastAdded = nullptr;
    run.currentOption = -1;
    run.useDefault = false;
    run.allowDuplicate = false;
    run.checkRequirements = false;
    run.noRequirements = false;
    // Goes back to the parent's own setting, not to a fixed value, as ?charge and ?nocharge may
    // have changed it.
    run.charge = run.parent.hasFlag(kItemAutoChargeCost);
    run.active = true;
}

void clearOptions(AutoItemRun& run) {
    std::erase_if(run.options, [](const PendingOption& option) { return !option.keep; });
    // Erasing shifts the indexes, so the current option is forgotten and ?qualifier has no effect
    // until another option is given.
    run.currentOption = -1;
}

// Takes out the first option with this label, ignoring case. After two ?dupopt with the same
// label, one ?rmopt leaves the second in place.
void removeOptionByLabel(AutoItemRun& run, const std::string& label) {
    auto found = std::find_if(run.options.begin(), run.options.end(), [&](const PendingOption& o) {
        return equalTextNoCase(o.label, label);
    });
    if (found == run.options.end())
        return;
    run.options.erase(found);
    run.currentOption = -1;
}

int setTargetList(AutoItemRun& run, const std::string& name) {
    // A name of kListNameSize characters or more is not looked up and counts as not found. The
    // former target list stays set then.
    SheetListRecord* list =
        name.size() < kListNameSize ? findListByName(&run.sheet, name) : nullptr;
    if (!list) {
        showMessage("Target list '%s' referenced in autoitems list not found", name.c_str());
        return 0;
    }
    run.targetList = list;
    // Items go where the list's window shows them, when it is open.
    run.targetListBox =
        list->firstItem ? listBoxUnlessRefilling(list->firstItem->listBox) : nullptr;
    return 1;
}

int setSourceCategory(AutoItemRun& run, const std::string& name) {
    // The game system is tested before it is dereferenced. The name is stored once the category is
    // known to exist, so a wrong one leaves the former source category in force.
    if (name.size() > kMaxCategoryName || !run.sheet.gameSystem ||
        !findGameSystemCategory(*run.sheet.gameSystem, name, true)) {
        showMessage("Source category '%s' does not exist (%s)", name.c_str(),
                    textOrEmpty(run.parent.name).c_str());
        return 0;
    }
    run.sourceCategory = name;
    return 1;
}

int loadNamedDataSheet(AutoItemRun& run, const std::string& name) {
    // A refused name has already been reported and does not stop the run, hence 1.
    if (!acceptAutoItemDataSheetName(run.sheet, name, textOrEmpty(run.parent.name)))
        return 1;
    if (!dataSheetLoader)
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Autoitem", __LINE__);
    else
        dataSheetLoader(run.sheet, name);
    // Whether it loaded does not matter: the entries that need it report.
    return 1;
}

void setRepeatCount(AutoItemRun& run, const std::string& count) {
    run.random = true;
    // Text that is no number gives 0 and is raised to 1, as is "-3". The count must be above 0,
    // because pickRandomItem takes that as the sign of repeated picks and applies the sheet's
    // rules to them.
    run.randomCount = std::clamp(std::atoi(count.c_str()), 1, kMaxAutoItemsPerAdd);
}

// Applies to the option that was added or replaced last. Without one, as after ?clearopt, the
// qualifier is dropped.
void setQualifier(AutoItemRun& run, const std::string& qualifier) {
    if (run.currentOption >= 0)
        run.options[static_cast<std::size_t>(run.currentOption)].qualifier = qualifier;
}

// These four must run even in an inactive section, or nothing could make the run active again.
bool isConditional(AutoDirective directive) {
    return directive == kAutoIf || directive == kAutoElseIf || directive == kAutoElse ||
           directive == kAutoEndif;
}

} // namespace

// One loader serves all runs, and a later call replaces it.
void setAutoItemDataSheetLoader(AutoItemDataSheetLoader loader) {
    dataSheetLoader = loader;
}

// Takes a bare file name that confineDocumentPath accepts for the data directories; otherwise
// tells the user which item named it and returns false.
bool acceptAutoItemDataSheetName(const CharacterSheet& /*sheet*/, const std::string& name,
                                 const std::string& parentName) {
    const ShellDirectories& directories = shellDirectories();
    // A name with a directory part differs from its file name part, so "sub/rules" is refused. "."
    // and ".." would pass that comparison and need their own tests, and so does a colon, as in
    // "c:rules".
    const bool plainName = !name.empty() && fileNamePart(name) == name && name != "." &&
                           name != ".." && name.find(':') == std::string::npos;
    if (plainName &&
        confineDocumentPath(name, directories.source, {directories.source, directories.program}))
        return true;
    showMessage("The data sheet '%s' named in the automatic items of %s is not a file of the data "
                "directory.",
                name.c_str(), parentName.c_str());
    return false;
}

// Returns 0 when the directive failed and 1 otherwise, also for one skipped in an inactive
// section.
int runAutoItemDirective(AutoItemRun& run, const AutoItemStep& step) {
    if (!run.active && !isConditional(step.directive))
        return 1;
    const std::string& text = step.text;
    switch (step.directive) {
    case kAutoRand:
        // Leaves the count alone: it is 0 for a single pick, unless an ?nrand came before.
        run.random = true;
        return 1;
    case kAutoClear:
        clearRun(run);
        return 1;
    case kAutoClearOpt:
        clearOptions(run);
        return 1;
    case kAutoElse:
        return switchToElse(run);
    case kAutoEndif:
        return endDecision(run);
    case kAutoCharge:
        run.charge = true;
        return 1;
    case kAutoNoCharge:
        run.charge = false;
        return 1;
    case kAutoZRef:
        // Drops the item references; the pending options stay.
        run.itemRefOptions.clear();
        return 1;
    case kAutoElseIf:
        // Once a section was taken, the expression is not evaluated at all, so an error in it is
        // not reported either.
        if (run.branchTaken) {
            run.active = false;
            return 1;
        }
        return decide(run, text);
    case kAutoIf:
        return decide(run, text);
    case kAutoAdj:
        appendSeparatedText(run.adjustments, text);
        return 1;
    case kAutoOpt:
        addPendingOption(run, text, false, false);
        return 1;
    case kAutoDupOpt:
        // The two flags are "duplicate" and "keep": a duplicate is added even if the item has the
        // option, and a kept one survives ?clearopt.
        addPendingOption(run, text, true, false);
        return 1;
    case kAutoNcOpt:
        addPendingOption(run, text, false, true);
        return 1;
    case kAutoItemRef:
        return addItemRefOption(run, text);
    case kAutoList:
        return setTargetList(run, text);
    case kAutoCat:
        return setSourceCategory(run, text);
    case kAutoChoose:
        // The two flags are "unique" and "show cost". ?uchoose leaves out what the target list
        // already has, and ?cchoose does that and shows costs too.
        return runChooseDirective(run, text, false, false);
    case kAutoUChoose:
        return runChooseDirective(run, text, true, false);
    case kAutoCChoose:
        return runChooseDirective(run, text, true, true);
    case kAutoOpen:
        return openLastAdded(run);
    case kAutoClose:
        // A ?close with nothing open is ignored.
        if (!run.openSublists.empty())
            run.openSublists.pop_back();
        return 1;
    case kAutoAddCat:
        appendSeparatedText(run.categories, text);
        return 1;
    case kAutoDefault:
        run.useDefault = true;
        return 1;
    case kAutoDataSheet:
        return loadNamedDataSheet(run, text);
    case kAutoSelExp:
        run.selectionExpression = text;
        return 1;
    case kAutoSelOptVal:
        return selectPendingOptionValue(run, text);
    case kAutoAllowDup:
        // Holds for one entry: resolveAutoItemEntry clears it as it reads it.
        run.allowDuplicate = true;
        return 1;
    case kAutoRmOpt:
        removeOptionByLabel(run, trimWhiteSpace(text));
        return 1;
    case kAutoSetVal:
        return runSetValueDirective(run, text);
    case kAutoDefItem:
        run.defaultItem = text;
        return 1;
    case kAutoNRand:
        setRepeatCount(run, text);
        return 1;
    case kAutoQualifier:
        setQualifier(run, text);
        return 1;
    case kAutoCheckReq:
        run.checkRequirements = true;
        return 1;
    case kAutoNoReq:
        run.noRequirements = true;
        return 1;
    }
    return 1;
}
