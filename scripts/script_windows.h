#pragma once
// What script statements ask of the program's windows: the selection window,
// the item editor, the requirement dialogs, the Insert Item command of a list
// window, and which window and field are active. The windows live in
// libraries above this one, so start-up installs an implementation; without
// one (a run without windows) nothing opens, getitem and edititem answer as
// if cancelled and the window functions of "$+" fail quietly.

#include <string>

struct CharacterSheet;
struct DataSheetCategory;
struct ItemRecord;
struct SheetListRecord;

class ScriptWindows {
  public:
    virtual ~ScriptWindows() = default;
    // Runs the Insert Item command of the list's window (opened first) for
    // the category (empty: the list's own).
    virtual void insertItem(CharacterSheet& sheet, SheetListRecord& list,
                            const std::string& category) = 0;
    // The item selection dialog over the data-sheet list, narrowed to the
    // category when one is given; true with the chosen item's name on OK.
    virtual bool chooseItem(CharacterSheet& sheet, DataSheetCategory& dataList,
                            const std::string& category, const std::string& title,
                            std::string& chosen) = 0;
    // The item editor for an item of the list; true when the user confirmed.
    virtual bool editItem(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item) = 0;
    // The requirements dialog for the item; its answer.
    virtual int showRequirements(CharacterSheet& sheet, SheetListRecord* list,
                                 ItemRecord& item) = 0;
    // The sheet's unsatisfied requirements.
    virtual void showUnsatisfiedRequirements(CharacterSheet& sheet) = 0;
    // The name of the field that has the focus in the active window, when
    // that is a dialog window of the sheet.
    virtual bool focusedFieldName(CharacterSheet& sheet, std::string& name) = 0;
    // The name of the active window's dialog or list, when it is one of the
    // sheet's.
    virtual bool activeWindowName(CharacterSheet& sheet, std::string& name) = 0;
};

// Not owned; none until start-up installs one.
void setScriptWindows(ScriptWindows* windows);
ScriptWindows* scriptWindows();
