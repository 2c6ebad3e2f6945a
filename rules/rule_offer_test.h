#pragma once
// The selection rules as the offer test of selection list boxes.

#include "valuation/item_list_lines.h"

struct RuleSet;

// Asks the rules for each record; empty (every record offered) without a
// rule set.
ItemOfferTest ruleOfferTest(const RuleSet* rules);
