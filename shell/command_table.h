#pragma once
// The menu and accelerator commands of resources/commands.def: which kind of
// window handles each.

// Who answers a command.
enum class WindowKind : unsigned char {
    frame,           // the frame itself
    documentOrFrame, // the active document window, or the frame when none is open
    document,        // whichever document window is active
    sheet,           // a character sheet window
    list,            // the list in focus
    field,           // the field in focus in a character sheet
    text,            // the text and rich-text editors
    printTemplate,   // the print-template designer
    datasheet,       // the data-sheet windows
    windowList,      // the MDI client
};

// An entry of the table: one command, or `count` consecutive ids of a menu
// filled at run time.
struct Command {
    int id;
    int count;
    WindowKind window;
};

// The entry whose ids take in commandId, or null.
const Command* findCommand(int commandId);

// Who answers the command; the active document for ids outside the table.
WindowKind commandWindow(int commandId);
