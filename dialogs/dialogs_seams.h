#pragma once
// What the sheet dialogs answer for the requirement rules below them: a
// dialog field given a value as if the user had entered it.

void installDialogsSeams();
