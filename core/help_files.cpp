/*
 * Decides which help file to open and builds the texts that go with it. A file name passes the
 * bare-name test before a path is made from it or the register is asked. The search then prefers
 * the file found by locateSourceFile, whose directory it records, over the directory recorded
 * earlier. The remaining functions only compose strings and keep no state.
 */
#include "core/help_files.h"

#include "core/source_files.h"
#include "core/text_compare.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kMaxKeyword = 255;
constexpr std::string_view kHelpExtension = ".hlp";

bool isRefusedNameChar(char c) {
    static constexpr std::string_view kRefused = "\\/:*?\"<>|";
    // The cast keeps bytes from 0x80 up from counting as control characters where char is signed.
    return static_cast<unsigned char>(c) < 0x20 || kRefused.find(c) != std::string_view::npos;
}

bool endsWithHelpExtension(std::string_view name) {
    return name.size() > kHelpExtension.size() &&
           equalTextNoCase(name.substr(name.size() - kHelpExtension.size()), kHelpExtension);
}

} // namespace

bool isBareHelpFileName(std::string_view name) {
    // The extension test comes before front(), as it fails for an empty name.
    return name.size() < kMaxPath && endsWithHelpExtension(name) && name.front() != '.' &&
           std::none_of(name.begin(), name.end(), isRefusedNameChar);
}

HelpFileSearch findHelpFile(const std::string& fileName, HelpFileRegister& helpRegister) {
    HelpFileSearch search;
    if (!isBareHelpFileName(fileName))
        return search;
    std::string registered = helpRegister.registeredDirectory(fileName);
    std::string directory;
    if (locateSourceFile(fileName, search.path, &directory)) {
        helpRegister.recordDirectory(fileName, directory);
        search.found = true;
        return search;
    }
    // With nothing registered, search.path stays as locateSourceFile left it.
    if (!registered.empty()) {
        search.path = joinPath(registered, fileName);
        search.found = sourceFileExists(search.path);
    }
    return search;
}

std::string helpKeyword(std::string_view first, std::string_view second) {
    std::string keyword;
    keyword.append(first).append(": ").append(second);
    // The cut falls on the end, so a long second part loses its tail.
    if (keyword.size() > kMaxKeyword)
        keyword.resize(kMaxKeyword);
    return keyword;
}

std::string helpNotFoundText(std::string_view fileName, std::string_view sourceDirectory,
                             bool offerWindowsHelp) {
    std::string text = "The help file ";
    text.append(fileName)
        .append(" cannot be found in the source directory (")
        .append(sourceDirectory)
        .append(").\r\n\r\nTo fix this, reinstall or use the Utilities | Preferences dialog to "
                "set the source directory to the location where the application was "
                "installed.");
    if (offerWindowsHelp)
        text.append("\r\n\r\nClick OK to try to find the file through Windows Help.");
    return text;
}

DocumentTarget documentTarget(std::string_view text, std::string_view sourceDirectory) {
    // Tested first, so that no directory is put before a web address.
    if (text.starts_with("http://"))
        return {true, std::string(text)};
    return {false, joinPath(sourceDirectory, text)};
}
