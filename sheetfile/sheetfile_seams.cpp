/*
 * Installs the character sheet reader and the file value built-in.
 */
#include "sheetfile/sheetfile_seams.h"

#include "sheetfile/file_value_builtin.h"
#include "sheetfile/sheet_reader.h"

void installSheetFileSeams() {
    installCharacterSheetReader();
    installFileValueBuiltin();
}
