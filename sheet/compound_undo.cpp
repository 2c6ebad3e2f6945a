/*
 * Owns the parts added to it and passes each call on to them; a part must not be null.
 */
#include "sheet/compound_undo.h"

void CompoundUndoAction::add(std::unique_ptr<UndoAction> action) {
    actions_.push_back(std::move(action));
}

void CompoundUndoAction::releaseSavedData() {
    for (auto& action : actions_)
        action->releaseSavedData();
}

int CompoundUndoAction::undo(CharacterSheet& sheet) {
    int result = 1;
    // A part that fails does not stop the older ones from being undone.
    for (auto part = actions_.rbegin(); part != actions_.rend(); ++part)
        if ((*part)->undo(sheet) != 1)
            result = 0;
    return result;
}
