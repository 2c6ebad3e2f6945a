// The kinds of selection rules: what each one's value means and how it
// tests an item.

#include "rules/selection_rule.h"

#include "core/text_compare.h"
#include "expr/expr_eval.h"
#include "itemtree/list_find.h"
#include "rules/requirement_evaluation.h"
#include "rules/rule_state_map.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/category_bonus.h"
#include "valuation/item_lookup.h"
#include "valuation/item_references.h"

#include <array>
#include <functional>

namespace {

// One element of a value list: its text and whether a "!" negated it.
struct ValueElement {
    // A view into the walked value, without the "!" when there was one, so it is usable only while
    // that value lives.
    std::string_view text;
    bool negated = false;
};

// Calls visit for each ";"-separated element, left to right, untrimmed (empty
// ones too), until it answers false. False when it did.
bool forEachElement(std::string_view value, bool negatable,
                    const std::function<bool(ValueElement)>& visit) {
    for (;;) {
        // With no ";" left, end is npos and substr takes the rest. "a;!b" gives "a" and then a
        // negated "b", "a;" gives "a" and an empty element, and an empty value gives one empty
        // element.
        const std::size_t end = value.find(';');
        ValueElement element{value.substr(0, end)};
        // One "!" at the very start is taken off, so "!!x" is a negated "!x", and in " !x" the
        // leading space makes the mark part of the text.
        if (negatable && element.text.starts_with('!')) {
            element.text.remove_prefix(1);
            element.negated = true;
        }
        if (!visit(element))
            return false;
        // Tested after the visit, so that the last element is seen too. It must come before the
        // step below, where npos + 1 wraps to 0 and the loop would never move on.
        if (end == std::string_view::npos)
            return true;
        value.remove_prefix(end + 1);
    }
}

// Whether the item's name or source name matches by the comparison.
template <typename Matches>
bool nameMatches(const ItemRecord& item, Matches matches) {
    // One matching name is enough; the source name is tried only when the first does not match and
    // the item has one.
    return matches(textOrEmpty(item.name)) ||
           (item.extras().sourceName && matches(*item.extras().sourceName));
}

// Suppress Item and Suppress Item Prefix: a plain element refuses a match, a
// negated one anything else.
template <typename Matches>
bool allowsByName(std::string_view value, const ItemRecord& item, Matches matches) {
    // Each element has to let the item pass, and the first that does not ends the walk. For
    // "Sword;!Shield", an item named Shield passes both, while Bow passes "Sword" but is refused
    // by "!Shield".
    return forEachElement(value, true, [&](ValueElement element) {
        const bool match =
            nameMatches(item, [&](std::string_view name) { return matches(name, element.text); });
        return element.negated == match;
    });
}

// The value names a sheet list, and the item passes when its requirements are satisfied for that
// list.
class RequirementRule : public SelectionRule {
  public:
    using SelectionRule::SelectionRule;
    std::string_view typeName() const override { return kRequirementRuleType; }

  protected:
    bool usesNotFlag() const override { return false; }
    bool allows(CharacterSheet& sheet, ItemRecord& item) const override {
        // Looked up by name at each test, so no pointer to the list is kept between tests. A name
        // that finds no list refuses the item.
        SheetListRecord* list = findListByName(&sheet, value());
        return list && itemRequirementsSatisfied(&sheet, list, item, true, false, nullptr) != 0;
    }
};

class SuppressCategoryRule : public SelectionRule {
  public:
    using SelectionRule::SelectionRule;
    std::string_view typeName() const override { return kSuppressCategoryRuleType; }

  protected:
    bool allows(CharacterSheet&, ItemRecord& item) const override {
        // "a;!b" lets through an item that is outside category a and inside category b; failing
        // either one refuses it.
        return forEachElement(value(), true, [&](ValueElement element) {
            return element.negated == (isItemInCategory(item, element.text) != 0);
        });
    }
};

// Compares whole names without regard to case, so "sword" matches Sword but not Sword of Fire.
class SuppressItemRule : public SelectionRule {
  public:
    using SelectionRule::SelectionRule;
    std::string_view typeName() const override { return kSuppressItemRuleType; }

  protected:
    bool allows(CharacterSheet&, ItemRecord& item) const override {
        return allowsByName(value(), item, [](std::string_view name, std::string_view element) {
            return equalTextNoCase(name, element);
        });
    }
};

class SuppressItemPrefixRule : public SelectionRule {
  public:
    using SelectionRule::SelectionRule;
    std::string_view typeName() const override { return kSuppressItemPrefixRuleType; }

  protected:
    bool allows(CharacterSheet&, ItemRecord& item) const override {
        return allowsByName(value(), item, [](std::string_view name, std::string_view element) {
            // The length test keeps a name shorter than the element from matching. For "Sword",
            // the first five characters of "Sword of Fire" are compared.
            return name.size() >= element.size() &&
                   equalTextNoCase(name.substr(0, element.size()), element);
        });
    }
};

// Unlike the name kinds, this one compares with regard to case and lets the first negated element
// settle the answer, whatever follows it.
class SuppressDatasheetIdRule : public SelectionRule {
  public:
    using SelectionRule::SelectionRule;
    std::string_view typeName() const override { return kSuppressDatasheetIdRuleType; }

  protected:
    bool allows(CharacterSheet&, ItemRecord& item) const override {
        // The id and the elements are cut to the same length, so a longer id in the value still
        // matches one that agrees in its first kMaxDataSheetId characters.
        const std::string_view id = std::string_view(item.dataSheetId).substr(0, kMaxDataSheetId);
        bool allowed = true;
        // The walk's own answer is not used, because it is false for any early stop, even one that
        // allows the item. For item A1, "B2;!A1;A1" passes B2, then stops at "!A1" with allowed
        // true, and the last element is not read.
        forEachElement(value(), true, [&](ValueElement element) {
            const bool same = element.text.substr(0, kMaxDataSheetId) == id;
            if (element.negated) {
                allowed = same; // a negated id decides at once
                return false;
            }
            allowed = !same;
            return allowed;
        });
        return allowed;
    }
};

// Refuses an item that lies, at any depth, under a parent with one of the listed names. Elements
// cannot be negated here, so a leading "!" counts as part of the name.
class SuppressSublistRule : public SelectionRule {
  public:
    using SelectionRule::SelectionRule;
    std::string_view typeName() const override { return kSuppressSublistRuleType; }

  protected:
    bool allows(CharacterSheet&, ItemRecord& item) const override {
        return forEachElement(value(), false, [&](ValueElement element) {
            // Starts at the parent, so the item's own name does not count.
            for (const ItemRecord* sublist = item.parent; sublist; sublist = sublist->parent)
                if (equalTextNoCase(textOrEmpty(sublist->name), element.text))
                    return false;
            return true;
        });
    }
};

// Tests no item itself; its value lists other rules, and ticking it passes the tick on to them.
// That happens only between attachTree and detachTree.
class RulesListRule : public SelectionRule {
  public:
    RulesListRule(GameSystemRecord& gameSystem, std::string settingsSection, std::string category,
                  std::string name, std::string value, std::string description)
        : SelectionRule(std::move(settingsSection), std::move(category), std::move(name),
                        std::move(value), std::move(description)),
          gameSystem_(&gameSystem) {}

    std::string_view typeName() const override { return kRulesListRuleType; }
    void attachTree(RuleTreeView* view) override { view_ = view; }
    void detachTree() override { view_ = nullptr; }

    // Ticks the listed rules with it (the opposite for a negated element);
    // listed rules lists are left alone.
    bool setTicked(bool ticked) override {
        // Comes before the view test, so the rule's own tick is set even when no tree is attached
        // and the listed rules stay as they are.
        SelectionRule::setTicked(ticked);
        if (!view_)
            return ticked;
        forEachElement(value(), true, [&](ValueElement element) {
            // The first colon separates category from name: "Combat:Parry" is Parry in Combat, and
            // "Parry" alone has an empty category. A name that itself holds a colon needs one in
            // front, as in ":A:B" for "A:B".
            const std::size_t colon = element.text.find(':');
            const std::string_view category = colon == std::string_view::npos
                                                  ? std::string_view()
                                                  : element.text.substr(0, colon);
            const std::string_view name =
                colon == std::string_view::npos ? element.text : element.text.substr(colon + 1);
            SelectionRule* listed = findCategoryRuleMap(*gameSystem_, category).find(name);
            // Names that find no rule are skipped. Leaving out rules lists also means that lists
            // naming each other, or themselves, cannot call setTicked in an endless circle.
            if (listed && !equalTextNoCase(listed->typeName(), kRulesListRuleType)) {
                // Ticking "Parry;!Dodge" ticks Parry and unticks Dodge; unticking it does the
                // reverse.
                listed->setTicked(element.negated ? !ticked : ticked);
                if (listed->treeItem)
                    view_->updateTick(*listed);
            }
            // Goes on after a missing or skipped rule, so one bad name does not stop the rest.
            return true;
        });
        return ticked;
    }

  protected:
    bool usesPreTest() const override { return false; }
    bool usesNotFlag() const override { return false; }
    bool allows(CharacterSheet&, ItemRecord&) const override { return true; }

  private:
    GameSystemRecord* gameSystem_; // not owned; the game system that holds the rule
    RuleTreeView* view_ = nullptr; // not owned; the tree while the dialog shows it
};

// Takes the game system without using it, so that every kind's maker fits the one RuleMaker
// signature.
template <typename Rule>
std::unique_ptr<SelectionRule> makeRule(GameSystemRecord&, std::string settingsSection,
                                        std::string category, std::string name, std::string value,
                                        std::string description) {
    return std::make_unique<Rule>(std::move(settingsSection), std::move(category), std::move(name),
                                  std::move(value), std::move(description));
}

// Passes on the game system, which a rules list needs to find its listed rules. It has to stand
// before kRuleKinds, whose use of makeRule<RulesListRule> would otherwise instantiate the general
// template.
template <>
std::unique_ptr<SelectionRule> makeRule<RulesListRule>(GameSystemRecord& gameSystem,
                                                       std::string settingsSection,
                                                       std::string category, std::string name,
                                                       std::string value, std::string description) {
    return std::make_unique<RulesListRule>(gameSystem, std::move(settingsSection),
                                           std::move(category), std::move(name), std::move(value),
                                           std::move(description));
}

using RuleMaker = std::unique_ptr<SelectionRule> (*)(GameSystemRecord&, std::string, std::string,
                                                     std::string, std::string, std::string);

struct RuleKind {
    std::string_view typeName;
    RuleMaker make;
};

// Both the list of type names and createSelectionRule read this table. A new kind needs an entry
// here, and the order is the one selectionRuleTypeNames gives.
constexpr std::array kRuleKinds = {
    RuleKind{kExpressionRuleType, makeRule<SelectionRule>},
    RuleKind{kRequirementRuleType, makeRule<RequirementRule>},
    RuleKind{kSuppressCategoryRuleType, makeRule<SuppressCategoryRule>},
    RuleKind{kSuppressItemRuleType, makeRule<SuppressItemRule>},
    RuleKind{kSuppressItemPrefixRuleType, makeRule<SuppressItemPrefixRule>},
    RuleKind{kSuppressDatasheetIdRuleType, makeRule<SuppressDatasheetIdRule>},
    RuleKind{kSuppressSublistRuleType, makeRule<SuppressSublistRule>},
    RuleKind{kRulesListRuleType, makeRule<RulesListRule>},
};

} // namespace

// The "Expression" kind: a formula evaluated for the item. One that cannot
// be expanded or evaluated does not refuse the item.
bool SelectionRule::allows(CharacterSheet& sheet, ItemRecord& item) const {
    // Set for the expansion and evaluation alone, and cleared before the result is examined, so
    // none of the returns below leaves it pointing at this item.
    setLookupItem(&item, nullptr);
    // Expansion works on a copy, so the rule's value keeps its references for the next item.
    std::string formula = value();
    ExprValue result;
    // The two calls report success in opposite ways: nonzero for the expansion, zero for the
    // evaluation. A failed expansion skips the evaluation.
    const bool evaluated =
        expandItemReferences(&item, formula) != 0 &&
        evaluateForItem(sheet.symbols.get(), &item, nullptr, formula, result) == 0;
    setLookupItem(nullptr, nullptr);
    if (!evaluated)
        return true;
    // Text counts by being non-empty, so the string "0" allows the item while the number 0 refuses
    // it.
    if (result.isString())
        return !result.string().empty();
    forceInteger(result);
    // A result that is still no integer after the conversion refuses the item, unlike a formula
    // that fails to evaluate.
    return result.isInteger() && result.integer() != 0;
}

const std::vector<std::string_view>& selectionRuleTypeNames() {
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const RuleKind& kind : kRuleKinds)
            all.push_back(kind.typeName);
        return all;
    }();
    return names;
}

std::unique_ptr<SelectionRule> createSelectionRule(GameSystemRecord& gameSystem,
                                                   std::string_view typeName,
                                                   std::string settingsSection,
                                                   std::string category, std::string name,
                                                   std::string value, std::string description) {
    // A type name that is not in the table, an empty one included, gives an Expression rule, so
    // the maker is never null.
    RuleMaker make = makeRule<SelectionRule>;
    for (const RuleKind& kind : kRuleKinds)
        if (equalTextNoCase(kind.typeName, typeName))
            make = kind.make;
    return make(gameSystem, std::move(settingsSection), std::move(category), std::move(name),
                std::move(value), std::move(description));
}
