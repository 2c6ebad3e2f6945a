#pragma once
// A stand-in for the windows scripts open, installed for as long as it
// lives, that answers every question no; tests override what they record.

#include "scripts/script_windows.h"

class QuietScriptWindows : public ScriptWindows {
  public:
    QuietScriptWindows() { setScriptWindows(this); }
    ~QuietScriptWindows() override { setScriptWindows(nullptr); }
    QuietScriptWindows(const QuietScriptWindows&) = delete;
    QuietScriptWindows& operator=(const QuietScriptWindows&) = delete;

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
