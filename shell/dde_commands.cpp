/*
 * Carries out a DDE command string group by group. Each group's name and arguments are read by
 * moving one shared position through the text, and the command runs on the target before the next
 * group is looked at. The first failure ends the run.
 */
#include "shell/dde_commands.h"

#include "core/text_compare.h"

#include <algorithm>

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void skipWhiteSpace(std::string_view text, std::size_t& position) {
    while (position < text.size() && isWhiteSpace(text[position]))
        ++position;
}

// The name runs to the first "(", "]" or blank; only its first characters
// count.
std::string readCommandName(std::string_view text, std::size_t& position) {
    // Characters past the limit are dropped from the name, but the position still moves over them,
    // so parsing goes on behind the whole name.
    const std::size_t start = position;
    while (position < text.size() && text[position] != '(' && text[position] != ']' &&
           text[position] != ' ')
        ++position;
    return std::string(text.substr(start, std::min(position - start, kMaxDdeCommandName)));
}

// The position must be inside the text, as the first character is read unchecked. Quotes let an
// argument hold commas, blanks and parentheses; there is no escape for a quote itself. Without a
// closing quote the argument takes the rest of the text, and parseDdeArguments then fails for want
// of a ")".
std::string readArgument(std::string_view text, std::size_t& position) {
    if (text[position] == '"') {
        const std::size_t start = ++position;
        while (position < text.size() && text[position] != '"')
            ++position;
        std::string argument(text.substr(start, position - start));
        if (position < text.size())
            ++position;
        return argument;
    }
    const std::size_t start = position;
    while (position < text.size() && text[position] != ',' && text[position] != ' ' &&
           text[position] != ')')
        ++position;
    return std::string(text.substr(start, position - start));
}

// False when the command cannot be carried out as written.
bool runCommand(const std::string& name, const std::vector<std::string>& arguments,
                DdeCommandTarget& target) {
    if (equalTextNoCase(name, "FileOpen"))
        return arguments.size() == 1 && target.fileOpen(arguments[0]);
    if (equalTextNoCase(name, "EditFilterCopy")) {
        if (arguments.size() != 1)
            return false;
        target.editFilterCopy(arguments[0]);
    } else if (equalTextNoCase(name, "FilePrint")) {
        target.filePrint();
    } else if (equalTextNoCase(name, "FileExit")) {
        target.fileExit();
    } else if (equalTextNoCase(name, "FileClose")) {
        target.fileClose();
    }
    // A name that matches none of the above does nothing and counts as done, so the groups after
    // it still run.
    return true;
}

} // namespace

bool parseDdeArguments(std::string_view text, std::size_t& position,
                       std::vector<std::string>& arguments, int maximumCount) {
    arguments.clear();
    // Works on a copy, so that the caller's position moves only when a complete list was read.
    std::size_t at = position;
    skipWhiteSpace(text, at);
    if (at >= text.size() || text[at] != '(')
        return true;
    ++at;
    skipWhiteSpace(text, at);
    while (at < text.size() && text[at] != ')') {
        if (static_cast<int>(arguments.size()) >= maximumCount)
            return false;
        arguments.push_back(readArgument(text, at));
        skipWhiteSpace(text, at);
        // The comma is optional after an argument: (a b) gives two arguments like (a,b), (a,)
        // gives one, and (,b) gives an empty one and b.
        if (at < text.size() && text[at] == ',')
            ++at;
        skipWhiteSpace(text, at);
    }
    if (at >= text.size())
        return false;
    position = at + 1;
    return true;
}

int runDdeCommands(std::string_view text, DdeCommandTarget& target) {
    // Without a NUL, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::size_t position = 0;
    std::vector<std::string> arguments;
    while (position < text.size()) {
        if (text[position] != '[')
            return 0;
        ++position;
        skipWhiteSpace(text, position);
        const std::string name = readCommandName(text, position);
        if (!parseDdeArguments(text, position, arguments) || !runCommand(name, arguments, target))
            return 0;
        skipWhiteSpace(text, position);
        if (position >= text.size() || text[position] != ']')
            return 0;
        ++position;
    }
    return 1;
}
