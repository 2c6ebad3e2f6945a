/*
 * Keeps the preference, the colour and one brush as shared state that setDialogBackground replaces
 * together and the getters only read.
 */
#include "core/ui/dialog_background.h"

#include "core/ui/unique_handle.h"

namespace {

bool preferred = false;
COLORREF chosenColour = kDefaultDialogColour;
UniqueBrush sharedBrush;

} // namespace

void setDialogBackground(bool on, COLORREF colour) {
    preferred = on;
    chosenColour = on ? colour : kDefaultDialogColour;
    // The former brush is freed here, so a handle fetched earlier from dialogBackgroundBrush must
    // be fetched again after a change.
    sharedBrush.reset(CreateSolidBrush(chosenColour));
}

void freeDialogBackground() {
    sharedBrush.reset();
}

HBRUSH dialogBackgroundBrush() {
    return preferred ? sharedBrush.get() : nullptr;
}

COLORREF dialogBackgroundColour() {
    return chosenColour;
}
