/*
 * Builds the command line that starts the installer, with its paths quoted so that blanks and
 * quotes do not split them.
 */
#include "setup/installer_command.h"

std::string quoteArgument(const std::string& path) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : path) {
        // Only counted here, since the next character decides how many are written.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only in front of a quote.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string installerCommandLine(const std::string& program, bool installMode,
                                 const std::string& foundDirectory) {
    if (installMode)
        return quoteArgument(program) + " -c";
    return quoteArgument(program) + " -c -i " + quoteArgument(foundDirectory);
}
