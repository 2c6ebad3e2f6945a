/*
 * Turns a print template's settings into editable text fields and puts edited fields back.
 * templateInfoOf formats numbers and optional texts as strings, and storeTemplateInfo parses those
 * strings and writes the results to the template. Parsing and refusals come before the first
 * assignment, so a returned problem leaves the template as it was. The unit passed when storing
 * has to be the one the lengths were formatted in.
 */
#include "printing/template_info.h"

#include "core/text_compare.h"
#include "printing/margin_measure.h"

#include <cstdint>
#include <optional>

namespace {

// Digits only, surrounding blanks allowed, below 65536; an empty field is 0.
std::optional<int32_t> parseLevel(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return 0;
    const std::size_t last = text.find_last_not_of(" \t");
    int32_t level = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        level = level * 10 + (text[i] - '0');
        // Tested after each digit, so level never exceeds 655359 and cannot overflow however long
        // the text is: "70000" is refused at its fifth digit.
        if (level > 65535)
            return std::nullopt;
    }
    return level;
}

// parseMargin delivers 16 bits, which limits a form side to 32767 twips, about 22.75 inches. A
// negative length is refused just as unreadable text is.
std::optional<int32_t> parseFormLength(const std::string& text, int unit) {
    int16_t twips = 0;
    if (!parseMargin(text, unit, twips) || twips < 0)
        return std::nullopt;
    return twips;
}

std::optional<std::string> optionalText(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

} // namespace

TemplateInfoFields templateInfoOf(const PrintTemplate& printTemplate, int unit) {
    TemplateInfoFields fields;
    fields.gameSystem = printTemplate.gameSystem;
    fields.sheetType = printTemplate.sheetType;
    fields.level = std::to_string(printTemplate.level);
    fields.includeFile = printTemplate.includeFile.value_or("");
    fields.description = printTemplate.description.value_or("");
    fields.inhibitDetails = (printTemplate.flags & kTemplateInhibitDetails) != 0;
    fields.landscape = (printTemplate.flags & kTemplateLandscape) != 0;
    fields.promptForMargins = printTemplate.promptForMargins != 0;
    // Without a form size both texts stay empty, which storeTemplateInfo reads back as no size.
    if (printTemplate.hasFormSize()) {
        fields.formWidth = formatMargin(printTemplate.formWidth, unit);
        fields.formHeight = formatMargin(printTemplate.formHeight, unit);
    }
    return fields;
}

TemplateInfoProblem storeTemplateInfo(PrintTemplate& printTemplate,
                                      const TemplateInfoFields& fields, int unit) {
    const std::optional<int32_t> level = parseLevel(fields.level);
    if (!level)
        return TemplateInfoProblem::badLevel;
    int32_t formWidth = 0, formHeight = 0;
    // With one field empty the other is not parsed at all, so unreadable text there raises no
    // problem and both lengths stay 0.
    if (!fields.formWidth.empty() && !fields.formHeight.empty()) {
        const std::optional<int32_t> width = parseFormLength(fields.formWidth, unit);
        if (!width)
            return TemplateInfoProblem::badFormWidth;
        const std::optional<int32_t> height = parseFormLength(fields.formHeight, unit);
        if (!height)
            return TemplateInfoProblem::badFormHeight;
        formWidth = *width;
        formHeight = *height;
    }
    // Cut before the comparison below, so that text differing from the stored name only beyond the
    // limit does not count as a change.
    const std::string gameSystem = fields.gameSystem.substr(0, kTemplateNameLimit);
    const std::string sheetType = fields.sheetType.substr(0, kTemplateNameLimit);
    const uint32_t landscape = fields.landscape ? uint32_t{kTemplateLandscape} : 0u;
    // Has to be worked out before the assignments, while the template still holds its old values.
    // landscape is either the flag's bit or 0 and so compares directly with the masked flags.
    const bool changed =
        *level != printTemplate.level || landscape != (printTemplate.flags & kTemplateLandscape) ||
        !equalTextNoCase(gameSystem, printTemplate.gameSystem) ||
        sheetType != printTemplate.sheetType ||
        fields.description != printTemplate.description.value_or("") ||
        fields.includeFile != printTemplate.includeFile.value_or("") ||
        formWidth != printTemplate.formWidth || formHeight != printTemplate.formHeight;
    printTemplate.level = *level;
    printTemplate.gameSystem = gameSystem;
    printTemplate.sheetType = sheetType;
    printTemplate.description = optionalText(fields.description);
    printTemplate.includeFile = optionalText(fields.includeFile);
    printTemplate.formWidth = formWidth;
    printTemplate.formHeight = formHeight;
    printTemplate.promptForMargins = fields.promptForMargins ? 1 : 0;
    // Both bits are cleared first so that an unticked switch goes off; the other flags keep their
    // state.
    printTemplate.flags &= ~(kTemplateLandscape | kTemplateInhibitDetails);
    printTemplate.flags |=
        landscape | (fields.inhibitDetails ? uint32_t{kTemplateInhibitDetails} : 0u);
    // The mark is only ever added here, so one left by an earlier edit survives a store that
    // changes nothing.
    if (changed)
        printTemplate.flags |= kTemplateModified;
    return TemplateInfoProblem::none;
}

std::size_t countTemplateObjects(const PrintTemplate& printTemplate) {
    std::size_t count = 0;
    for (const PrintTemplatePage& page : printTemplate.pages)
        count += page.objects().size();
    return count;
}
