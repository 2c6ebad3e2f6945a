/*
 * Builds tip texts by plain string replacement, so a tip without "%s" comes back unchanged.
 */
#include "shell/tip_text.h"

std::string joinListNames(const std::vector<std::string>& names) {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        // Of three names, the second follows ", " and the third, being last, " and ".
        if (i > 0)
            joined += i + 1 == names.size() ? " and " : ", ";
        joined += names[i];
    }
    return joined;
}

std::string formatSheetTip(const std::string& tip, const std::vector<std::string>& listNames) {
    std::string text = tip;
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, joinListNames(listNames));
    return text;
}
