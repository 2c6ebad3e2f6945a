/*
 * Bounds the work of one evaluation by counting, in the shared evaluationState, the runs it starts
 * and how deeply they nest. When none is under way, a new scope or run resets the counts.
 */
#include "core/expr/evaluation_bounds.h"

EvaluationState evaluationState;

namespace {

void beginEvaluation() {
    evaluationState.runsStarted = 0;
    evaluationState.givenUp = false;
    evaluationState.reported = false;
}

} // namespace

EvaluationScope::EvaluationScope() {
    if (!evaluationState.underWay())
        beginEvaluation();
    ++evaluationState.openScopes;
}

EvaluationScope::~EvaluationScope() {
    --evaluationState.openScopes;
}

bool enterGeneralRun() {
    EvaluationState& state = evaluationState;
    if (!state.underWay())
        beginEvaluation();
    if (state.givenUp || state.runDepth >= kMaxRunDepth ||
        ++state.runsStarted > kMaxRunsPerEvaluation)
        return !giveUpEvaluation();
    ++state.runDepth;
    return true;
}

void leaveGeneralRun() {
    --evaluationState.runDepth;
}

// True while nothing was given up and for the first report afterwards, then false until a new
// evaluation begins.
bool reportTooComplicated() {
    if (!evaluationState.givenUp)
        return true;
    if (evaluationState.reported)
        return false;
    evaluationState.reported = true;
    return true;
}
