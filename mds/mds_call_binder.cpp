/*
 * Gives each distinct macro name an index, shared by names_, definitions_ and the waiting calls,
 * so that a name costs one look-up when first met and at most one more per bindRest.
 */
#include "mds/mds_call_binder.h"

#include "macros/macro_processor.h"
#include "mds/mds_document.h"
#include "mds/mds_nodes.h"

std::uint32_t MdsCallBinder::nameIndexOf(const MdsMacroNode& call) {
    const std::string_view name = call.texts.name();
    // anyName_ keeps an empty first name from matching the initial lastName_ and taking index 0
    // before it exists.
    if (anyName_ && name == lastName_)
        return lastIndex_;
    const auto [entry, made] =
        nameIndex_.try_emplace(std::string(name), static_cast<std::uint32_t>(names_.size()));
    if (made) {
        // The map's keys stay put when it rehashes, so their addresses can be kept.
        names_.push_back(&entry->first);
        definitions_.push_back(findMacro(macros_, name));
    }
    lastName_ = name;
    lastIndex_ = entry->second;
    anyName_ = true;
    return lastIndex_;
}

void MdsCallBinder::bind(MdsMacroNode& call) {
    if (lookUpAll_)
        return;
    const std::uint32_t name = nameIndexOf(call);
    call.definition = definitions_[name];
    if (!call.definition)
        waiting_.push_back({&call, name});
}

void MdsCallBinder::forgetBindings() {
    // After this, bind does nothing and bindRest walks the whole document.
    lookUpAll_ = true;
    anyName_ = false;
    nameIndex_.clear();
    definitions_.clear();
    names_.clear();
    waiting_.clear();
}

void MdsCallBinder::bindRest(MacroDataSheet& document) {
    if (lookUpAll_) {
        resolveDocumentMacros(document);
        return;
    }
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (!definitions_[i])
            definitions_[i] = findMacro(macros_, *names_[i]);
    // A call still unknown keeps the null it was given: no need to touch it.
    for (const Waiting& each : waiting_)
        if (const MacroDefinition* definition = definitions_[each.name])
            each.call->definition = definition;
    waiting_.clear();
}
