#pragma once
// Messages that several steps of committing a value show.

#include <string>

// "The value entered (%s) cannot be interpreted...", with the text and the
// cause of the latest expression error, as a warning.
void showUninterpretableValue(const std::string& text);

// The internal-error report of the dialog code, for a call the program
// should never make; returns 0.
int reportDialogInternalError(int line);
