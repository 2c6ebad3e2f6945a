#pragma once
// A character sheet file may also be loaded as a data sheet. Before it is
// converted or updated its items must leave the registry, and the user is
// asked first.

#include <string>
#include <string_view>

// When the file of that path is loaded as a data sheet: asks "... To <verb>
// it, all items in it must be first unloaded ..." naming the sheet as shown
// (Yes, No, Cancel) and unloads it on Yes. True when it is not loaded or
// was unloaded; false when the user would not.
bool unloadSheetLoadedAsDataSheet(std::string_view path, const std::string& shownName,
                                  const char* verb);
