/*
 * Checks and stores edits of alternate line formats and builds the menu that picks one. Storing
 * does no checking of its own, so the check has to come first. Entries are indexed from 0 but
 * numbered from 1 in the menu, because 0 stands for the list's own format.
 */
#include "items/alt_format_edit.h"

#include "core/text_compare.h"

namespace {

// A single ampersand in a menu underlines the next letter, so "R&D" has to become "R&&D" to show
// as written.
std::string menuText(const std::string& name) {
    std::string text;
    for (char c : name) {
        if (c == '&')
            text += '&';
        text += c;
    }
    return text;
}

// The entry being edited is skipped, so it can keep its name. An index of -1 matches no entry, and
// a new name is compared with them all.
bool nameTaken(const AltFormatList& formats, int index, std::string_view name) {
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (static_cast<int>(i) != index && equalTextNoCase(textOrEmpty(formats[i].name), name))
            return true;
    }
    return false;
}

// A field that was never set is stored even when the new text is empty, and this counts as a
// change; comparing the texts alone would miss it.
void updateText(ItemText& field, const std::string& text, bool& changed) {
    if (textOrEmpty(field) == text && field)
        return;
    field = text;
    changed = true;
}

} // namespace

std::optional<AltFormatProblem> checkAltFormat(const AltFormatList& formats, int index,
                                               std::string_view name, std::string_view format) {
    // The tests run in order and the first problem is the one reported, so an empty format hides a
    // bad name.
    if (format.empty())
        return AltFormatProblem{"Format may not be empty.", "Format Required"};
    std::string quoted(name);
    if (equalTextNoCase(name, "Default"))
        return AltFormatProblem{"The name \"" + quoted +
                                    "\" is reserved and may not be used. Please choose another "
                                    "name.",
                                "Name Not Allowed"};
    if (nameTaken(formats, index, name))
        return AltFormatProblem{"The name \"" + quoted +
                                    "\" is already in use. Please choose another name.",
                                "Duplicate Name"};
    return std::nullopt;
}

bool updateAltFormat(AltFormatEntry& entry, const std::string& name, const std::string& header,
                     const std::string& format) {
    bool changed = false;
    // All three updates run whatever the earlier ones found, and the flag stays true once one
    // field differs.
    updateText(entry.name, name, changed);
    updateText(entry.third, header, changed);
    updateText(entry.format, format, changed);
    return changed;
}

std::string altFormatComboText(const AltFormatEntry& entry) {
    return hasText(entry.name) ? *entry.name : "(Default)";
}

ListFormatMenu listFormatMenu(const AltFormatList& formats, int chosen) {
    ListFormatMenu menu;
    menu.defaultEnabled = !formats.empty();
    // Without formats there is nothing to choose between, so the default entry is neither enabled
    // nor checked, even when 0 is chosen.
    menu.defaultChecked = menu.defaultEnabled && chosen == 0;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // A chosen value of 2 checks the entry at index 1; a number beyond the last entry checks
        // none.
        int number = static_cast<int>(i) + 1;
        menu.formats.push_back({number, menuText(textOrEmpty(formats[i].name)), number == chosen});
    }
    return menu;
}
