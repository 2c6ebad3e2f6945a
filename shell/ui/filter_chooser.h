#pragma once
// How the program's host asks which filter to use, from the file
// catalogue's filters of the sheet's game system.

#include "filters/filter_choice.h"

FilterChooser makeFilterChooser();
