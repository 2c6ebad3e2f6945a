#pragma once
// What the dialog windows answer for the portable dialog code: the controls
// that show the values of dialog items.

void installDialogsUiSeams();
