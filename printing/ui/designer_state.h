#pragma once
// What the designer window and its commands share: the window's record and
// the settings that every designer window uses.

#include "printing/template_editor.h"

#include <windows.h>

#include <memory>
#include <string>

// The record of one designer window; the window owns it, with its template.
struct Designer {
    explicit Designer(std::unique_ptr<PrintTemplate> edited);
    ~Designer();
    Designer(const Designer&) = delete;
    Designer& operator=(const Designer&) = delete;

    PrintTemplate& document() { return *printTemplate; }

    std::unique_ptr<PrintTemplate> printTemplate;
    std::unique_ptr<TemplateEditor> editor;
    HWND window = nullptr;
    HWND bar = nullptr; // not owned: the designer's button bar
    // The text ruler, a child window, and the object it is over (not owned:
    // compared with the page's objects before it is used).
    HWND ruler = nullptr;
    PrintTemplateObject* rulerObject = nullptr;
    // The edit control of in-place text editing, its font and its object.
    HWND inPlaceEdit = nullptr;
    HFONT inPlaceFont = nullptr;
    PrintTemplateObject* edited = nullptr;
    // Scroll state and the page on the screen, in screen pixels.
    int scrollX = 0, scrollY = 0;
    int maxScrollX = 0, maxScrollY = 0;
    int pageWidth = 0, pageHeight = 0;
    RECT printable{};
    std::string message; // shown in place of the page while it prints
};

struct DesignerTool {
    int16_t type = 0; // the object type a press creates; 0 selects
    int command = 1120;
};

// One set for every designer window.
struct DesignerSettings {
    DesignerTool currentTool;
    DesignerTool lastTool;
    bool snapToGrid = false;
    bool showRuler = true;
    // What the Polygon dialog last confirmed: the next polygon's shape.
    int16_t polygonSides = 6;
    int16_t polygonAngle = 0;
    HWND bar = nullptr; // not owned: the button bar, while designers show it
};
DesignerSettings& designerSettings();

// Makes the tool of the Tools command current and presses its button.
void selectDesignerTool(int command);

// The page at the index becomes current, its predecessor's selection
// cleared; the window repaints and takes its title again.
void setCurrentDesignerPage(Designer& designer, std::size_t index);

// Repaints what the last edits changed.
void invalidateDesignerDamage(Designer& designer);
