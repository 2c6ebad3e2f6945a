#pragma once
// Compiles procedures: "{", optional locals, statements, "}". Expressions
// inside statements go through the expression compiler with a terminator.

#include "expr/compile_context.h"

// Compiles the procedure whose "{" is the next token; what follows the closing
// "}" is not read. Every return writes its own end instruction. 0 or a
// negative error code.
int compileProcedure(CompileContext& context);

// Compiles one statement at the position and gives the kind of its first
// token. 0 or a negative error code.
int compileStatements(CompileContext& context, Opcode& firstToken);
