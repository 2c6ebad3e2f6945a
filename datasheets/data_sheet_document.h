#pragma once
// A data sheet open for editing: its record, a game system of its own (so
// that editing never touches the loaded master lists), its item tree with
// one top-level sublist per category, and its page format.

#include "datasheets/data_sheet_format.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <memory>
#include <string>

struct ItemRecord;

struct DataSheetDocument {
    DataSheetDocument();
    ~DataSheetDocument();
    DataSheetDocument(const DataSheetDocument&) = delete;
    DataSheetDocument& operator=(const DataSheetDocument&) = delete;

    CharacterSheet record;      // kind 6; gameSystem points into gameSystems
    GameSystemList gameSystems; // private to the document
    std::string fileTitle;      // the file name the window shows
    std::unique_ptr<ItemRecord> topLevel;
    DataSheetPageFormat pageFormat;
    bool binary = false; // the form it was read in or last saved in
    bool modified = false;
    bool untitled = false;
};

// Reads the file's bytes into the document; its categories become the
// top-level sublists, sorted by name. False after a message.
bool readDataSheetForEditing(DataSheetDocument& document, const std::string& bytes);

// The page format a new data sheet starts with: 3/4-inch margins, 11-point
// Times New Roman.
DataSheetPageFormat newDataSheetPageFormat();

// A new, empty data sheet of the game system with the default page format.
void startNewDataSheet(DataSheetDocument& document, const std::string& gameSystemName,
                       const std::string& fileTitle);

// The file's bytes in the form asked; false after a message.
bool writeDataSheetBytes(DataSheetDocument& document, bool binary, std::string& bytes);

// Writes the document over its path through the safe replacement (with its
// backup); on success it is saved in that form, not modified and titled.
bool saveDataSheetDocument(DataSheetDocument& document, bool binary);

// Whether saving in this form asks before the text form is overwritten.
bool savingOverwritesTextForm(const DataSheetDocument& document, bool binary);
