#pragma once
// What a filter run asks of the program around it: the Get Text dialog,
// which the window code installs at start-up (without it a question is
// cancelled).

#include <functional>
#include <string>

// Asks for a text with the prompt as caption, showing text first; false when
// cancelled.
using FilterTextAsker = std::function<bool(const std::string& prompt, std::string& text)>;
FilterTextAsker setFilterTextAsker(FilterTextAsker asker);
bool askFilterText(const std::string& prompt, std::string& text);
