#pragma once
// What a filter run asks of the program around it: the Get Text dialog,
// through the host (a host that asks for no texts cancels the question).

#include <string>

// Asks for a text with the prompt as caption, showing text first; false when
// cancelled.
bool askFilterText(const std::string& prompt, std::string& text);
