/*
 * Holds the choice remembered for converting sheets and picks the script line that suits a
 * template, trying levels and game system first and the remembered name after that.
 */
#include "files/conversion_choice.h"

#include "core/text_compare.h"
#include "files/file_info.h"

// The one shared choice is returned by reference, so what a caller writes into it is there at the
// next call.
ConversionChoice& rememberedConversionChoice() {
    static ConversionChoice choice;
    return choice;
}

int pickConversionScript(const FileInfo* templateInfo, int oldLevel,
                         const std::vector<ConversionScriptLine>& scripts,
                         const std::string& rememberedScript) {
    if (templateInfo != nullptr) {
        int candidate = -1;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            const FileInfo* info = scripts[i].info;
            if (info == nullptr ||
                !equalTextNoCase(info->secondGameSystem, templateInfo->gameSystem))
                continue;
            if (info->level == oldLevel && info->secondLevel == templateInfo->level)
                return static_cast<int>(i);
            // From level 3 to a template of level 5, a 3 to 5 script wins wherever it stands. One
            // with a 0 for either level is only kept in reserve, a later one replacing it, and 2
            // to 5 is passed over.
            if (info->level == 0 || info->secondLevel == 0)
                candidate = static_cast<int>(i);
        }
        if (candidate >= 0)
            return candidate;
    }
    if (rememberedScript.empty())
        return scripts.empty() ? -1 : 0;
    // Only the beginning of the line is compared, without case, so text after the remembered name
    // does not matter.
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        const std::string& text = scripts[i].text;
        if (text.size() >= rememberedScript.size() &&
            equalTextNoCase(std::string_view(text).substr(0, rememberedScript.size()),
                            rememberedScript))
            return static_cast<int>(i);
    }
    return -1;
}
