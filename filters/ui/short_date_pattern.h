#pragma once
// The short-date pattern of the Windows settings for formatShortDate.

#include <functional>
#include <windows.h>

// Makes formatShortDate read the [intl] sShortDate value of WIN.INI, kept
// until the stamp (when Windows last announced a change of its settings)
// moves on.
void installShortDatePattern(std::function<DWORD()> settingsStamp);
