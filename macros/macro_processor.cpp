// The processor's records: macros, defines, and the error box.

#include "macros/macro_processor.h"

#include "core/text_compare.h"

#include <cstdarg>
#include <cstdio>

MacroProcessor::MacroProcessor() = default;
MacroProcessor::~MacroProcessor() = default;

MacroDefinition* findMacro(MacroProcessor& processor, std::string_view name) {
    for (auto& macro : processor.macros)
        if (equalTextNoCase(macro->name, name))
            return macro.get();
    return nullptr;
}

int findMacroArgument(const MacroDefinition& definition, std::string_view name) {
    for (std::size_t i = 0; i < definition.argumentNames.size(); ++i)
        if (equalTextNoCase(definition.argumentNames[i], name))
            return static_cast<int>(i);
    return -1;
}

DefineEntry* findDefine(MacroProcessor& processor, std::string_view name) {
    for (auto it = processor.defines.rbegin(); it != processor.defines.rend(); ++it)
        if (equalTextNoCase(it->name, name))
            return &*it;
    return nullptr;
}

DefineEntry* setDefine(MacroProcessor& processor, std::string_view name, std::string_view value) {
    std::string_view cut = name.substr(0, kMaxDefineName);
    DefineEntry* entry = findDefine(processor, cut);
    if (!entry) {
        processor.defines.push_back({std::string(cut), {}});
        entry = &processor.defines.back();
    }
    entry->value = value;
    return entry;
}

void freeMacroProcessor(MacroProcessor& processor) {
    processor.macros.clear();
    processor.defines.clear();
    processor.output.clear();
    processor.output.shrink_to_fit();
    processor.outputCapacity = 0;
    processor.outputMade = false;
    processor.outputPosition = 0;
    processor.includeStack.clear();
    processor.argTypes.clear();
}

void showMacroError(MacroProcessor& processor, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    showMessageCaption(nullptr, "Macro Error", kMessageOkCancel, "%s\r\n\r\nAt line %d", text,
                       processor.line);
}
