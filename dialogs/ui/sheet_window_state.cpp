/*
 * Looks up the windows of a sheet or of one of its lists, starting from the sheet's view pointer.
 * The lookups share one cast, so a sheet whose view is null or of another type gives null.
 */
#include "dialogs/ui/sheet_window_state.h"

SheetWindowState* windowStateOf(const CharacterSheet& sheet) {
    return dynamic_cast<SheetWindowState*>(sheet.view);
}

HWND sheetWindowOf(const CharacterSheet& sheet) {
    const SheetWindowState* state = windowStateOf(sheet);
    return state ? state->sheetWindow : nullptr;
}

HWND notesWindowOf(const CharacterSheet& sheet) {
    const SheetWindowState* state = windowStateOf(sheet);
    return state ? state->notesWindow : nullptr;
}

HWND detailsWindowOf(const CharacterSheet& sheet) {
    const SheetWindowState* state = windowStateOf(sheet);
    return state ? state->detailsWindow : nullptr;
}

ListWindowState* listWindowStateOf(const SheetListRecord& list) {
    const CharacterSheet* sheet = list.sheet;
    SheetWindowState* state = sheet ? windowStateOf(*sheet) : nullptr;
    if (!state)
        return nullptr;
    // The list is matched by address, so the record must be the element inside the sheet's own
    // container; an equal copy gives null. The index found also picks the window state.
    for (std::size_t i = 0; i < sheet->lists.size(); ++i)
        if (&sheet->lists[i] == &list)
            return &state->lists[i];
    return nullptr;
}

HWND listWindowOf(const SheetListRecord& list) {
    const ListWindowState* state = listWindowStateOf(list);
    return state ? state->window : nullptr;
}

HWND listWindowOf(const CharacterSheet& sheet, int listIndex) {
    const SheetWindowState* state = windowStateOf(sheet);
    // Checks against the fixed array size, so an index past the sheet's current lists still reads
    // a valid slot.
    return state && listIndex >= 0 && listIndex < kMaxSheetLists
               ? state->lists[static_cast<std::size_t>(listIndex)].window
               : nullptr;
}
