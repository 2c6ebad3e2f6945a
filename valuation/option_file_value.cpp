/*
 * Cuts both paths at their last slash or backslash and compares what comes before: with a sheet in
 * c:\games, C:\Games\a.dat becomes a.dat.
 */
#include "valuation/option_file_value.h"

#include "core/text_compare.h"

std::string_view folderOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string optionFileValue(std::string_view sheetPath, std::string_view chosenPath) {
    const std::string_view folder = folderOfPath(chosenPath);
    if (sheetPath.empty() || !equalTextNoCase(folder, folderOfPath(sheetPath)))
        return std::string(chosenPath);
    return std::string(chosenPath.substr(folder.size() + 1));
}
