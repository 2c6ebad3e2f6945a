#pragma once
// Sorting a master item list after a data sheet added to it.

struct DataSheetCategory;

// Sorts what the last load added to the category into place, each folder's
// contents by the folder's own mode, dropping duplicate names by precedence
// when dropDuplicates (see sortSublistRemovingDuplicates). Where the last
// sort left the category noted in order, only the added records and their
// neighbours are touched; otherwise the whole category is sorted and noted.
void sortLoadedCategory(DataSheetCategory& category, bool dropDuplicates);
