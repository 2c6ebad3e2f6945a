#pragma once
// The bounds of one evaluation. Formulas reach other formulas through
// built-ins (a requirement that checks requirements, a cost that does, eval):
// without bounds such a formula nests until the native stack runs out, and
// one that makes two such calls at every level starts more runs than could
// finish in a lifetime.
//
// An evaluation is a run that no other run encloses, with everything it
// starts; a caller that makes several runs for one check holds an
// EvaluationScope so that they count as one evaluation. Past either bound the
// evaluation is given up: every run in it fails with -9 "Expression too
// complicated", those under way as soon as they regain control, and the
// failure is reported once.
//
// Long work that does not branch deeper (a loop calling a function a million
// times) is not bounded: the user stops it with Ctrl+Break, which every run
// and every jump polls.

// Runs nested deeper than this fail. Each level takes a few kilobytes of the
// native stack (most where a requirement's exclusion test checks
// requirements again): the Windows build's main thread reserves room for
// all of them several times over.
constexpr int kMaxRunDepth = 200;

// Runs nested deeper than kDeepRunDepth that one evaluation may start. Only
// formulas that reach themselves again through built-ins (a requirement that
// checks requirements, eval) nest that deep, and one that does so twice at
// every level would start more runs than could finish in a lifetime: it is
// given up within a fraction of a second. User functions cannot call
// themselves, so loops and chains of functions stay far above this depth.
constexpr int kDeepRunDepth = 32;
constexpr int kMaxDeepRunsPerEvaluation = 100'000;

class EvaluationScope {
  public:
    EvaluationScope();
    ~EvaluationScope();
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;
};

// The evaluation under way; formulas run on the window thread only. Read and
// changed through the functions here.
struct EvaluationState {
    int openScopes = 0;
    int runDepth = 0;        // runs of general code, nested
    int deepRunsStarted = 0; // nested deeper than kDeepRunDepth
    bool givenUp = false;
    bool reported = false;
    // Whether a run started now must fail: the evaluation under way was
    // given up, or the run would nest too deeply. Worked out again at every
    // change of the others, so that a run tests one byte.
    bool refusing = false;

    // Neither count is ever negative: one test of both.
    bool underWay() const { return (openScopes | runDepth) != 0; }
    void updateRefusal() { refusing = underWay() && (givenUp || runDepth >= kMaxRunDepth); }
};
extern EvaluationState evaluationState;

// Gives the evaluation under way up; true. Inline, so that a run's refusal
// check calls nothing.
inline bool giveUpEvaluation() {
    evaluationState.givenUp = true;
    evaluationState.updateRefusal();
    return true;
}

// Whether a run started now must fail with -9: the evaluation under way was
// given up, or the run would nest too deeply (which gives it up). Inline:
// every run asks.
inline bool refuseRun() {
    return evaluationState.refusing && giveUpEvaluation();
}

// Entering and leaving a run of general code. enterGeneralRun nests the run
// and counts it when it is deep; false (with the evaluation given up) when that passes a
// bound, and the run must fail with -9 without leaving.
bool enterGeneralRun();
void leaveGeneralRun();

// Whether the evaluation under way was given up.
inline bool evaluationGivenUp() {
    return evaluationState.givenUp && evaluationState.underWay();
}

// Whether a failure with -9 is to be reported now: only the first report of
// a given-up evaluation is, also when it is made just after the evaluation
// ended.
bool reportTooComplicated();
