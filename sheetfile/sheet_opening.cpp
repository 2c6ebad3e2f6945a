/*
 * Judges a sheet that has been read by its dialog count and by the flag the reader sets when the
 * file stops before "end". A sheet without dialogs is refused with a message that depends on that
 * flag. A sheet cut short after its first dialogs passes that test, so the separate warning has to
 * be called once it is open.
 */
#include "sheetfile/sheet_opening.h"

#include "core/host.h"
#include "core/string_ids.h"

namespace {

constexpr const char* kIncompleteCaption = "Incomplete File";

bool endedEarly(const CharacterSheet& sheet) {
    return (sheet.loadFlags & kSheetEndedEarly) != 0;
}

} // namespace

bool sheetCanOpen(const CharacterSheet& sheet) {
    if (sheet.dialogCount > 0)
        return true;
    // Dialogs are written last: a file cut short loses them first, and "no
    // dialogs" would blame a sheet that had them.
    if (endedEarly(sheet))
        showMessageCaption(nullptr, kIncompleteCaption, kMessageExclamation,
                           "The character sheet file %s ends before its dialogs; it cannot be "
                           "opened.",
                           sheet.title.c_str());
    else
        showMessageId(kMessageExclamation, IDS_NO_DIALOGS);
    return false;
}

// Silent for a sheet whose file reached its "end".
void warnWhenSheetEndedEarly(const CharacterSheet& sheet) {
    if (endedEarly(sheet))
        showMessageCaption(nullptr, kIncompleteCaption, kMessageExclamation,
                           "The character sheet file %s ends before its last section. It has "
                           "been opened as far as it goes; check it before you save it.",
                           sheet.title.c_str());
}
