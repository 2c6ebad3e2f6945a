/*
 * Keeps a borrowed pointer to the installed record, which must outlive its use here; without one,
 * readers get a constant empty record.
 */
#include "core/ui/program_context.h"

#include <utility>

namespace {

const ProgramContext emptyContext;
const ProgramContext* installedContext = nullptr; // not owned

} // namespace

const ProgramContext* setProgramContext(const ProgramContext* context) {
    return std::exchange(installedContext, context);
}

const ProgramContext& programContext() {
    return installedContext ? *installedContext : emptyContext;
}
