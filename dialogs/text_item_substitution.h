#pragma once
// What a text item of a sheet dialog shows: a text holding "%" runs through
// the text filters, which sit above the dialogs and install the runner at
// start-up; without one, or when the run gives nothing, the text as written.

#include <functional>
#include <optional>
#include <string>

struct CharacterSheet;

using TextItemFilterRunner =
    std::function<std::optional<std::string>(CharacterSheet& sheet, const std::string& text)>;
TextItemFilterRunner setTextItemFilterRunner(TextItemFilterRunner runner);

std::string textItemShownText(CharacterSheet& sheet, const std::string& text);
