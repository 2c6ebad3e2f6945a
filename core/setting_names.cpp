/*
 * Judges names byte by byte against fixed Windows-1252 values, so the result does not depend on
 * the C locale in force, and can tell the user when a name is refused.
 */
#include "core/setting_names.h"

#include "core/host.h"

#include <string>

bool isLocaleAlphaNumeric(char c) {
    // Where char is signed, 0xe9 would be negative and miss the ranges below.
    auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    switch (u) {
    case 0x83: // f with hook
    case 0x8a: // S caron
    case 0x8c: // OE
    case 0x8e: // Z caron
    case 0x9a:
    case 0x9c:
    case 0x9e:
    case 0x9f: // Y diaeresis
    case 0xaa: // feminine ordinal
    case 0xb5: // micro
    case 0xba: // masculine ordinal
        return true;
    default:
        // The accented letters, less the multiplication and division signs.
        return u >= 0xc0 && u != 0xd7 && u != 0xf7;
    }
}

bool isValidSettingName(std::string_view name, std::size_t maxLength) {
    // The limit counts bytes, which are characters in this code page.
    if (name.empty() || name.size() > maxLength)
        return false;
    for (char c : name)
        if (!isLocaleAlphaNumeric(c) && c != ' ' && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

bool checkSettingName(std::string_view name, std::size_t maxLength) {
    if (isValidSettingName(name, maxLength))
        return true;
    // The name is copied because a view need not end in the NUL that %s looks for.
    showMessageCaption(nullptr, "Invalid Name", kMessageOk | kMessageExclamation,
                       "'%s' cannot be used as a name: it must be 1 to %d characters long and "
                       "hold only letters, digits, blanks, '_', '-' and '.'.",
                       std::string(name).c_str(), static_cast<int>(maxLength));
    return false;
}
