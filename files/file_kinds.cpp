/*
 * Sorts file names by their extension through fixed tables, without opening any file. The lookups
 * by extension go through fileExtension, which cuts off the folder first, and compare without
 * regard to case.
 */
#include "files/file_kinds.h"

#include "core/text_compare.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, int>, 13> kKindsByExtension{{
    {"chr", kFileCharacterSheet},
    {"cst", kFileTemplate},
    {"prt", kFilePrintTemplate},
    {"mds", kFileMacroDataSheet},
    {"mdt", kFileMacroDataSheet},
    {"inc", kFileText},
    {"txt", kFileText},
    {"cds", kFileDataSheet},
    {"flt", kFileFilter},
    {"cnv", kFileConversionScript},
    {"clist", kFileGroup},
    {"group", kFileGroup},
    {"dlist", kFileDlist},
}};

// Not the same set as the kinds above: "txt", "inc" and the list files are absent, while "pref",
// "rules", "scp", "script" and "sct" have no kind of their own.
constexpr std::array<std::string_view, 13> kProgramTextExtensions{
    "cds",  "chr", "cnv",   "cst", "flt",    "mds", "mdt",
    "pref", "prt", "rules", "scp", "script", "sct"};

constexpr std::array<std::string_view, 24> kExecutableExtensions{
    "exe", "com", "bat", "cmd", "pif", "scr", "lnk", "js",  "jse", "vbs", "vbe", "wsf",
    "wsh", "hta", "msi", "msp", "ps1", "cpl", "jar", "reg", "inf", "url", "dll", "application"};

bool listed(std::string_view extension, const auto& extensions) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](std::string_view known) { return equalTextNoCase(known, extension); });
}

} // namespace

// The folder is removed first so that its dots do not count: "C:\my.dir\readme" gives no
// extension, not "dir\readme".
std::string_view fileExtension(std::string_view name) {
    std::size_t separator = name.find_last_of("\\/:");
    if (separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

int fileKindByExtension(std::string_view name) {
    std::string_view extension = fileExtension(name);
    for (const auto& [known, kind] : kKindsByExtension)
        if (equalTextNoCase(known, extension))
            return kind;
    return kFileUnknown;
}

bool isProgramTextExtension(std::string_view extension) {
    return listed(extension, kProgramTextExtensions);
}

// Only the end is trimmed: "run.exe. " loses the blank, then the dot, and is looked up as "exe".
bool isExecutableFileType(std::string_view name) {
    // Windows ignores trailing dots and blanks: "run.exe." runs as well.
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.remove_suffix(1);
    return listed(fileExtension(name), kExecutableExtensions);
}

// The length test comes first because the subtraction would wrap for a text shorter than the
// suffix.
bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalTextNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The dot is part of the suffix, so "myclist" is no group file.
bool isGroupFileName(std::string_view name) {
    return endsWithNoCase(name, ".clist") || endsWithNoCase(name, ".group");
}
