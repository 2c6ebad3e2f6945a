#include "shell/open_by_type.h"

#include "files/file_kinds.h"

std::string_view missingWindowOfKind(int kind) {
    switch (kind) {
    case kFilePrintTemplate:
        return "print template designer";
    case kFileDataSheet:
        return "data sheet window";
    case kFileGroup:
        return "group file window";
    default:
        return {};
    }
}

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
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}
