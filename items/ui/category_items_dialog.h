#pragma once
// The dialog in which the user picks items of a category until a category
// count of a requirement holds.

// Installs the dialog as the chooser that satisfying a category count runs.
void installCategoryItemsDialog();
