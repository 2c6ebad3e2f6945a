// readMacroChar: the one way text readers pull preprocessed characters.

#include "macros/macro_internal.h"

namespace {

// A macro error ends the input for good; whatever the failed expansion
// produced is dropped.
int failReading(MacroProcessor& processor) {
    processor.failed = true;
    processor.output.clear();
    processor.outputPosition = 0;
    processor.pushedBackChar = 0;
    return kMacroEnd;
}

} // namespace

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
        processor.pushBackBytes.push_back(static_cast<char>(next));
        return '$';
    }
}
