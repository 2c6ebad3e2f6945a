#pragma once
// The Die Roller Options dialog.

#include "shell/die_roller_settings.h"

#include <windows.h>

// True after OK: the options then hold the dialog's values, also written to
// the settings.
bool runDieRollerOptions(HWND owner, DieRollerOptions& options);
