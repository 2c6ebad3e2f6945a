#pragma once
// Lets filter runs ask which filter to use, from the file catalogue's
// filters of the sheet's game system.

void installFilterChooser();
