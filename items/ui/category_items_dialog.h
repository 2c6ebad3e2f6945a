#pragma once
// The dialog in which the user picks items of a category until a category
// count of a requirement holds.

struct CategoryChoice;

// Offers the candidates of the choice and adds those picked; true when the
// count of the term was reached.
bool chooseCategoryItems(const CategoryChoice& choice);
