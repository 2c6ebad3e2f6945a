#pragma once
// A stand-in for the windows scripts open, the host's for as long as it
// lives, that answers every question no; tests override what they record.

#include "scripts/script_windows.h"
#include "tests/support/test_host.h"

class QuietScriptWindows : public TestHost, public ScriptWindows {
  public:
    ScriptWindows* scriptWindows() override { return this; }

    void insertItem(CharacterSheet&, SheetListRecord&, const std::string&) override {}
    bool chooseItem(CharacterSheet&, DataSheetCategory&, const std::string&, const std::string&,
                    std::string&) override {
        return false;
    }
    bool editItem(CharacterSheet&, SheetListRecord&, ItemRecord&) override { return false; }
    int showRequirements(CharacterSheet&, SheetListRecord*, ItemRecord&) override { return 0; }
    void showUnsatisfiedRequirements(CharacterSheet&) override {}
    bool focusedFieldName(CharacterSheet&, std::string&) override { return false; }
    bool activeWindowName(CharacterSheet&, std::string&) override { return false; }
};
