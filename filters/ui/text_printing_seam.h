#pragma once
// Printing a text window's text and setting up its pages: the printing
// library sits above this one and installs both at start-up. Until then the
// text windows grey their print commands.

#include <windows.h>

#include <functional>
#include <string>

struct TextPrinting {
    // Prints the control's text as the named document.
    std::function<void(HWND owner, HWND richEdit, const std::string& documentName)> print;
    // Runs the page setup of text printing and keeps what was confirmed.
    std::function<void(HWND owner)> pageSetup;
};

void installTextPrinting(TextPrinting printing);

// What was installed; empty functions before.
const TextPrinting& textPrinting();
