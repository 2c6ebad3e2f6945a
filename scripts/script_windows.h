#pragma once
// What script statements ask of the program's windows: the selection window,
// the item editor, the requirement dialogs, the Insert Item command of a list
// window, and which window and field are active. The windows live in
// libraries above this one, so start-up installs an implementation; without
// one (a run without windows) nothing opens, getitem and edititem answer as
// if cancelled and the window functions of "$+" fail quietly. The later
// questions answer that way by default, so that a host builds them in turn.

#include <string>

struct CharacterSheet;
struct DataSheetCategory;
struct DialogItem;
struct ItemRecord;
struct ScriptDialog;
struct SheetListRecord;

enum class ScriptProgressStep { show, append, pause };

struct ScriptProgressRequest {
    ScriptProgressStep step = ScriptProgressStep::show;
    std::string title; // show: the caption; pause: a caption when not empty
    std::string text;  // show and pause: the content when not empty
    bool hasText = false;
};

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

    // The open-file dialog for an existing file: filter pairs separated by
    // "|", the folder it starts in, a name it proposes (may be empty). 1 with
    // the chosen path, 0 when cancelled, else the dialog's error code negated.
    virtual int chooseFileName(const std::string& title, const std::string& filter,
                               const std::string& startFolder, const std::string& proposed,
                               std::string& path);
    // Rolls the dice text in the die roller; false when nothing was rolled.
    virtual bool rollDice(const std::string& dice, std::string& result);
    // Opens or activates the window of the sheet's dialog or list.
    virtual void openDialogWindow(CharacterSheet& sheet, int dialogIndex);
    virtual void openListWindow(CharacterSheet& sheet, int listIndex);
    // Sends the frame the menu command of that name, as if chosen from its
    // menu; false when no command has that name.
    virtual bool sendMenuCommand(const std::string& name);
    // The picture library: for the picture item, to choose its picture; for
    // the dialog (item null), for its window, opened first; with neither
    // (index -1), for the active window.
    virtual void openPictureLibrary(CharacterSheet& sheet, int dialogIndex, DialogItem* item);
    // The script progress window, owned by the sheet's main window: made and
    // shown when missing (false when it cannot be made), then given the
    // request's caption and text. A pause waits until the user continues or
    // cancels.
    virtual bool updateProgress(CharacterSheet& sheet, const ScriptProgressRequest& request);
    // Destroys the progress window when there is one.
    virtual void closeProgress();
    // Lets the windows answer while the script runs on: the progress
    // windows their buttons, every window its painting and timers. True
    // when the user pressed Esc or Ctrl+Break to stop the script.
    virtual bool pumpWhileRunning();
    // The run has ended: whatever showed that it was running goes.
    virtual void runEnded();
    // Shows the script dialog modally over the sheet's main window, filled
    // from its variables, and stores the values back: 1 after OK, Cancel or
    // a script button, 0 after a script error, -1 when it cannot be shown.
    virtual int runScriptDialog(CharacterSheet& sheet, ScriptDialog& dialog);
};

// The host's; not owned. None when the host has no windows for scripts.
ScriptWindows* scriptWindows();
