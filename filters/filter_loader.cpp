/*
 * Turns filter text into a FilterFile record and writes such a record back as a file.
 * loadFilterFile fetches the whole text, raw or through the macro preprocessor, and hands it to
 * loadFilterText, which cuts it into lines, gives the '@' lines of the header to
 * applyFormattingCommand and gathers the others as the body. Both loaders empty the record before
 * they start, and a load that fails leaves it empty. writeFilterHeader goes the other way and
 * prints the fields as header lines in front of the stored body.
 */
#include "filters/filter_loader.h"

#include "core/host.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "macros/macro_processor.h"
#include "textformat/filter_errors.h"
#include "textformat/formatting_commands.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Header lines are read in pieces of this many characters, as the format
// has always done; a longer body line is kept whole.
constexpr std::size_t kFilterHeaderPiece = 1023;

std::optional<std::string> readFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    // The last read comes up short and counts as failed, yet its bytes are in the buffer; gcount
    // lets them through, and the next read delivers none and ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
        // Stopping just past the limit bounds the memory used, and the surplus is what makes
        // loadFilterText refuse the file.
        if (bytes.size() > kMaxFilterFileBytes)
            break;
    }
    return bytes;
}

// The text the $$ preprocessor makes of the file; nothing when the file
// cannot be opened, or after a macro error, which the preprocessor has
// reported (then `reported` is set).
std::optional<std::string> preprocessFilterFile(const std::string& path, bool& reported) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return std::nullopt;
    MacroProcessor processor;
    processor.mainFilePath = path;
    processor.sourceDirectory = shellDirectories().source;
    std::size_t fileBytes = 0;
    // The source borrows the local file, counter and processor by reference, so the processor must
    // not be read from once this function has returned.
    processor.byteSource = [&]() {
        if (fileBytes >= kMaxFilterFileBytes)
            return -1;
        ++fileBytes;
        const int c = std::fgetc(file.get());
        // The processor's line number moves on as each line feed is handed over, so it follows the
        // reading position in the main file.
        if (c == '\n')
            ++processor.line;
        return c == EOF ? -1 : c;
    };
    std::string text;
    // The text may grow to one character past the limit, which is enough for loadFilterText to see
    // that it is too large.
    for (int c = readMacroChar(processor); c >= 0 && text.size() <= kMaxFilterFileBytes;
         c = readMacroChar(processor))
        text += static_cast<char>(c);
    // The error flag is taken before the processor is freed.
    reported = processor.failed;
    freeMacroProcessor(processor);
    if (reported)
        return std::nullopt;
    return text;
}

// The next line of the text with its line end, at most `piece` characters
// (none: the whole line); false at the end.
bool nextLine(const std::string& text, std::size_t& position, std::size_t piece,
              std::string_view& line) {
    if (position >= text.size())
        return false;
    // The line feed stays with its line: "@a\r\nxy" gives "@a\r\n" and then "xy", and the third
    // call returns false.
    std::size_t end = text.find('\n', position);
    end = end == std::string::npos ? text.size() : end + 1;
    // With a piece of 1023, a line of 2000 characters comes as 1023 and then 977.
    if (piece && end - position > piece)
        end = position + piece;
    // The line is a view into the text, so the text must outlive it and stay unchanged.
    line = std::string_view(text).substr(position, end - position);
    position = end;
    return true;
}

bool startsWithBlanksThen(std::string_view line, char wanted) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i < line.size() && line[i] == wanted;
}

} // namespace

int loadFilterText(const CharacterSheet* sheet, const std::string& path, const std::string& text,
                   FilterFile& filter) {
    freeFilterFile(filter);
    if (text.size() > kMaxFilterFileBytes) {
        showMessage("%s is too large for a print/copy filter file.", path.c_str());
        return 0;
    }
    // The error line belongs to whoever is running, so it is put back at the end; for that reason
    // the loop leaves by break and not by return.
    const int savedLine = filterErrorLine();
    bool firstLinePending = true;
    bool inHeader = true;
    std::size_t position = 0;
    std::string_view line;
    int lineNumber = 0;
    int result = 1;
    while (result && nextLine(text, position, inHeader ? kFilterHeaderPiece : 0, line)) {
        setFilterErrorLine(++lineNumber);
        // Until a line starting with '@' turns up, only '#' lines may come before it; an empty
        // line or plain text there means the file is no filter. Blanks before the sign are
        // accepted in this test.
        if (firstLinePending) {
            if (startsWithBlanksThen(line, '@')) {
                firstLinePending = false;
            } else if (!startsWithBlanksThen(line, '#')) {
                showMessageCaption(nullptr, "Error", kMessageStop,
                                   "%s is not a print/copy filter file.", path.c_str());
                result = 0;
                break;
            }
        }
        if (inHeader && !line.empty() && line[0] == '@') {
            // The command needs a terminated string, which a view into the middle of the text is
            // not.
            const std::string lineText(line);
            const int applied =
                applyFormattingCommand(sheet, lineText.c_str(), &filter, &filter.style);
            // A negative result ends the load, a positive one means the line was taken as a header
            // line, and zero lets it fall through to become the first line of the body.
            if (applied < 0) {
                result = 0;
                break;
            }
            if (applied > 0) {
                ++filter.headerLines;
                continue;
            }
        }
        // A '#' line goes into the body without ending the header, so commands after it still
        // apply; any other line that gets here ends the header for good.
        if (inHeader && !(line.size() && line[0] == '#'))
            inHeader = false;
        filter.body.append(line);
    }
    setFilterErrorLine(savedLine);
    // Catches an empty text and one made of '#' lines alone, which the loop passes without
    // complaint.
    if (result && firstLinePending) {
        showMessageCaption(nullptr, "Error", kMessageStop, "%s is not a print/copy filter file.",
                           path.c_str());
        result = 0;
    }
    // Commands before the failing line have already filled in fields, so the record is emptied
    // again.
    if (!result)
        freeFilterFile(filter);
    filter.runPosition = 0;
    return result;
}

int loadFilterFile(const CharacterSheet* sheet, const std::string& path, FilterFile& filter,
                   bool preprocess) {
    freeFilterFile(filter);
    bool reported = false;
    std::optional<std::string> text =
        preprocess ? preprocessFilterFile(path, reported) : readFileBytes(path);
    // The preprocessor has already shown its own message, so the message about opening would be a
    // wrong second one.
    if (reported)
        return 0;
    if (!text) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_FILTER, path.c_str());
        return 0;
    }
    return loadFilterText(sheet, path, *text, filter);
}

void freeFilterFile(FilterFile& filter) {
    // What the style holds is released before the defaults overwrite the record.
    freeTextStyle(filter.style);
    filter = FilterFile{};
}

int writeFilterHeader(const std::string& path, const FilterFile& filter) {
    std::ostringstream out;
    // The conversion to unsigned prints the bits of the number, so 34 gives "22" and a negative
    // value gives eight digits that fit the buffer.
    auto hex = [](int value) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(value));
        return std::string(digits);
    };
    out << "@gamesystem " << filter.gameSystem << "\r\n";
    if (!filter.description.empty())
        out << "@description " << filter.description << "\r\n";
    if (!filter.sheetType.empty())
        out << "@sheettype " << filter.sheetType << "\r\n";
    const TextStyle& style = filter.style;
    out << "@margins " << filter.margins[kMarginLeft] << ' ' << filter.margins[kMarginRight] << ' '
        << filter.margins[kMarginTop] << ' ' << filter.margins[kMarginBottom] << "\r\n";
    out << "@tabwidth " << filter.tabWidth << "\r\n";
    out << "@columns " << style.columns << ' ' << style.columnSpacing << "\r\n";
    out << "@face " << style.faceName << "\r\n";
    out << "@fontinfo " << style.size << ' ' << hex(style.styleBits) << ' '
        << hex(style.pitchAndFamily) << ' ' << hex(style.charSet) << "\r\n";
    out << "@parinfo " << style.firstIndent << ' ' << style.justification << "\r\n";
    out << "@leftindent " << style.leftIndent << "\r\n";
    out << "@deftab " << style.defaultTab << "\r\n";
    if (!filter.clipFormat.empty())
        out << "@clipformat " << filter.clipFormat << "\r\n";
    if (filter.landscape)
        out << "@landscape 1\n";
    if (!filter.extension.empty())
        out << "@extension " << filter.extension << "\r\n";
    // The sort order is written only together with an expression to sort by.
    if (!filter.sortExpression.empty()) {
        out << "@sortexp " << filter.sortExpression << "\r\n";
        out << "@sortorder " << filter.sortOrder << "\r\n";
    }
    if (!style.tabStops.empty()) {
        out << "@tabs";
        for (const TabStop& stop : style.tabStops)
            out << ' ' << stop.kind << ' ' << stop.position;
        out << "\r\n";
    }
    for (const FilterTranslation& translation : filter.translations)
        out << "@trans " << escapeText(std::string(1, translation.character)) << ' '
            << escapeText(translation.replacement) << '\n';
    // Loading put the '#' lines of the header into the body, so in the rewritten file they stand
    // after the commands.
    out << filter.body;

    const std::string bytes = out.str();
    // The whole file is built in memory first, so the replacement is a single write.
    return replaceFileSafely(path, [&bytes](FileWriter& writer) { return writer.write(bytes); })
               ? 1
               : 0;
}
