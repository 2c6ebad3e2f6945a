#pragma once
// The window that shows a data sheet's title, copyright and logo while it
// loads: the program's host hands it to the data-sheet reader.

#include "datasheets/data_sheet_loading_view.h"

#include <memory>

std::unique_ptr<DataSheetLoadingView> makeDataSheetLoadingWindow();
