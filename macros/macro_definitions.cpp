// The $$ word dispatcher and the directives that define things: $$macro
// (with its descriptors), $$define and $$include.

#include "core/file_paths.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "macros/macro_arg_types.h"
#include "macros/macro_internal.h"
#include "macros/macro_words.h"

#include <algorithm>
#include <filesystem>

namespace {

// defineMacro compares the body with this limit after adding text, so 31740 characters still pass
// and one more fails. The count is taken before descriptors are cut out, so they use up room too.
constexpr std::size_t kMaxMacroBody = 31740;

// Several spellings may share one type number: "cat", "category" and "categories" all give 4.
struct ArgTypeKeyword {
    const char* keyword;
    int type;
};

// Sorted by keyword.
constexpr ArgTypeKeyword kArgTypeKeywords[] = {
    {"adj", 2},        {"adjustment", 2}, {"auto", 3}, {"autoitems", 3},   {"cat", 4},
    {"categories", 4}, {"category", 4},   {"req", 1},  {"requirement", 1}, {"text", 0},
};

// The position must not lie past the end of text, or the unsigned subtraction would wrap and let
// the comparison go ahead. parseMacroDescriptors passes positions that find has just returned.
bool startsWithNoCase(std::string_view text, std::size_t position, std::string_view opening) {
    return text.size() - position >= opening.size() &&
           equalTextNoCase(text.substr(position, opening.size()), opening);
}

bool isBlank(char c) {
    return isMacroWhite(static_cast<unsigned char>(c));
}

std::string trim(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

std::size_t skipBlanks(std::string_view text, std::size_t position) {
    while (position < text.size() && isBlank(text[position]))
        ++position;
    return position;
}

// Reads a descriptor field from position and gives where its delimiter
// stands, or npos when the delimiter is missing.
std::size_t readDescriptorField(std::string_view body, std::size_t position, char delimiter,
                                std::string& field) {
    field.clear();
    std::size_t i = skipBlanks(body, position);
    // Inside quotes the delimiter is ordinary text and only the closing quote ends the field. An
    // unquoted field keeps the blanks before its delimiter, which is why parseArgDesc trims the
    // name and the type.
    bool quoted = i < body.size() && body[i] == '"';
    if (quoted)
        ++i;
    while (i < body.size()) {
        char c = body[i];
        if (quoted ? c == '"' : c == delimiter)
            break;
        ++i;
        // A backslash that is the very last character of the body has nothing to escape and is
        // kept as text.
        if (c != '\\' || i >= body.size()) {
            field += c;
            continue;
        }
        char escaped = body[i++];
        // A backslash before a carriage return, with or without a line feed after it, joins two
        // lines and adds nothing to the field.
        if (escaped == '\r') {
            if (i < body.size() && body[i] == '\n')
                ++i;
            continue;
        }
        // Only n and r have a special meaning after a backslash. Any other character stands for
        // itself, so \" puts a quote into a quoted field and \) puts a parenthesis into an
        // unquoted one.
        field += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
    }
    // After the closing quote only blanks may come before the delimiter: "a" , is accepted, while
    // "a" b, gives npos.
    if (quoted) {
        if (i >= body.size())
            return std::string_view::npos;
        i = skipBlanks(body, i + 1);
    }
    return i < body.size() && body[i] == delimiter ? i : std::string_view::npos;
}

// Gives the end of the descriptor, or npos after reporting why it is bad.
std::size_t parseArgDesc(MacroProcessor& processor, MacroDefinition& definition,
                         std::size_t position) {
    // The position is the one just after the opening parenthesis. The first field is a name or
    // name:type and ends at a comma; the second is the description and ends at the closing
    // parenthesis.
    std::string first, second;
    std::size_t comma = readDescriptorField(definition.body, position, ',', first);
    if (comma == std::string::npos) {
        showMacroError(processor, "Missing comma for $$argdesc in macro %s.",
                       definition.name.c_str());
        return std::string::npos;
    }
    std::size_t close = readDescriptorField(definition.body, comma + 1, ')', second);
    if (close == std::string::npos) {
        showMacroError(processor, "Missing parentheses for $$argdesc in macro %s.",
                       definition.name.c_str());
        return std::string::npos;
    }
    std::string name = first, type;
    std::size_t colon = first.find(':');
    // "size : cat" splits into the name "size" and the type "cat". A colon in front of everything
    // does not split, so the whole field is then taken as the name.
    if (colon != std::string::npos && colon > 0) {
        name = trim(std::string_view(first).substr(0, colon));
        type = trim(std::string_view(first).substr(colon + 1));
    }
    // A descriptor for an argument the macro does not have is no error. Its end is still returned
    // so that the caller cuts it out of the body, and its type is not looked at.
    int index = findMacroArgument(definition, trim(name));
    if (index < 0)
        return close + 1;
    definition.argumentDescriptions[index] = second;
    if (type.empty())
        return close + 1;
    // Built-in keywords are tried first, so a user type spelled like one of them is not reached
    // from here.
    int kind = findArgTypeKeyword(type);
    if (kind >= 0) {
        definition.argumentTypes[index] = kind;
        return close + 1;
    }
    MacroArgType* userType = findArgType(processor, type);
    if (!userType) {
        showMacroError(processor, "Unknown argument type %s in macro %s", type.c_str(),
                       definition.name.c_str());
        return std::string::npos;
    }
    // The kind and the pointer belong together: the kind says that the type is to be found in
    // userArgumentTypes at the same index.
    definition.argumentTypes[index] = kMacroArgUserDefined;
    definition.userArgumentTypes[index] = userType;
    return close + 1;
}

// Records $$argdesc, $$macrodesc and $$hideMacro and cuts them out.
bool parseMacroDescriptors(MacroProcessor& processor, MacroDefinition& definition) {
    std::string& body = definition.body;
    std::size_t position = 0;
    // After a cut the position stays where it is, because the text behind the descriptor has moved
    // up to it. Two descriptors in a row are therefore both found.
    while ((position = body.find("$$", position)) != std::string::npos) {
        std::size_t end;
        if (startsWithNoCase(body, position, "$$argdesc(")) {
            // 10 is the length of "$$argdesc(", and the 12 used below is the length of both
            // "$$macrodesc(" and "$$hideMacro(".
            end = parseArgDesc(processor, definition, position + 10);
            if (end == std::string::npos)
                return false;
        } else if (startsWithNoCase(body, position, "$$macrodesc(")) {
            std::string description;
            std::size_t close = readDescriptorField(body, position + 12, ')', description);
            if (close == std::string::npos) {
                showMacroError(processor, "Missing closing paren in $$macrodesc in macro %s",
                               definition.name.c_str());
                return false;
            }
            definition.description = description;
            end = close + 1;
        } else if (startsWithNoCase(body, position, "$$hideMacro(")) {
            definition.hidden = true;
            // If no parenthesis follows, find gives npos and the minimum turns it into the last
            // index, so the cut runs to the end of the body.
            end = std::min(body.find(')', position + 12), body.size() - 1) + 1;
        } else {
            // Other $$ words belong to the expansion and stay in the body; the search goes on
            // behind the two dollar signs.
            position += 2;
            continue;
        }
        // Blanks behind the descriptor go with it, so that they do not show up in the expanded
        // text.
        body.erase(position, skipBlanks(body, end) - position);
    }
    return true;
}

// Reads name(arguments){{body}} from the input. The definition is built on the side and handed to
// processor.macros only at the end, so a failure at any step leaves the known macros as they were.
bool defineMacro(MacroProcessor& processor) {
    std::string name;
    int c = readMacroName(processor, name);
    if (c == kMacroEnd)
        return false;
    // A second definition of a known name is refused; it does not replace the first.
    if (findMacro(processor, name)) {
        showMessageId(kMessageStop, IDS_MACRO_DUPLICATE_DEFINITION, name.c_str(), processor.line);
        return false;
    }
    if (skipWhite(processor, c) != '(') {
        showMessageId(kMessageStop, IDS_MACRO_SYNTAX_ERROR, name.c_str(), processor.line);
        return false;
    }
    auto definition = std::make_unique<MacroDefinition>();
    definition->name = name;
    for (;;) {
        // The test stands before the next name is read. A list with exactly the maximum number of
        // names leaves the loop at its closing parenthesis and does not get here again.
        if (definition->argumentNames.size() == kMaxMacroArguments) {
            showMessageId(kMessageStop, IDS_MACRO_ARGUMENT_COUNT, name.c_str(), processor.line);
            return false;
        }
        std::string argument;
        c = readMacroName(processor, argument);
        if (c == kMacroEnd)
            return false;
        // An empty name before the closing parenthesis ends the list without being stored, so "()"
        // gives a macro without arguments.
        if (argument.empty() && c == ')')
            break;
        definition->argumentNames.push_back(argument);
        c = skipWhite(processor, c);
        if (c == ')')
            break;
        if (c != ',') {
            showMessageId(kMessageStop, IDS_MACRO_SYNTAX_ERROR, name.c_str(), processor.line);
            return false;
        }
    }
    // Blanks may stand before the first brace but not between the two.
    if (skipWhite(processor, nextRawChar(processor)) != '{' || nextRawChar(processor) != '{') {
        showMessageId(kMessageStop, IDS_MACRO_BODY_BRACES_MISSING, name.c_str(), processor.line);
        return false;
    }
    processor.skipLineBreaks = true;
    std::string& body = definition->body;
    for (;;) {
        c = nextCharSkippingLineBreaks(processor);
        // A single brace is body text and only two in a row end the body. In "a}b}}" the first
        // brace is followed by b, so "}b" is added; the next brace is followed by another and the
        // loop ends with "a}b".
        if (c == '}') {
            c = nextRawChar(processor);
            if (c == '}')
                break;
            if (c != kMacroEnd)
                body += '}';
        }
        if (c == kMacroEnd) {
            showMessageId(kMessageStop, IDS_MACRO_PREMATURE_END, name.c_str(), processor.line);
            return false;
        }
        body += static_cast<char>(c);
        if (body.size() > kMaxMacroBody) {
            showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
            return false;
        }
    }
    // Descriptors are handled before the macro is stored, so one that cannot be parsed keeps the
    // whole macro from being defined.
    if (!parseMacroDescriptors(processor, *definition))
        return false;
    body.shrink_to_fit();
    processor.macros.addNewest(std::move(definition));
    processor.skipLineBreaks = true;
    return true;
}

// Takes the rest of the line as the value. The text is read even when process is false, because
// the input has to move past the directive in a branch that is switched off.
bool readDefineDirective(MacroProcessor& processor, int c, bool process) {
    std::string name, value;
    c = skipWhite(processor, c);
    while (c > 0 && !isMacroWhite(c)) {
        // A longer name is cut to the limit, but its remaining characters are still read so that
        // they do not end up in the value.
        if (name.size() < kMaxDefineName)
            name += static_cast<char>(c);
        c = nextRawChar(processor);
    }
    // Stopping at the line feed gives a name without a value an empty one; skipping it would take
    // the next line as the value.
    while (isMacroWhite(c) && c != '\n')
        c = nextRawChar(processor);
    while (c > 0 && c != '\n') {
        // A backslash at the end of a line continues the value on the next line, and neither the
        // backslash nor the line break is kept. Before any other character the backslash stays:
        // a\tb is stored with all four characters.
        if (c == '\\') {
            int escaped = nextRawChar(processor);
            if (escaped == '\r') {
                escaped = nextRawChar(processor);
                if (escaped != '\n' && escaped > 0)
                    value += static_cast<char>(escaped);
            } else if (escaped != '\n') {
                value += '\\';
                if (escaped <= 0)
                    break;
                value += static_cast<char>(escaped);
            }
        } else if (c != '\r') {
            value += static_cast<char>(c);
        }
        c = nextRawChar(processor);
    }
    if (process)
        setDefine(processor, name, value);
    return true;
}

// Include names written with backslashes name the same file everywhere.
std::filesystem::path includeNamePath(const std::string& name) {
    std::string portable = name;
    // Where the separator is '/', a backslash is an ordinary file name character and would not
    // split the name into directories.
    if (kPathSeparator == '/')
        std::replace(portable.begin(), portable.end(), '\\', '/');
    return std::filesystem::path(portable);
}

// A name that stays inside the directory it is looked for in: no drive, no
// root, no "..".
bool staysInside(const std::string& name) {
    const std::filesystem::path path = includeNamePath(name);
    // Both root tests are needed on Windows: "C:x" has a drive but no root directory, and "\x" has
    // a root directory but no drive.
    if (path.empty() || path.has_root_name() || path.has_root_directory())
        return false;
    // The test goes part by part, so "a..b" passes while "a/../b" is refused.
    return std::none_of(path.begin(), path.end(),
                        [](const std::filesystem::path& part) { return part == ".."; });
}

// The path a file is known by, to tell whether it is open already: the
// canonical one where the directory can be made canonical.
std::string knownPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

// Opens the include file beside the main file or in the source directory,
// as the directory is written: the path is not made canonical first, since a
// path without a drive would then land on the current drive, which follows
// the file dialogs. Names that lead out of those directories are refused.
std::unique_ptr<std::FILE, FileCloser>
openIncludeFile(const MacroProcessor& processor, const std::string& name, std::string& fullPath) {
    // The main file's directory is tried before the source directory, and the first file that
    // opens wins. fullPath is set only on success, in the form that isOpenAlready compares.
    if (!staysInside(name))
        return nullptr;
    std::vector<std::string> directories;
    std::string mainDirectory = getDirectoryPart(processor.mainFilePath);
    if (!mainDirectory.empty())
        directories.push_back(mainDirectory);
    if (!processor.sourceDirectory.empty())
        directories.push_back(processor.sourceDirectory);
    for (const std::string& directory : directories) {
        const std::string relative = includeNamePath(name).string();
        // Empty directories were left out above, so back() has a character to look at.
        const std::string path = directory.back() == kPathSeparator || directory.back() == '/'
                                     ? directory + relative
                                     : directory + kPathSeparator + relative;
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        if (file) {
            fullPath = knownPath(path);
            return file;
        }
    }
    return nullptr;
}

// The main file is not on the include stack and is compared on its own. Its path goes through
// knownPath first, because the stack entries and fullPath have that form already.
bool isOpenAlready(const MacroProcessor& processor, const std::string& fullPath) {
    for (const IncludeFileEntry& entry : processor.includeStack)
        if (equalTextNoCase(entry.fullPath, fullPath))
            return true;
    if (processor.mainFilePath.empty())
        return false;
    return equalTextNoCase(knownPath(processor.mainFilePath), fullPath);
}

bool readIncludeDirective(MacroProcessor& processor, int c, bool process) {
    // The line break that ends the name must not move the line of the message.
    int line = processor.line;
    while (isMacroWhite(c))
        c = nextRawChar(processor);
    std::string name;
    bool tooLong = false;
    while (c > 0 && !isMacroWhite(c)) {
        // An overlong name is read to its end but not opened, since its cut form could name a
        // different file.
        if (name.size() < kMaxIncludePath)
            name += static_cast<char>(c);
        else
            tooLong = true;
        c = nextRawChar(processor);
    }
    // In a branch that is switched off the name has been consumed, and nothing is opened or
    // counted.
    if (!process)
        return true;
    std::string fullPath;
    std::unique_ptr<std::FILE, FileCloser> file;
    if (!tooLong && !name.empty())
        file = openIncludeFile(processor, name, fullPath);
    if (!file) {
        showMessageId(kMessageStop, IDS_INCLUDE_CANT_OPEN, name.c_str(), line);
        return false;
    }
    // The file has to be open by now because fullPath is known only after that. On this and the
    // following failures the unique_ptr closes it again.
    if (isOpenAlready(processor, fullPath)) {
        showMessageId(kMessageStop, IDS_INCLUDE_SELF, name.c_str(), line);
        return false;
    }
    // This limits how many includes are open at the same time, whereas includeCount below limits
    // how many are opened over the whole read, even one after the other.
    if (processor.includeStack.size() >= kMaxIncludeDepth) {
        showMessageId(kMessageStop, IDS_INCLUDE_NESTED, line);
        return false;
    }
    if (++processor.includeCount > kMaxIncludesPerRead) {
        showMessageId(kMessageStop, IDS_INCLUDE_TOO_MANY, name.c_str(), line);
        return false;
    }
    // The stack takes over the open file, which must not be used through the local pointer
    // afterwards.
    processor.includeStack.push_back({std::move(file), fullPath});
    return true;
}

} // namespace

int findArgTypeKeyword(std::string_view keyword) {
    for (const ArgTypeKeyword& entry : kArgTypeKeywords)
        if (equalTextNoCase(entry.keyword, keyword))
            return entry.type;
    return -1;
}

// Gives 0 on success and -1 on failure. With a null name the word is read from the input;
// otherwise runBodyDirective has read it already and passes it in.
int runMacroDirective(MacroProcessor& processor, const std::string* name, bool process) {
    std::string word;
    int after;
    if (name) {
        word = name->substr(0, kMaxDefineName);
        // With the word already read, the character behind it may be waiting as pushed back. It is
        // taken over and cleared so that it is not read twice; a blank stands in when there is
        // none.
        after = processor.pushedBackChar ? processor.pushedBackChar : ' ';
        processor.pushedBackChar = 0;
    } else {
        after = readMacroName(processor, word);
        if (after == kMacroEnd)
            return -1;
    }
    bool ok;
    switch (findMacroWord(word)) {
    case MacroWord::kMacro:
        if (processor.frameDepth > 0) {
            showMacroError(processor, "%s may not be nested inside a macro", word.c_str());
            return -1;
        }
        ok = defineMacro(processor);
        break;
    case MacroWord::kInclude:
        ok = readIncludeDirective(processor, after, process);
        break;
    case MacroWord::kDefine:
        ok = readDefineDirective(processor, after, process);
        break;
    case MacroWord::kRepeat:
        // runRepeatDirective reads its opening parenthesis from the input itself, so the character
        // already taken has to go back.
        if (after > 0)
            processor.pushedBackChar = after;
        ok = runRepeatDirective(processor, false, process);
        break;
    case MacroWord::kArgType:
        // Types serve the macro data sheet editor, which needs them whichever
        // branch they stand in.
        if (after > 0)
            processor.pushedBackChar = after;
        ok = readArgTypeDirective(processor) == 1;
        break;
    // A word that is no directive has to be the name of a defined macro, and the text after it is
    // read as a call.
    default: {
        const MacroDefinition* definition = findMacro(processor, word);
        if (!definition) {
            showMessageId(kMessageStop, IDS_MACRO_UNDEFINED, word.c_str(), processor.line);
            return -1;
        }
        return readMacroCall(processor, *definition, after, process);
    }
    }
    return ok ? 0 : -1;
}
