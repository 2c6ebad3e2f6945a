#pragma once
// Reads a modal dialog while it runs: the call that opens it runs with a
// timer armed; once the dialog is up the probe looks at it and names the
// command that ends it, as Wine's own window tests end their dialogs.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A visible dialog of this thread that takes input (not one that a modal
// dialog of its own disables; the topmost found), or null.
HWND findOpenDialog();

// Runs open(); the probe gets the dialog and returns the command id to post
// to it (0: the probe ends the dialog itself). Gives what open() returned.
INT_PTR probeModalDialog(const std::function<INT_PTR()>& open,
                         const std::function<int(HWND dialog)>& probe);

// The same while a modeless dialog that takes input stays up beside the
// modal one: the probe is never given that one.
INT_PTR probeModalDialogBeside(HWND modeless, const std::function<INT_PTR()>& open,
                               const std::function<int(HWND dialog)>& probe);

// The dialog's controls' state: visible or not.
bool controlVisible(HWND dialog, int id);

// A control's rectangle in the dialog's client coordinates.
RECT controlRect(HWND dialog, int id);

// Whether one of the dialog's controls shows exactly the text.
bool dialogShowsText(HWND dialog, const char* text);

// The lines of one of the dialog's list boxes, top to bottom.
std::vector<std::string> listBoxLines(HWND dialog, int id);

// Tells the dialog that one of its controls sent the notification, as a
// click would.
void notifyDialog(HWND dialog, int id, int notification);
