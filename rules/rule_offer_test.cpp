#include "rules/rule_offer_test.h"

#include "rules/rule_set.h"

ItemOfferTest ruleOfferTest(const RuleSet* rules) {
    if (!rules)
        return {};
    return [rules](const ItemRecord& record, const ItemRecord* previous) {
        // The rules read the record only; they take it as the evaluation's
        // current item, which needs a mutable one.
        return rulesAllowItem(rules, const_cast<ItemRecord&>(record), previous);
    };
}
