/*
 * Turns requirement text into page lines and the lines back into text. Reading takes one term at a
 * time and gives an OR or THEN connector its own line, so a plain connector leaves no trace but
 * two adjacent terms; writing restores ';' from that adjacency.
 */
#include "datasheets/requirement_page_lines.h"

bool readRequirementPageLines(CharacterSheet* sheet, ItemRecord* item, const std::string& text,
                              RequirementValues values, std::vector<RequirementPageLine>& lines) {
    const char* rest = text.c_str();
    while (*rest) {
        auto term = std::make_unique<RequirementTerm>();
        // The parser returns where the next term starts, or null on a syntax error; lines already
        // pushed then stay in the caller's vector.
        rest = parseRequirementTerm(sheet, item, rest, *term, values);
        if (!rest)
            return false;
        // Read before the move below, which leaves term empty.
        const int connector = term->connector;
        lines.push_back({std::move(term), 0});
        if (connector == kReqOr || connector == kReqThen)
            lines.push_back({nullptr, connector});
        if (connector == kReqEnd)
            break;
    }
    return true;
}

bool termText(const RequirementTerm& term, std::string& text) {
    std::string body;
    // The formatter fills a local string, so text is unchanged when it fails.
    if (!formatPrereq(term, body, kReqFormatSize))
        return false;
    text = (term.isNegated() ? "!" : "") + body;
    return true;
}

bool writeRequirementPageLines(const std::vector<RequirementPageLine>& lines,
                               std::optional<std::string>& text, RequirementOrderError& error) {
    if (lines.empty()) {
        text.reset();
        return true;
    }
    std::string built;
    bool afterTerm = false;
    bool afterSeparator = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const RequirementPageLine& line = lines[index];
        if (line.term) {
            std::string term;
            if (!termText(*line.term, term)) {
                error = {};
                return false;
            }
            // Only a term directly after a term needs ';': the lines A, B, OR, C become "A;B|C".
            if (!built.empty() && afterTerm)
                built += ';';
            built += term;
            afterTerm = true;
            afterSeparator = false;
            continue;
        }
        const bool isOr = line.separator == kReqOr;
        if (afterSeparator) {
            error = {static_cast<int>(index), isOr ? "OR Error" : "Then Error",
                     isOr ? "OR cannot directly follow another OR or THEN"
                          : "THEN cannot directly follow an OR or another THEN"};
            return false;
        }
        built += isOr ? '|' : '~';
        afterTerm = false;
        afterSeparator = true;
    }
    if (afterSeparator) {
        error = {-1, "Order Error", "OR and THEN cannot be last."};
        return false;
    }
    // The caller's text is replaced only here, after the whole list has passed.
    text = std::move(built);
    return true;
}
