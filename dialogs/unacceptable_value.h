#pragma once
// The question whether to keep a value that fails a check. A message the
// user has accepted once is not asked again while the same control stays
// the context.

#include <string>

// The answer (1 OK, 2 Cancel, -1 while messages are suppressed), or 1 without
// asking when the message was accepted before in this context. With disallow
// the message only informs (OK alone) and nothing is remembered.
int showUnacceptableValue(const void* owner, const void* context, const std::string& message,
                          bool disallow);

// Another edit control gained the focus: accepted messages no longer count.
void noteEditControlFocus(const void* control);
