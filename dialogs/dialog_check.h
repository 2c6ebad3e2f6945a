#pragma once
// The dialog's own check expression, made after every accepted change.

struct CharacterSheet;
struct SheetDialogRecord;

// 1 when the check passes, is not made ("CheckReq" off, no dialog, no
// expression) or the user keeps the value; 0 when it refuses.
int checkDialogExpression(CharacterSheet& sheet, SheetDialogRecord* dialog);
