#pragma once
// Several changes made by one command, undone together.

#include "sheet/undo_history.h"

#include <memory>
#include <vector>

class CompoundUndoAction : public UndoAction {
  public:
    void add(std::unique_ptr<UndoAction> action);
    bool empty() const { return actions_.empty(); }
    void releaseSavedData() override;
    // Undoes the parts newest first; 1 when every part was undone.
    int undo(CharacterSheet& sheet) override;

  private:
    std::vector<std::unique_ptr<UndoAction>> actions_;
};
