/*
 * Keeps a sheet's undo entries with the newest at the back: recordUndo trims at the front, while
 * performUndo takes from the back. Each entry stores the modified flag as it stands at recording,
 * so a change must be recorded before it sets the flag, or undoing it would leave the sheet
 * marked.
 */
#include "sheet/undo_history.h"

#include "core/preferences.h"
#include "sheet/character_sheet.h"

namespace {

void dropEntry(UndoEntry& entry) {
    if (entry.action)
        entry.action->releaseSavedData();
}

} // namespace

UndoAction::~UndoAction() = default;

int recordUndo(CharacterSheet& sheet, int changeKind, std::unique_ptr<UndoAction> action) {
    const long limit = preferences().maxUndo;
    if (limit < 1) {
        // The caller has already handed the action over, so its saved data must be released here.
        if (action)
            action->releaseSavedData();
        return 0;
    }
    if (!sheet.undoStack)
        sheet.undoStack = std::make_unique<UndoStack>();
    std::deque<UndoEntry>& entries = sheet.undoStack->entries;
    // Trimming comes before the push: with a limit of 3, four entries are cut to three and the new
    // one makes four again.
    while (entries.size() > static_cast<std::size_t>(limit)) {
        dropEntry(entries.front());
        entries.pop_front();
    }
    entries.push_back({changeKind, std::move(action), (sheet.flags & kSheetModified) != 0});
    return 1;
}

const UndoEntry* topUndoEntry(const UndoStack& stack) {
    return stack.entries.empty() ? nullptr : &stack.entries.back();
}

bool isUndoStackEmpty(const UndoStack* stack) {
    return !stack || stack->entries.empty();
}

int performUndo(UndoStack& stack, CharacterSheet& sheet) {
    if (stack.entries.empty())
        return 0;
    // Off the stack first: the action's own changes may empty the history.
    UndoEntry entry = std::move(stack.entries.back());
    stack.entries.pop_back();
    if (!entry.action)
        return 0;
    const int result = entry.action->undo(sheet);
    // Part of the change is still in the sheet, so it counts as modified whatever the entry
    // remembers, and the entry becomes the newest again.
    if (entry.action->keepsSomethingToUndo()) {
        sheet.flags |= kSheetModified;
        stack.entries.push_back(std::move(entry));
        return result;
    }
    // The flag is written directly because markSheetModified would throw away the older entries
    // still waiting to be undone.
    if (entry.sheetWasModified)
        sheet.flags |= kSheetModified;
    else
        sheet.flags &= ~kSheetModified;
    return result;
}

void discardUndoEntries(UndoStack& stack) {
    while (!stack.entries.empty()) {
        dropEntry(stack.entries.back());
        stack.entries.pop_back();
    }
}

void clearUndoStack(CharacterSheet& sheet) {
    if (!sheet.undoStack)
        return;
    // Resetting the pointer alone would destroy the actions without calling releaseSavedData.
    discardUndoEntries(*sheet.undoStack);
    sheet.undoStack.reset();
}
