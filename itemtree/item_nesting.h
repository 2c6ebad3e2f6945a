#pragma once
// How deep a record may be placed: with everything inside it, it must stay
// within the nesting that a sheet file can hold (kMaxItemDepth).

struct ItemRecord;

// Whether the record, placed at the depth, keeps every record of its tree
// within the limit; one that does not is refused with a message naming it.
// Walks the tree with a stack of its own.
bool checkItemNesting(const ItemRecord& record, int depth);
