#pragma once
// The nested wait cursor of long operations.

// On adds one level and shows the hourglass; off removes one and, at the
// outermost level, shows the arrow again. More offs than ons stop at 0.
void setWaitCursor(bool on);

// True while some level is on; the frame then answers cursor requests with
// the hourglass.
bool waitCursorShown();
