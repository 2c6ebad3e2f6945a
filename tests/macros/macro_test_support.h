/*
 * Feeds a string to a MacroProcessor byte by byte and gathers what it puts out until a negative
 * character or a limit is reached. expandMacroText joins the steps: it installs the source, sets
 * the paths, reads everything and then frees the processor.
 */
#pragma once
// Runs text through a macro processor and collects what comes out.

#include "macros/macro_processor.h"

#include <string>

struct MacroRun {
    std::string text;
    bool ended = false; // -1 came
};

// A byte source over text that advances the processor's line at each LF.
inline void setStringSource(MacroProcessor& processor, const std::string& input,
                            std::size_t& position) {
    processor.line = 1;
    // The source keeps references, so processor, input and position must outlive every read
    // through it.
    processor.byteSource = [&processor, &input, &position]() {
        if (position >= input.size())
            return -1;
        // Without the unsigned step, a byte 0xFF could turn into -1 and pass for the end of the
        // input.
        unsigned char c = static_cast<unsigned char>(input[position++]);
        if (c == '\n')
            ++processor.line;
        return static_cast<int>(c);
    };
}

// If limit characters arrive before the end, ended stays false, which lets a test tell endless
// output from a finished run.
inline MacroRun readAllMacroText(MacroProcessor& processor, std::size_t limit = 1 << 20) {
    MacroRun run;
    for (std::size_t i = 0; i < limit; ++i) {
        int c = readMacroChar(processor);
        if (c < 0) {
            run.ended = true;
            break;
        }
        run.text += static_cast<char>(c);
    }
    return run;
}

inline MacroRun expandMacroText(const std::string& input, const std::string& mainFile = {},
                                const std::string& sourceDirectory = {}) {
    MacroProcessor processor;
    std::size_t position = 0;
    setStringSource(processor, input, position);
    processor.mainFilePath = mainFile;
    processor.sourceDirectory = sourceDirectory;
    MacroRun run = readAllMacroText(processor);
    freeMacroProcessor(processor);
    return run;
}
