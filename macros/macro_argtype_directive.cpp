// $$argtype(name, class, "title", "prompt", ...): defines an argument type.

#include "core/text_compare.h"
#include "macros/macro_arg_types.h"
#include "macros/macro_internal.h"

#include <memory>

namespace {

constexpr std::size_t kMaxArgTypeWord = 64;

// "list" and "duplist" make the same class and differ only in the duplicates flag. An unknown word
// gives null, which the caller reports.
std::shared_ptr<MacroArgType> makeArgType(const std::string& classWord, std::string name,
                                          std::string title, std::string prompt) {
    if (equalTextNoCase(classWord, "choose"))
        return std::make_shared<ChooseArgType>(std::move(name), std::move(title),
                                               std::move(prompt));
    if (equalTextNoCase(classWord, "list") || equalTextNoCase(classWord, "duplist"))
        return std::make_shared<ListArgType>(std::move(name), std::move(title), std::move(prompt),
                                             equalTextNoCase(classWord, "duplist"));
    return nullptr;
}

} // namespace

// Reads the four arguments that all classes share, then leaves the rest to the class's
// parseDefinition. Each of the four must end with a comma, the prompt too. An error in this part
// adds no type to the processor.
int readArgTypeDirective(MacroProcessor& processor) {
    std::string name, classWord, title, prompt;
    try {
        int delimiter = 0;
        if (skipWhite(processor, nextRawChar(processor)) != '(')
            throw Except("%s", "Missing ( after $$argtype");
        if (!readWordArgument(processor, name, kMaxArgTypeWord, ",", delimiter))
            throw Except("Expected , after $$argtype(%s", name.c_str());
        if (!readWordArgument(processor, classWord, kMaxArgTypeWord, ",", delimiter))
            throw Except("Expected , after class for $$argtype(%s", name.c_str());
        // A result of 0 or more means that the name is already an argument type keyword. The test
        // comes after the class is read, so a missing comma is reported before a reserved name.
        if (findArgTypeKeyword(name) >= 0)
            throw Except("Type name %s is reserved and not allowed in $$argtype(%s)", name.c_str(),
                         name.c_str());
        if (!readStringArgument(processor, title, ",", delimiter))
            throw Except("Expected , after title for $$argtype(%s", name.c_str());
        if (!readStringArgument(processor, prompt, ",", delimiter))
            throw Except("Expected , after prompt for $$argtype(%s", name.c_str());
    } catch (const Except& error) {
        // The text goes through "%s" because it can hold names from the macro source, where a
        // percent sign must not be taken as a format.
        showMacroError(processor, "%s", error.text.c_str());
        return 0;
    }
    // The name is copied, not moved, since the message below still needs it.
    std::shared_ptr<MacroArgType> type =
        makeArgType(classWord, name, std::move(title), std::move(prompt));
    if (!type) {
        showMacroError(processor, "Unknown argument class (%s) for argtype %s", classWord.c_str(),
                       name.c_str());
        return 0;
    }
    // A type whose definition fails stays with what was read.
    processor.argTypes.push_back(type);
    // The local pointer shares ownership with the list, so the type stays alive during the call
    // whatever happens to argTypes.
    return type->parseDefinition(processor);
}
