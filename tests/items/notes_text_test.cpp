/*
 * Checks how notes are converted between the sheet's line ends and those of an edit control, and
 * which edits count as a change.
 */
#include "items/notes_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NotesTextTest, LinesTravelBetweenSheetAndEditControl) {
    EXPECT_EQ(notesForEditing("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(notesFromEditing("a\r\nb\r\nc"), "a\nb\nc");
    EXPECT_EQ(notesFromEditing("a\rb"), "a\rb");
    EXPECT_EQ(notesFromEditing(""), std::nullopt);
}

TEST(NotesTextTest, OnlyARealDifferenceChangesNotes) {
    struct Case {
        ItemText notes;
        std::optional<std::string> edited;
        bool change;
    };
    // Case matters, and missing notes are not the same as empty ones, so going from none to "" is
    // a change.
    const Case cases[] = {
        {ItemText(), std::nullopt, false},
        {ItemText("Rope"), std::string("Rope"), false},
        {ItemText("Rope"), std::string("rope"), true},
        {ItemText(), std::string(""), true},
        {ItemText("Rope"), std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(notesChange(c.notes, c.edited), c.change) << c.notes.value_or("(none)");
}

} // namespace
