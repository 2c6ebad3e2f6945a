/*
 * Reads just the head of a filter file to learn its game system, description or extension without
 * loading it. Both probes open a FilterProbeInput, which feeds limited file bytes through the
 * macro preprocessor and returns lines, and then compare the first word of each line with the
 * commands they look for.
 */
#include "filters/filter_probe.h"

#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "macros/macro_processor.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// The head the probe reads of a filter file, and of the text the $$
// preprocessor makes of it: the two lines come first in any real filter.
constexpr std::size_t kFilterProbeFileBytes = 8192;
// The text has its own limit because macros can make it longer than the bytes they were read from.
constexpr std::size_t kFilterProbeTextBytes = 16384;
constexpr std::uint64_t kFilterProbeExpansionSteps = 100'000;
constexpr std::size_t kFilterProbeLineLength = 511;
constexpr std::size_t kFilterProbeGameSystem = 23;

// The first word of the line (after blanks) and the rest after the blanks
// that follow it, cut at the line end.
std::pair<std::string_view, std::string_view> splitFilterProbeLine(std::string_view line) {
    // "  @description  My list\r\n" gives "@description" and "My list". Both parts are views,
    // valid only as long as the line is unchanged.
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    std::size_t rest = end;
    while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t'))
        ++rest;
    std::string_view tail = line.substr(rest);
    tail = tail.substr(0, tail.find_first_of("\r\n"));
    return {line.substr(start, end - start), tail};
}

// Joins the file, the processor and the counts of what was read. The byte source holds a pointer
// to this object, so a copy would read through the wrong one; hence copying is ruled out.
class FilterProbeInput {
  public:
    explicit FilterProbeInput(const std::string& path)
        : file_(std::fopen(path.c_str(), "rb"), std::fclose) {
        processor_.mainFilePath = path;
        processor_.sourceDirectory = shellDirectories().source;
        processor_.expansionBudget = kFilterProbeExpansionSteps;
        processor_.byteSource = [this]() {
            if (fileBytes_ >= kFilterProbeFileBytes)
                return -1;
            ++fileBytes_;
            const int c = std::fgetc(file_.get());
            if (c == '\n')
                ++processor_.line;
            return c == EOF ? -1 : c;
        };
    }
    ~FilterProbeInput() { freeMacroProcessor(processor_); }
    FilterProbeInput(const FilterProbeInput&) = delete;
    FilterProbeInput& operator=(const FilterProbeInput&) = delete;

    // Must be asked before the first readLine, which would otherwise read from a null file.
    bool isOpen() const { return file_ != nullptr; }

    // The next line with its line feed, at most 511 characters (a longer line
    // comes in pieces); false at the end.
    bool readLine(std::string& line) {
        line.clear();
        // The line length starts anew with each call, but the text count runs on over all lines,
        // so reading ends at the limit even when the file goes on.
        while (line.size() < kFilterProbeLineLength && textBytes_ < kFilterProbeTextBytes) {
            const int c = readMacroChar(processor_);
            if (c < 0)
                break;
            ++textBytes_;
            line += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        return !line.empty();
    }

  private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    MacroProcessor processor_;
    std::size_t fileBytes_ = 0;
    std::size_t textBytes_ = 0;
};

} // namespace

// A field whose line is not found keeps what the caller had in it, and one of the two is enough
// for success.
bool probeFilterFile(const std::string& path, FilterHead& found) {
    FilterProbeInput input(path);
    if (!input.isOpen())
        return false;
    bool gameSystemSeen = false;
    bool descriptionSeen = false;
    std::string line;
    // Reading stops as soon as both lines were seen; until then, a repeated line replaces the
    // earlier one.
    while (!(gameSystemSeen && descriptionSeen) && input.readLine(line)) {
        const auto [word, rest] = splitFilterProbeLine(line);
        if (equalTextNoCase(word, "@gamesystem")) {
            found.gameSystem = rest.substr(0, kFilterProbeGameSystem);
            gameSystemSeen = true;
        } else if (equalTextNoCase(word, "@description")) {
            found.description = std::string(rest);
            descriptionSeen = true;
        }
    }
    return gameSystemSeen || descriptionSeen;
}

std::string probeFilterExtension(const std::string& path) {
    FilterProbeInput input(path);
    if (!input.isOpen())
        return {};
    std::string line;
    while (input.readLine(line)) {
        const auto [word, rest] = splitFilterProbeLine(line);
        // Only the first word counts, so "htm page" gives "htm".
        if (equalTextNoCase(word, "@extension"))
            return std::string(rest.substr(0, rest.find_first_of(" \t")));
        // The search ends at either of these commands, so an extension line after them is not
        // found and the result is empty.
        if (equalTextNoCase(word, "@header") || equalTextNoCase(word, "@dest"))
            break;
    }
    return {};
}
