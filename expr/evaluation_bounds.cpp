/*
 * Counts open scopes and nested runs to decide when an evaluation must stop. Whichever opens first
 * while none is under way clears the flags of the previous evaluation; later ones only add to the
 * counts.
 */
#include "expr/evaluation_bounds.h"

EvaluationState evaluationState;

namespace {

void beginEvaluation() {
    evaluationState.deepRunsStarted = 0;
    evaluationState.givenUp = false;
    evaluationState.reported = false;
    evaluationState.updateRefusal();
}

} // namespace

EvaluationScope::EvaluationScope() {
    if (!evaluationState.underWay())
        beginEvaluation();
    ++evaluationState.openScopes;
    evaluationState.updateRefusal();
}

EvaluationScope::~EvaluationScope() {
    --evaluationState.openScopes;
    evaluationState.updateRefusal();
}

bool enterGeneralRun() {
    EvaluationState& state = evaluationState;
    if (!state.underWay())
        beginEvaluation();
    // Order matters: the deep count goes up only for a run entered at depth 32 or more, and the
    // 100,001st of those gives up.
    if (state.givenUp || state.runDepth >= kMaxRunDepth ||
        (state.runDepth >= kDeepRunDepth && ++state.deepRunsStarted > kMaxDeepRunsPerEvaluation))
        return !giveUpEvaluation();
    ++state.runDepth;
    state.updateRefusal();
    return true;
}

void leaveGeneralRun() {
    --evaluationState.runDepth;
    evaluationState.updateRefusal();
}

bool reportTooComplicated() {
    if (!evaluationState.givenUp)
        return true;
    if (evaluationState.reported)
        return false;
    evaluationState.reported = true;
    return true;
}
