#pragma once
// The "%s Preferences" dialog of a game system: one control per parameter
// its ".pref" files declare; OK stores the values in the settings.

#include <windows.h>

#include <string>

// Nothing happens for a game system without parameters. The dialog's
// answer (1 after OK or Cancel), or 0 when nothing was shown.
INT_PTR editGameSystemPreferences(HWND owner, const std::string& gameSystem,
                                  const std::string& helpFile);
