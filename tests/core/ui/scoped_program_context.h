#pragma once
// The program context start-up fills, filled for window tests: this test
// program's module and no windows. Installed while it lives; a test sets the
// windows it needs on it.

#include "core/ui/program_context.h"

class ScopedProgramContext : public ProgramContext {
  public:
    ScopedProgramContext() {
        instance = GetModuleHandleA(nullptr);
        previous_ = setProgramContext(this);
    }
    ~ScopedProgramContext() { setProgramContext(previous_); }
    ScopedProgramContext(const ScopedProgramContext&) = delete;
    ScopedProgramContext& operator=(const ScopedProgramContext&) = delete;

  private:
    const ProgramContext* previous_ = nullptr; // not owned
};
