/*
 * Gives formulas a file test and a directory listing. Both pass their path through confinedPath,
 * which joins the sheet's base folder with its list of permitted folders, and neither looks at the
 * disk unless that yields a path.
 */
#include "sheet/file_builtins.h"

#include "core/confined_paths.h"
#include "core/directory_names.h"
#include "core/file_paths.h"
#include "core/source_files.h"
#include "core/tokenizer.h"
#include "expr/builtin_arguments.h"
#include "sheet/character_sheet.h"

#include <filesystem>

namespace {

// The longest path fileexists builds from a folder and a name.
constexpr std::size_t kMaxPath = 259;
// The most names listdirectory puts into one array.
constexpr std::size_t kMaxListedNames = 65536;

std::string sheetFolder(const CharacterSheet* sheet) {
    return sheet != nullptr ? getDirectoryPart(sheet->path) : std::string();
}

std::optional<std::string> confinedPath(const BuiltinCall& call, const std::string& path) {
    return confineDocumentPath(path, formulaBaseFolder(call.sheet), formulaFolders(call.sheet));
}

int builtinFileexists(BuiltinCall& call) {
    if (call.argumentCount != 1 && call.argumentCount != 2)
        return kErrStackOverflow;
    // An argument that is not a string ends the call without an error and leaves the result as the
    // caller set it; a path over the length limit does the same.
    for (int i = 0; i < call.argumentCount; ++i)
        if (!call.arguments[i].isString())
            return kExprOk;
    const std::string& name = call.arguments[call.argumentCount - 1].string();
    std::string path =
        call.argumentCount == 2 ? joinFilePath(call.arguments[0].string(), name) : name;
    if (path.size() > kMaxPath)
        return kExprOk;
    std::optional<std::string> confined = confinedPath(call, path);
    std::error_code error;
    // A refused path counts as not existing, and so does a directory. The error argument keeps a
    // failing disk query from throwing.
    bool exists = confined && std::filesystem::is_regular_file(*confined, error);
    call.result = ExprValue(exists ? 1 : 0);
    return kExprOk;
}

// A pattern names entries of the folder itself, never of another.
bool staysInFolder(const std::string& pattern) {
    // "*.txt" passes, while "sub\*.txt", "c:*" and ".." are skipped.
    return pattern.find_first_of("\\/:") == std::string::npos && pattern != "..";
}

int builtinListdirectory(BuiltinCall& call) {
    ExprSymbol* array = arrayArgument(call.arguments[0]);
    if (array == nullptr || !call.arguments[1].isString() || !call.arguments[2].isString())
        return kErrWrongTypeForIndex;
    // Stays empty when the folder is refused: the array is then emptied and the result is 0.
    std::vector<std::string> names;
    if (std::optional<std::string> folder = confinedPath(call, call.arguments[1].string())) {
        Tokenizer patterns(call.arguments[2].string(), ";");
        std::string pattern;
        // The limit spans all patterns together, so a full list ends the loop early.
        while (names.size() < kMaxListedNames && patterns.next(pattern))
            if (staysInFolder(pattern))
                appendMatchingNames(*folder, pattern, kMaxListedNames, names);
    }
    // Built completely before the swap, so running out of memory here leaves the formula's array
    // as it was.
    std::vector<ExprValue> elements(names.begin(), names.end());
    array->elements.swap(elements);
    call.result = ExprValue(static_cast<int32_t>(array->elements.size()));
    return kExprOk;
}

} // namespace

std::vector<std::string> formulaFolders(const CharacterSheet* sheet) {
    std::vector<std::string> folders{shellDirectories().source};
    // A sheet without a folder adds nothing, leaving the source directory alone.
    if (std::string folder = sheetFolder(sheet); !folder.empty())
        folders.push_back(std::move(folder));
    return folders;
}

std::string formulaBaseFolder(const CharacterSheet* sheet) {
    std::string folder = sheetFolder(sheet);
    return folder.empty() ? shellDirectories().source : folder;
}

void installFileBuiltins() {
    installBuiltinFunction("fileexists", builtinFileexists);
    installBuiltinFunction("listdirectory", builtinListdirectory);
}
