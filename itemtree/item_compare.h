#pragma once
// Field-by-field equality of items: what the user sees and what files keep,
// not the run-time state.

#include "sheet/item_record.h"

bool itemsEqual(const ItemRecord& a, const ItemRecord& b);
