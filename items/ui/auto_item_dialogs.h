#pragma once
// The dialogs that answer the questions of automatic items.

// Installs them for every automatic-items run of the program.
void installAutoItemDialogs();
