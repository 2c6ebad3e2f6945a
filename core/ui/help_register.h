#pragma once
// The Windows register of help-file locations.

#include "core/help_files.h"

// Reads the current user's entry before the machine's, and writes the
// machine's, or the current user's when the machine key is closed to us.
HelpFileRegister& windowsHelpFileRegister();
