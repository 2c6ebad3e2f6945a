#pragma once
// The built-in functions of formulas that read items, lists and options.
// They need the item records, so the items library installs them into the
// expression language's table at start-up (and the tests that call them).

void installItemBuiltins();
