#pragma once
// Reads the thousands and decimal separators of the user's Windows settings
// into the portable store that formatting reads them from.

#include "core/number_separators.h"

// (Re)reads both from the [intl] settings ("sThousand", default ","; "sDecimal",
// default "."), at most 255 characters each.
void readNumberSeparators();
void freeNumberSeparators();
