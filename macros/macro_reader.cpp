// readMacroChar: the one way text readers pull preprocessed characters.

#include "macros/macro_internal.h"

namespace {

// A macro error ends the input for good; whatever the failed expansion
// produced is dropped.
int failReading(MacroProcessor& processor) {
    // The flag makes each later readMacroChar return the end at once and peekMacroRun return
    // nothing.
    processor.failed = true;
    processor.output.clear();
    processor.outputPosition = 0;
    processor.pushedBackChar = 0;
    return kMacroEnd;
}

} // namespace

// Characters come from the push-back bytes first, then the expansion output, then the raw input. A
// directive or reference that succeeds returns no character itself: the loop starts again, so
// anything it left in the output goes out before more input is read.
int readMacroChar(MacroProcessor& processor) {
    if (processor.failed)
        return kMacroEnd;
    for (;;) {
        if (processor.pushBackIndex < processor.pushBackBytes.size()) {
            int c = static_cast<unsigned char>(processor.pushBackBytes[processor.pushBackIndex++]);
            if (processor.pushBackIndex == processor.pushBackBytes.size()) {
                processor.pushBackBytes.clear();
                processor.pushBackIndex = 0;
            }
            return c;
        }
        // A NUL ends the output just as its size does. The unsigned cast keeps bytes from 128 up
        // from coming out negative, like the end mark.
        if (processor.outputPosition < processor.output.size() &&
            processor.output[processor.outputPosition] != 0)
            return static_cast<unsigned char>(processor.output[processor.outputPosition++]);
        processor.pushBackBytes.clear();
        processor.pushBackIndex = 0;
        int c = nextCharSkippingLineBreaks(processor);
        if (c != '$')
            return c;
        int next = nextRawChar(processor);
        if (next == kMacroEnd)
            return '$';
        if (next == '$') {
            if (runMacroDirective(processor, nullptr, true) != 0)
                return failReading(processor);
            continue;
        }
        if (next == '(') {
            if (!expandReference(processor, "Main File", true, false))
                return failReading(processor);
            continue;
        }
        // A lone '$' is plain text: for "$5" this call returns '$' and the next one takes '5' from
        // the push-back bytes.
        processor.pushBackBytes.push_back(static_cast<char>(next));
        return '$';
    }
}

namespace {

bool outputWaiting(const MacroProcessor& processor) {
    return processor.outputPosition < processor.output.size() &&
           processor.output[processor.outputPosition] != 0;
}

// The main input is read straight: no frame, include, pushed-back character
// or line breaks to skip stand before it.
bool readsInputStraight(const MacroProcessor& processor) {
    return processor.pushedBackChar == 0 && processor.frameDepth == 0 &&
           processor.includeStack.empty() && !processor.skipLineBreaks && processor.peekInput &&
           processor.takeInput;
}

} // namespace

std::string_view peekMacroRun(const MacroProcessor& processor) {
    if (processor.failed || processor.pushBackIndex < processor.pushBackBytes.size())
        return {};
    if (outputWaiting(processor))
        return std::string_view(processor.output).substr(processor.outputPosition);
    return readsInputStraight(processor) ? processor.peekInput() : std::string_view();
}

void takeMacroRun(MacroProcessor& processor, std::size_t n) {
    // MacroCharSource settles with 0 whenever it has taken nothing, and takeInput may then be
    // unset; calling an empty std::function would throw.
    if (n == 0)
        return;
    if (outputWaiting(processor))
        processor.outputPosition += n;
    else
        processor.takeInput(n);
}

void takeMacroRunAndLineEnd(MacroProcessor& processor, std::size_t n, std::size_t lineEnd) {
    // Asked before the taking, which may use up the output: with "ab\n" waiting, n 2 and lineEnd
    // 1, the same test afterwards would point to the main input and count a line too many.
    const bool ofInput = !outputWaiting(processor);
    takeMacroRun(processor, n + lineEnd);
    if (ofInput)
        ++processor.line;
}
