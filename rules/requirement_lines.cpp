/*
 * Builds and refreshes the dialog lines that show which of an item's requirements hold.
 * fillRequirementLines starts from an empty result, adds the exclusion, insert and level notes,
 * then parses the text term by term; addLine writes a line and hands a failing term or a note to
 * the chain, which owns it. Terms that hold leave just their text behind, so the functions that
 * walk the chain do not see them. retestRequirementLines updates flags and lines of that chain in
 * place, and canSatisfyLine and nextLineToSatisfy read those flags, so they follow a fill or a
 * retest.
 */
#include "rules/requirement_lines.h"

#include "expr/evaluation_bounds.h"
#include "expr/expr_eval.h"
#include "rules/requirement_evaluation.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_checks.h"

namespace {

// The first tab ends the mark. requirementLineBody cuts there, so both prefixes must keep exactly
// one tab, at their end.
constexpr const char* kFailingPrefix = "*\t";
constexpr const char* kHoldingPrefix = "\t";

// Writes what a line shows of a term; the values kept as text show as
// written.
struct TermDescriber {
    RequirementValues values;

    std::string valueDescription(const RequirementTerm& term) const {
        if (values == RequirementValues::keepText)
            return term.valueText;
        std::string text;
        formatValueToString(term.value, text);
        return text;
    }

    // The result starts with a space so that callers can append it directly; a term without an
    // operator adds nothing.
    std::string comparison(const RequirementTerm& term) const {
        if (term.op == kReqNoOperator)
            return {};
        return std::string(" ") + requirementOperatorText(term.op) + " " + valueDescription(term);
    }

    static std::string listAndItem(const RequirementTerm& term) {
        return term.list.empty() ? term.item : term.list + ": " + term.item;
    }

    // A negated count is worded as the largest number still allowed, one less than the count. With
    // category "Fire" and list "Spells", a negated 3 gives "No more than 2 Fire Spells" and a
    // negated 1 gives "No Fire Spells".
    static std::string countOfCategory(const RequirementTerm& term) {
        const std::string tail = term.category + " " + term.list;
        if (!term.isNegated())
            return std::to_string(term.count) + " " + tail;
        if (term.count == 1)
            return "No " + tail;
        return "No more than " + std::to_string(term.count - 1) + " " + tail;
    }

    // The parenthesis opened before the option name is closed after the comparison, so the
    // comparison reads as part of the option. List "Skills", item "Riding", option "Bareback", the
    // first-instance flag and no operator give "Skills: *Riding (Option: Bareback)".
    std::string itemOption(const RequirementTerm& term) const {
        std::string text = term.list.empty() ? std::string() : term.list + ": ";
        text += (term.flags & kReqFirstInstance) ? "*" : "";
        text += term.item + " (Option: " + term.option;
        return text + comparison(term) + ")";
    }

    std::string kindDescription(const RequirementTerm& term) const {
        switch (term.kind) {
        case kReqExpression:
            return term.item;
        case kReqItem:
            return listAndItem(term);
        case kReqItemValue:
            return listAndItem(term) + comparison(term);
        case kReqCount:
            return std::to_string(term.count) + " " + term.list + comparison(term);
        case kReqCategoryCount:
            return countOfCategory(term) + comparison(term);
        case kReqCategories:
            return std::to_string(term.count) + " item(s) in " + std::to_string(term.categories) +
                   " categories in " + term.list + comparison(term);
        case kReqExcludedBy:
            return term.list + ":" + term.item + " excludes this item.";
        case kReqItemOption:
            return itemOption(term);
        default:
            return term.message;
        }
    }
};

// The message must not be empty, since its first character is read; describeRequirementTerm tests
// that first. A failed parse, or a result that is not a string, falls back to the message as
// written, "$" included.
std::string messageDescription(const RequirementTerm& term, CharacterSheet* sheet) {
    if (term.message.front() != '$' || sheet == nullptr)
        return term.message;
    ExprValue value;
    if (parseExp(sheet->symbols.get(), term.message.substr(1), value) == 0 && value.isString())
        return value.string();
    return term.message;
}

void markLine(RequirementLine& line, bool failing, const std::string& description) {
    line.text = (failing ? kFailingPrefix : kHoldingPrefix) + description;
}

// Adds a line; a term given goes into the chain with it.
void addLine(RequirementLines& out, bool failing, const std::string& description, int mark,
             std::unique_ptr<RequirementTerm> term = nullptr) {
    RequirementLine line;
    markLine(line, failing, description);
    line.mark = mark;
    if (term) {
        // Taken before the line is appended, so the current size is the index the line will get.
        term->line = static_cast<int32_t>(out.lines.size());
        if (failing)
            term->flags &= ~kReqSatisfied;
        else
            term->flags |= kReqSatisfied;
        // The pointer stays good when the chain grows, because the vector moves the owning
        // pointers and not the terms.
        line.term = term.get();
        out.chain.push_back(std::move(term));
    }
    out.lines.push_back(std::move(line));
}

std::unique_ptr<RequirementTerm> noteTerm(int32_t kind, std::string message) {
    auto term = std::make_unique<RequirementTerm>();
    term->kind = kind;
    term->message = std::move(message);
    return term;
}

void addExclusionLine(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                      RequirementLines& out) {
    ItemRecord* excluding = findExcludingItem(sheet, list, item);
    if (excluding == nullptr)
        return;
    auto term = std::make_unique<RequirementTerm>();
    term->kind = kReqExcludedBy;
    const SheetListRecord* excludingList = getItemList(*excluding);
    term->list = excludingList ? excludingList->name : std::string();
    term->item = textOrEmpty(excluding->name);
    // Made before the call: among the call's arguments, the move of the term could come first and
    // leave a null pointer to read.
    const std::string description =
        TermDescriber{RequirementValues::evaluate}.kindDescription(*term);
    addLine(out, true, description, kLineExcludedBy, std::move(term));
}

// False when the check could not be evaluated: the filling ends there.
bool addLevelCheckLine(ItemRecord& item, RequirementLines& out) {
    const std::string_view level =
        item.levelText ? std::string_view(*item.levelText) : std::string_view();
    std::string message;
    const int result = checkItemValue(*item.sheet, item, level, &message);
    // A result of -1 ends the whole filling, 1 adds no line, and anything else is a refusal. The
    // refusal's text comes from the check itself, then from the item's check message, then from
    // the fixed sentence.
    if (result == -1)
        return false;
    if (result == 1)
        return true;
    if (message.empty())
        message = getItemCheckMessage(item, level).value_or("The value is not allowed.");
    addLine(out, true, message, kLineNote, noteTerm(kReqNote, message));
    return true;
}

// Parses one term per pass, each parse returning where the next one starts. A syntax error gives 0
// and leaves the lines added so far in out.
int addTermLines(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item, const char* text,
                 RequirementLines& out) {
    while (*text != '\0') {
        auto term = std::make_unique<RequirementTerm>();
        text = parseRequirementTerm(sheet, &item, text, *term);
        if (text == nullptr)
            return 0;
        const bool holds = requirementTermSatisfied(*term, sheet, list, &item);
        // Nothing follows the last term, so a connector at the very end of the text adds no
        // separator line.
        const int32_t connector = *text == '\0' ? kReqEnd : term->connector;
        const std::string description = describeRequirementTerm(*term, sheet);
        // A term that holds is dropped once its line is written; a failing one goes into the chain
        // to be tested again.
        if (holds)
            addLine(out, false, description, kLineHolds);
        else
            addLine(out, true, description, kLineHolds, std::move(term));
        if (connector == kReqOr)
            addLine(out, false, "--- OR ---", kLineOr);
        else if (connector == kReqThen)
            addLine(out, false, "--- THEN ---", kLineThen);
    }
    return 1;
}

// These terms carry a finding of the fill and no condition to evaluate, so a retest leaves their
// flag as it is.
bool isDisplayOnly(const RequirementTerm& term) {
    return term.kind == kReqExcludedBy || term.kind == kReqNote;
}

} // namespace

std::string describeRequirementTerm(const RequirementTerm& term, CharacterSheet* sheet,
                                    RequirementValues values) {
    if (!term.message.empty())
        return messageDescription(term, sheet);
    // A category count words its own negation, so "NOT " in front would negate it twice.
    const bool notPrefix = term.isNegated() && term.kind != kReqCategoryCount;
    return (notPrefix ? "NOT " : "") + TermDescriber{values}.kindDescription(term);
}

int fillRequirementLines(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                         bool checkExclusion, const char* text, RequirementLines& out) {
    // The lines of one item are one check: given up, it is reported once.
    EvaluationScope evaluation;
    // Lines point into the chain, so both are emptied together before anything is added.
    out = {};
    if (checkExclusion && sheet)
        addExclusionLine(*sheet, list, item, out);
    if (item.hasFlag2(kItem2CheckOnInsert)) {
        const std::string note = "Requirements checked only when item first added.";
        addLine(out, false, note, kLineNote, noteTerm(kReqNote, note));
    }
    // A level check that could not be evaluated stops before the terms and still returns 1, since
    // 0 stands for a syntax error.
    if (item.sheet && !addLevelCheckLine(item, out))
        return 1;
    if (text == nullptr)
        text = item.requirement ? item.requirement->c_str() : "";
    return addTermLines(sheet, list, item, text, out);
}

int retestRequirementLines(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                           RequirementLines& lines) {
    EvaluationScope evaluation;
    int unsatisfied = 0;
    // A line for an exclusion or a refused level adds one to the result at every retest, so the
    // count cannot reach 0 until the lines are filled again without it.
    for (const auto& term : lines.chain) {
        bool holds = (term->flags & kReqSatisfied) != 0;
        if (!isDisplayOnly(*term)) {
            holds = requirementTermSatisfied(*term, sheet, list, &item);
            term->flags = holds ? term->flags | kReqSatisfied : term->flags & ~kReqSatisfied;
            markLine(lines.lines[static_cast<std::size_t>(term->line)], !holds,
                     describeRequirementTerm(*term, sheet));
        }
        unsatisfied += holds ? 0 : 1;
    }
    return unsatisfied;
}

// Separators and terms that held at the fill have no term and give false, as does an index past
// the end.
bool canSatisfyLine(const RequirementLines& lines, std::size_t index) {
    if (index >= lines.lines.size() || lines.lines[index].term == nullptr)
        return false;
    const RequirementTerm& term = *lines.lines[index].term;
    if (term.flags & kReqSatisfied)
        return false;
    return term.kind == kReqItem || term.kind == kReqItemValue || term.kind == kReqCategoryCount ||
           term.kind == kReqItemOption;
}

// AND binds tightest, then OR, and THEN closes a block. For "A AND B OR C THEN D" with B and C
// failing, the line of B is returned; once C holds, so does the first block, and D is looked at.
std::optional<std::size_t> nextLineToSatisfy(const RequirementLines& lines) {
    std::optional<std::size_t> firstFailing; // of the block under way
    bool runHolds = true;
    bool blockHolds = false;
    bool blockOpen = false;
    for (const auto& term : lines.chain) {
        const bool holds = (term->flags & kReqSatisfied) != 0;
        if (!holds && !firstFailing)
            firstFailing = static_cast<std::size_t>(term->line);
        runHolds = runHolds && holds;
        blockOpen = true;
        if (term->connector == kReqAnd)
            continue;
        blockHolds = blockHolds || runHolds;
        runHolds = true;
        if (term->connector == kReqOr)
            continue;
        if (!blockHolds && firstFailing)
            return firstFailing;
        firstFailing.reset();
        blockHolds = false;
        blockOpen = false;
        if (term->connector == kReqEnd)
            break;
    }
    // The chain can stop without an end connector, as later terms that held are absent from it.
    // After OR, runHolds is true again, so "A OR B" with B absent counts as holding; after AND it
    // stays false, so "A AND B" gives the line of A.
    if (blockOpen && !(blockHolds || runHolds))
        return firstFailing;
    return std::nullopt;
}

std::string requirementLineBody(const std::string& text) {
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(tab + 1);
}
