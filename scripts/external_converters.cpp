/*
 * Reads converter descriptions from ini files, checks the file names they give, and prepares what
 * the open dialog and the converter's launch need. A directory scan yields the entries,
 * buildConversionFilter offers them, findConversionEntry maps a path back to one of them, and
 * converterCommandLine quotes the paths for the program. The loader returns a fresh list and does
 * not touch the shared one behind conversionEntries, so its caller has to store the result there.
 */
#include "scripts/external_converters.h"

#include "core/file_system.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/text_compare.h"

#include <algorithm>

namespace {

constexpr std::size_t kValueBuffer = 256;
constexpr std::string_view kDescriptionExtension = ".csx";

std::string readValue(const std::string& path, std::string_view key) {
    return settingsStore().readIni(path, "Conversion", key, "", kValueBuffer);
}

// A name below the source directory: relative, without a drive, a parent
// step or a quote. A description may not send us to run or read anything
// elsewhere.
bool staysInDirectory(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/' ||
        name.find(':') != std::string_view::npos || name.find('"') != std::string_view::npos)
        return false;
    // Tests each part between separators: "a\..\b" fails on its middle part, while "a..b" is a
    // single part and passes. After the last part start becomes size + 1, which ends the loop.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool usableFile(const std::string& directory, std::string_view name) {
    return staysInDirectory(name) && sourceFileExists(joinPath(directory, name));
}

std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool isDescriptionFileName(std::string_view name) {
    // The size test refuses a file named just ".csx", which has nothing before the extension.
    return name.size() > kDescriptionExtension.size() &&
           equalTextNoCase(extensionOf(name), kDescriptionExtension);
}

} // namespace

std::optional<ConversionEntry> readConversionDescription(const std::string& path,
                                                         const std::string& sourceDirectory) {
    ConversionEntry entry;
    entry.extension = readValue(path, "Extension");
    entry.templateName = readValue(path, "Template");
    entry.application = readValue(path, "Application");
    entry.description = readValue(path, "Description");
    entry.scriptName = readValue(path, "Script");
    if (entry.extension.empty() || entry.application.empty() || entry.description.empty() ||
        !usableFile(sourceDirectory, entry.application))
        return std::nullopt;
    if (!entry.scriptName.empty() && !usableFile(sourceDirectory, entry.scriptName))
        return std::nullopt;
    // A template is checked only for its location, not for being there, so a description naming a
    // missing template is still accepted.
    if (!entry.templateName.empty() && !staysInDirectory(entry.templateName))
        return std::nullopt;
    return entry;
}

ConversionEntries loadConversionDescriptions(const std::string& directory) {
    std::vector<std::string> names;
    for (const DirectoryFile& file : fileSystem().listFiles(directory))
        if (isDescriptionFileName(file.name))
            names.push_back(file.name);
    // The order decides more than display: findConversionEntry takes the first match, so of two
    // descriptions for one extension the earlier file name wins.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    });
    ConversionEntries entries;
    for (const std::string& name : names)
        if (auto entry = readConversionDescription(joinPath(directory, name), directory))
            entries.push_back(std::move(*entry));
    return entries;
}

ConversionEntries& conversionEntries() {
    static ConversionEntries entries;
    return entries;
}

void freeConversionEntries() {
    // Clearing destroys the entries, so a pointer that findConversionEntry returned into this list
    // must not be used afterwards.
    conversionEntries().clear();
}

std::string buildConversionFilter(std::string_view baseFilter, const ConversionEntries& entries) {
    // The base ends with an empty text: its last two NULs. Keep one.
    std::string filter(baseFilter);
    // For the base "A\0*.a\0\0" one NUL goes, the new pairs follow the NUL that ends *.a, and the
    // NUL added last forms the empty text again. The view has to span the embedded NULs; one made
    // from a bare char pointer would stop at the first.
    while (filter.size() >= 2 && filter[filter.size() - 1] == '\0' &&
           filter[filter.size() - 2] == '\0')
        filter.pop_back();
    for (const ConversionEntry& entry : entries) {
        filter += entry.description;
        filter += '\0';
        filter += entry.extension;
        filter += '\0';
    }
    filter += '\0';
    return filter;
}

const ConversionEntry* findConversionEntry(const ConversionEntries& entries,
                                           std::string_view path) {
    // The directory is cut off first, so that a dot in it is not taken for an extension:
    // "my.dir\hero" has none.
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view name =
        separator == std::string_view::npos ? path : path.substr(separator + 1);
    const std::string_view extension = extensionOf(name);
    if (extension.empty())
        return nullptr;
    // A pattern such as *.hero is reduced to .hero before comparing. The result points into
    // entries and is valid only while they stay unchanged.
    for (const ConversionEntry& entry : entries)
        if (equalTextNoCase(extensionOf(entry.extension), extension))
            return &entry;
    return nullptr;
}

std::string converterCommandLine(const std::string& program, const std::string& foreignFile,
                                 const std::string& outputFile, const std::string& errorFile) {
    std::string line;
    for (const std::string* part : {&program, &foreignFile, &outputFile, &errorFile}) {
        if (part->find('"') != std::string::npos)
            return {};
        // The line is empty only before the first part, since even an empty path adds its two
        // quotes.
        if (!line.empty())
            line += ' ';
        line += '"' + *part + '"';
    }
    return line;
}
