/*
 * Quotes a text so that the usual Windows rules read it back as one argument.
 */
#include "shell/open_by_type.h"

std::string quotedCommandArgument(std::string_view text) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: double them there.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        // A backslash before a quote in the text becomes three, then the quote.
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows, so trailing backslashes are doubled too.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}
