#pragma once
// A readable listing of compiled code, for tests and debugging.

#include "expr/symbol_table.h"

#include <string>

// One instruction per line: the mnemonic and its operands, e.g. "int 2",
// "var strength", "builtinn max 2", "str \"a\\r\\nb\"". A jump shows the
// line of its target ("jf -> 5"), or "@" and the raw offset when that is not
// the start of an instruction. A byte that begins no instruction, or an
// instruction cut short by the end of the code, ends the listing with "bad"
// and the byte.
std::string disassemble(const ExprCode& code);
