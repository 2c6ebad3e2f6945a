/*
 * Converts notes between the sheet's line ends and an edit control's, and tells whether an edit
 * changed them.
 */
#include "items/notes_text.h"

#include "core/line_ends.h"

std::string notesForEditing(std::string_view notes) {
    return withCrLfLineEnds(notes);
}

std::optional<std::string> notesFromEditing(std::string_view edited) {
    if (edited.empty())
        return std::nullopt;
    std::string notes;
    notes.reserve(edited.size());
    for (std::size_t i = 0; i < edited.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped; a lone one stays part of the notes.
        if (edited[i] == '\r' && i + 1 < edited.size() && edited[i + 1] == '\n')
            continue;
        notes += edited[i];
    }
    return notes;
}

bool notesChange(const ItemText& notes, const std::optional<std::string>& edited) {
    if (notes.has_value() != edited.has_value())
        return true;
    return notes && *notes != *edited;
}
