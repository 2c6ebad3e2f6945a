// The processor's records: macros, defines, and the error box.

#include "macros/macro_processor.h"

#include "core/text_compare.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

MacroProcessor::MacroProcessor() = default;
MacroProcessor::~MacroProcessor() = default;

namespace {

// Comparing the few names of a short index costs less than hashing one, and
// most texts define only a few macros and defines.
constexpr std::size_t kMaxWalkedNames = 4;

// Both ways must agree on which names are equal: the walk uses equalTextNoCase, the lookup the
// index's own caseless hash and equality. A missing name gives null, so the mapped type must be a
// pointer.
template <typename NameIndex>
typename NameIndex::mapped_type findByName(const NameIndex& index, std::string_view name) {
    if (index.size() <= kMaxWalkedNames) {
        for (const auto& [key, value] : index)
            if (equalTextNoCase(key, name))
                return value;
        return nullptr;
    }
    const auto found = index.find(name);
    return found != index.end() ? found->second : nullptr;
}

} // namespace

MacroDefinition* MacroList::find(std::string_view name) const {
    return findByName(byName_, name);
}

void MacroList::addNewest(std::unique_ptr<MacroDefinition> definition) {
    // A later definition of a name hides the earlier one, as it comes first.
    byName_.insert_or_assign(definition->name, definition.get());
    // The index already holds the raw pointer. Moving the unique_ptr, or a later growth of the
    // vector, leaves the definition itself where it is, so that pointer stays good.
    oldestFirst_.push_back(std::move(definition));
}

void MacroList::removeNewest(std::size_t count) {
    // A count above the size is cut to it: asking for 5 of 3 macros removes 3, where a plain
    // subtraction would wrap round. The definitions are freed here, so the index must not be used
    // until it is rebuilt.
    oldestFirst_.resize(oldestFirst_.size() - std::min(count, oldestFirst_.size()));
    // An older macro of a removed one's name comes back into view: the index
    // is built again rather than patched.
    byName_.clear();
    // Going from oldest to newest lets the last assignment for a name win, which is the newest
    // macro.
    for (const auto& definition : oldestFirst_)
        byName_.insert_or_assign(definition->name, definition.get());
}

void MacroList::clear() {
    byName_.clear();
    oldestFirst_.clear();
}

void MacroList::swap(MacroList& other) noexcept {
    oldestFirst_.swap(other.oldestFirst_);
    byName_.swap(other.byName_);
}

DefineEntry* DefineList::find(std::string_view name) const {
    return findByName(byName_, name);
}

DefineEntry* DefineList::set(std::string_view name, std::string_view value) {
    // The cut comes before the lookup, so two 40-character names alike in their first 32 share one
    // entry.
    std::string_view cut = name.substr(0, kMaxDefineName);
    DefineEntry* entry = find(cut);
    if (!entry) {
        // A deque does not move its elements when it grows at the end, which keeps the index's
        // pointers valid.
        entry = &entries_.emplace_back(DefineEntry{std::string(cut), {}});
        byName_.emplace(entry->name, entry);
    }
    entry->value = value;
    return entry;
}

void DefineList::clear() {
    byName_.clear();
    entries_.clear();
}

// Swapping the containers moves no element, so each index still points into the entries that
// travel with it.
void DefineList::swap(DefineList& other) noexcept {
    entries_.swap(other.entries_);
    byName_.swap(other.byName_);
}

MacroDefinition* findMacro(MacroProcessor& processor, std::string_view name) {
    return processor.macros.find(name);
}

int findMacroArgument(const MacroDefinition& definition, std::string_view name) {
    for (std::size_t i = 0; i < definition.argumentNames.size(); ++i)
        if (equalTextNoCase(definition.argumentNames[i], name))
            return static_cast<int>(i);
    return -1;
}

DefineEntry* findDefine(MacroProcessor& processor, std::string_view name) {
    return processor.defines.find(name);
}

DefineEntry* setDefine(MacroProcessor& processor, std::string_view name, std::string_view value) {
    return processor.defines.set(name, value);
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
    // The finished text, cut to 1023 characters, goes in as a %s argument, so a percent sign in it
    // is not taken for a format.
    showMessageCaption(nullptr, "Macro Error", kMessageOkCancel, "%s\r\n\r\nAt line %d", text,
                       processor.line);
}
