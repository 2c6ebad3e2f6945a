#pragma once
// The print-template designer: an MDI child showing one page of a print
// template at screen resolution, in which objects are created, selected,
// moved and resized with the mouse and changed with the designer's
// commands.

#include "printing/print_template.h"

#include <windows.h>

#include <memory>
#include <string>

class TemplateEditor;

constexpr const char* kDesignerWindowClass = "MdiPrintTemplateChild";

bool registerDesignerWindowClass(HINSTANCE instance);

// An untitled template of the game system in a new designer window; the
// window, or null.
HWND newPrintTemplateWindow(const std::string& gameSystem, const std::string& name);

// Reads the .prt file and opens it in a designer window; the window, or
// null after a message.
HWND openPrintTemplate(const std::string& path, const std::string& displayName);

// The template and editor a designer window works on; null for any other
// window.
PrintTemplate* designerTemplate(HWND window);
TemplateEditor* designerEditor(HWND window);
