#pragma once
// "Get Text": the question a filter's "@gettext" asks the user, captioned
// with the filter's prompt.

#include <string>

// Shows the text first; true with the edited text on OK, false on Cancel.
bool askTextInDialog(const std::string& prompt, std::string& text);
