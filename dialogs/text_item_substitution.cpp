/*
 * Keeps one replaceable filter runner in a shared slot and passes sheet texts through it.
 */
#include "dialogs/text_item_substitution.h"

#include <utility>

namespace {

// A function-local static is built on first use, so a runner can be installed during static
// initialisation.
TextItemFilterRunner& installedRunner() {
    static TextItemFilterRunner runner;
    return runner;
}

} // namespace

TextItemFilterRunner setTextItemFilterRunner(TextItemFilterRunner runner) {
    return std::exchange(installedRunner(), std::move(runner));
}

std::string textItemShownText(CharacterSheet& sheet, const std::string& text) {
    if (text.find('%') == std::string::npos || !installedRunner())
        return text;
    std::optional<std::string> shown = installedRunner()(sheet, text);
    return shown && !shown->empty() ? *shown : text;
}
