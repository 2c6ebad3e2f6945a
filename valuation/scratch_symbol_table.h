#pragma once
// The program-wide table that expressions of items without a sheet are
// evaluated in. It lives from the creation of the frame to its destruction.

struct SymbolTable;

void createScratchSymbolTable();
void destroyScratchSymbolTable();
// Null while it does not exist.
SymbolTable* scratchSymbolTable();
