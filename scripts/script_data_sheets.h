#pragma once
// What the data-sheet statements of scripts ask of the data-sheet registry,
// which sits above this library and installs the answers at start-up.

#include <string>

struct CharacterSheet;

class ScriptDataSheets {
  public:
    virtual ~ScriptDataSheets() = default;
    // Loads a data sheet for the sheet by file name (messages its own).
    virtual bool loadForSheet(CharacterSheet& sheet, const std::string& name) = 0;
    // Unloads a loaded data sheet from the program; false when none is loaded.
    virtual bool unload(const std::string& name) = 0;
    // Takes a loaded data sheet's items out of its game system.
    virtual bool removeItems(const std::string& name) = 0;
    // Closes the item selection window, whose lists may change.
    virtual void closeSelectionWindow() = 0;
};

void setScriptDataSheets(ScriptDataSheets* dataSheets);
ScriptDataSheets* scriptDataSheets();
