#pragma once
// The designer's commands: menus, accelerators and button-bar buttons of a
// designer window, the clipboard of print-template objects, in-place text
// editing, creating an object at the end of a drag, saving, and the menus'
// state.

#include "printing/ui/designer_state.h"

#include <windows.h>

// 1 when the designer handled the command, else 0.
int printTemplateCommand(HWND window, int command);

// Enables, greys and checks the designer's entries for the selection.
void updateDesignerMenus(Designer& designer, HMENU menu);

// The object of the type from the first point to the second, selected
// alone; null after a message when the page is full, or when the Polygon
// dialog a polygon asks first, or the file a bitmap asks, was cancelled.
PrintTemplateObject* createDesignerObject(Designer& designer, int16_t type, DevicePoint first,
                                          DevicePoint second, bool square);

void beginInPlaceEdit(Designer& designer, PrintTemplateObject& object);
// Puts the editor's text into its object and closes the editor.
void endInPlaceEdit(Designer& designer);
// Closes the editor without taking its text.
void closeInPlaceEditor(Designer& designer);

// Saves the template (asking a name when untitled or when asked to);
// false when it was not saved.
bool saveDesignerTemplate(Designer& designer, bool askName);
